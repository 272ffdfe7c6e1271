// Directives are handled line by line; a macro is expanded wherever its name
// appears as a token (names of macros are case-sensitive, as in Clipper).
#include "prg/preprocess.h"

#include <fstream>
#include <map>
#include <new>
#include <set>
#include <sstream>

namespace prg {

// Turns a program file into one flat list of lines in which directives are carried out and macros
// replaced. preprocess() runs a single Preprocessor, whose file() lexes a source and feeds it line
// by line to line(), which hands it to directive() or expand(). An #include calls file() again on
// the same object, so macros, open conditions and output are shared across files, and order
// matters: a definition affects only lines handled after it. expand() and substitute() call each
// other until no replaceable name is left.
bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream all;
    // An empty file makes this insertion set failbit on all, not on in. The state is not tested,
    // so an empty file gives empty text and true.
    all << in.rdbuf();
    text = all.str();
    return true;
}

namespace {

// The program itself is depth 0, so sixteen nested includes pass and the seventeenth is refused.
// This is also what ends a file that includes itself.
const int MAX_INCLUDE_DEPTH = 16;
// busy_ already stops macros that refer to each other in a circle; this bounds the recursion for a
// long chain of distinct macros.
const int MAX_EXPANSION_DEPTH = 64;

struct Macro {
    // Kept apart from params because a macro defined as F() has no parameters and still needs
    // parentheses when used.
    bool function = false;
    std::vector<std::string> params;
    std::vector<Token> body;
};

// The separator stays on, so a name can be appended directly: "src/a.prg" gives "src/", and
// "a.prg" gives an empty string.
std::string folderOf(const std::string& file) {
    size_t slash = file.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

bool isSymbol(const Token& t, const char* s) {
    return t.kind == Token::Symbol && t.text == s;
}

class Preprocessor {
  public:
    explicit Preprocessor(const std::vector<std::string>& dirs) : dirs_(dirs) {}

    void file(const std::string& path, const Where& from, int depth) {
        std::string text;
        bool read = false;
        try {
            read = readFile(path, text);
        } catch (const std::bad_alloc&) {
            fail(from, "out of memory reading " + path);
        }
        if (!read) {
            if (depth == 0)
                fail(Where{path, 0}, "cannot read the program");
            fail(from, "cannot read " + path);
        }
        // The count at entry is the baseline rather than zero, because an #include may itself
        // stand inside an open #ifdef of the including file.
        size_t open = conditions_.size();
        for (Line& line : lex(path, text)) {
            try {
                // The loop variable hides the method of the same name, hence this->.
                this->line(line, depth);
            } catch (const std::bad_alloc&) {
                fail(line.at, "out of memory");
            }
        }
        if (conditions_.size() != open)
            fail(conditions_.back().at, conditions_.back().directive + " without #endif");
    }

    // Moves the lines out, so call it once, after file() has returned.
    std::vector<Line> result() { return std::move(out_); }

  private:
    bool active() const {
        // Every level must be taking: an inner block whose own test holds is still skipped when an
        // outer one is.
        for (const Condition& c : conditions_)
            if (!c.taking)
                return false;
        return true;
    }

    void line(Line& line, int depth) {
        // Tested before active(), so that #else and #endif are seen inside skipped blocks. Each
        // line must hold at least one token.
        if (isSymbol(line.tokens[0], "#")) {
            directive(line, depth);
            return;
        }
        if (!active())
            return;
        Line expanded{line.at, {}};
        // Remembered for bounded(), which has no token or line at hand to report.
        statement_ = line.at;
        expand(line.tokens, 0, line.tokens.size(), expanded.tokens, 0);
        out_.push_back(std::move(expanded));
    }

    void directive(const Line& line, int depth) {
        const std::vector<Token>& t = line.tokens;
        if (t.size() < 2 || t[1].kind != Token::Name)
            fail(line.at, "a directive name must follow #");
        std::string name = upper(t[1].text);
        // Conditionals come before the active() check: a nested #ifdef in a skipped block must
        // still be pushed, or its #endif would close the outer block. The name is compared in
        // upper case, so directives ignore case although macro names do not.
        if (name == "IFDEF" || name == "IFNDEF")
            return condition(line, name == "IFDEF");
        if (name == "ELSE" || name == "ENDIF")
            return conditionEnd(line, name == "ELSE");
        // From here on a skipped block has no effect, and even unknown directives in it pass
        // unreported.
        if (!active())
            return;
        if (name == "INCLUDE")
            return include(line, depth);
        if (name == "DEFINE")
            return define(line);
        if (name == "UNDEF")
            return undefine(line);
        unsupported(line.at, "#" + t[1].text);
    }

    std::string onlyName(const Line& line) {
        if (line.tokens.size() != 3 || line.tokens[2].kind != Token::Name)
            fail(line.at, "#" + line.tokens[1].text + " takes one name");
        return line.tokens[2].text;
    }

    void condition(const Line& line, bool ifdef) {
        bool defined = macros_.count(onlyName(line)) > 0;
        // With A defined, #ifdef A gives true == true and is taken; #ifndef A gives true == false
        // and is skipped.
        conditions_.push_back(
            Condition{defined == ifdef, false, line.at, "#" + line.tokens[1].text});
    }

    void conditionEnd(const Line& line, bool isElse) {
        if (conditions_.empty() || line.tokens.size() != 2)
            fail(line.at, "#" + line.tokens[1].text + " without #ifdef or #ifndef");
        if (!isElse)
            return conditions_.pop_back();
        if (conditions_.back().hadElse)
            fail(line.at, "a second #else");
        // Flips this level only; active() still consults the outer ones.
        conditions_.back().taking = !conditions_.back().taking;
        conditions_.back().hadElse = true;
    }

    void include(const Line& line, int depth) {
        if (line.tokens.size() != 3 || line.tokens[2].kind != Token::String)
            fail(line.at, "#include takes a file name in quotes");
        if (depth + 1 > MAX_INCLUDE_DEPTH)
            fail(line.at, "#include nested too deeply");
        const std::string& name = line.tokens[2].text;
        std::vector<std::string> places{folderOf(line.at.file) + name};
        for (const std::string& dir : dirs_)
            places.push_back(dir + "/" + name);
        // The first place that opens wins. Probing first lets a missing file move on to the next
        // folder, whereas file() would fail at once.
        for (const std::string& place : places) {
            std::ifstream probe(place, std::ios::binary);
            if (probe)
                return file(place, line.at, depth + 1);
        }
        fail(line.at, "#include file not found: " + name);
    }

    void define(const Line& line) {
        const std::vector<Token>& t = line.tokens;
        if (t.size() < 3 || t[2].kind != Token::Name)
            fail(line.at, "#define takes a name");
        Macro m;
        size_t body = 3;
        // Only a "(" touching the name starts parameters: "#define F(x) x" is function-like, while
        // "#define F (x)" is a constant whose body is "(x)".
        if (t.size() > 3 && isSymbol(t[3], "(") && !t[3].spaceBefore)
            body = params(line, m);
        m.body.assign(t.begin() + static_cast<long>(body), t.end());
        // A second #define of a name replaces the first without complaint.
        macros_[t[2].text] = std::move(m);
    }

    // The parameter list of a function-like macro; returns where its body starts.
    size_t params(const Line& line, Macro& m) {
        const std::vector<Token>& t = line.tokens;
        m.function = true;
        // Tokens 0 to 3 are #, define, the name and "(". For "#define F(a, b) a" the ")" is token
        // 7, so the body starts at 8.
        size_t i = 4;
        while (i < t.size() && !isSymbol(t[i], ")")) {
            if (t[i].kind != Token::Name)
                fail(t[i].at, "#define: a parameter name was expected");
            m.params.push_back(t[i++].text);
            if (i < t.size() && isSymbol(t[i], ","))
                ++i;
            else if (i < t.size() && !isSymbol(t[i], ")"))
                fail(t[i].at, "#define: ',' or ')' was expected");
        }
        if (i >= t.size())
            fail(line.at, "#define: ')' was expected");
        return i + 1;
    }

    void undefine(const Line& line) { macros_.erase(onlyName(line)); }

    // Expands in[from, to) into out; names being expanded are not expanded again.
    void expand(const std::vector<Token>& in, size_t from, size_t to, std::vector<Token>& out,
                int depth) {
        if (depth > MAX_EXPANSION_DEPTH)
            fail(in[from].at, "macro expansion nested too deeply");
        for (size_t i = from; i < to; ++i) {
            const Token& t = in[i];
            auto found = t.kind == Token::Name ? macros_.find(t.text) : macros_.end();
            // A function-like macro without "(" after it stays a plain name. The "(" must lie
            // within the same range, so a name ending a macro body does not pick up one that
            // follows the call.
            if (found == macros_.end() || busy_.count(t.text) ||
                (found->second.function && !(i + 1 < to && isSymbol(in[i + 1], "(")))) {
                out.push_back(t);
                bounded(out.size());
                continue;
            }
            // Jumps to the last token consumed, the ")" for a call; the loop's ++i then steps past
            // it.
            i = substitute(in, i, to, found->second, out, depth);
        }
    }

    // Expands the macro at in[i]; returns the index of its last token.
    size_t substitute(const std::vector<Token>& in, size_t i, size_t to, const Macro& m,
                      std::vector<Token>& out, int depth) {
        std::vector<std::vector<Token>> args;
        size_t last = i;
        if (m.function)
            last = arguments(in, i + 1, to, args);
        if (m.function && args.size() != m.params.size())
            fail(in[i].at, "macro " + in[i].text + " takes " + std::to_string(m.params.size()) +
                               " arguments");
        std::vector<Token> body;
        for (const Token& b : m.body) {
            replaceParam(b, m, args, in[i].at, body);
            // Checked after each body token, so a long argument used many times is stopped while
            // the body is still growing.
            bounded(body.size());
        }
        // Busy only while its own body is rescanned. With A defined as B and B as A, the name A
        // becomes B, then A, and stops there. The erase is sound because expand() never gets here
        // with a name already busy.
        busy_.insert(in[i].text);
        expand(body, 0, body.size(), out, depth + 1);
        busy_.erase(in[i].text);
        return last;
    }

    // A statement grows by expansion no longer than the lexer lets one be.
    void bounded(size_t tokens) const {
        if (tokens > MAX_TOKENS)
            fail(statement_, "statement too long after macro expansion (more than " +
                                 std::to_string(MAX_TOKENS) + " tokens)");
    }

    void replaceParam(const Token& b, const Macro& m, const std::vector<std::vector<Token>>& args,
                      const Where& at, std::vector<Token>& body) {
        for (size_t p = 0; b.kind == Token::Name && p < m.params.size(); ++p) {
            if (b.text != m.params[p])
                continue;
            // Arguments go in unexpanded and keep their own positions; macros in them are replaced
            // when substitute() rescans the body.
            body.insert(body.end(), args[p].begin(), args[p].end());
            return;
        }
        Token copy = b;
        // Body tokens take the position of the call, so later errors point to the use and not to
        // the #define.
        copy.at = at;
        body.push_back(copy);
    }

    // Splits "( a, b(c, d) )" at its top-level commas; returns the index of ')'.
    size_t arguments(const std::vector<Token>& in, size_t open, size_t to,
                     std::vector<std::vector<Token>>& args) {
        int nesting = 0;
        args.emplace_back();
        for (size_t i = open + 1; i < to; ++i) {
            const Token& t = in[i];
            // Tested before nesting is lowered, so the closing ")" ends the list and is not stored
            // in an argument.
            if (nesting == 0 && isSymbol(t, ")")) {
                // "F()" means no arguments, not one empty argument; "F(,)" gives two empty ones.
                if (args.size() == 1 && args[0].empty())
                    args.clear();
                return i;
            }
            if (nesting == 0 && isSymbol(t, ",")) {
                args.emplace_back();
                continue;
            }
            // All bracket kinds share one counter, so the comma in "F(a, {b, c})" does not split
            // and the call has two arguments.
            if (isSymbol(t, "(") || isSymbol(t, "[") || isSymbol(t, "{"))
                ++nesting;
            if (isSymbol(t, ")") || isSymbol(t, "]") || isSymbol(t, "}"))
                --nesting;
            args.back().push_back(t);
        }
        fail(in[open].at, "macro call without ')'");
    }

    struct Condition {
        bool taking;
        bool hadElse;
        Where at;
        std::string directive; // as written: #ifdef or #ifndef
    };

    // A reference: the caller's list must outlive the Preprocessor.
    const std::vector<std::string>& dirs_;
    std::map<std::string, Macro> macros_;
    std::set<std::string> busy_;
    std::vector<Condition> conditions_;
    std::vector<Line> out_;
    Where statement_; // the line being expanded
};

} // namespace

std::vector<Line> preprocess(const std::string& file, const std::vector<std::string>& includeDirs) {
    Preprocessor p(includeDirs);
    p.file(file, Where{file, 0}, 0);
    return p.result();
}

} // namespace prg
