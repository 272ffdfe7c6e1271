// The lexer: one pass over the bytes, a logical line at a time.
#include "prg/lexer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <new>

namespace prg {

namespace {

// Longest first, so "**=" wins over "**" and "*".
const char* const SYMBOLS[] = {
    "**=", ":=", "+=", "-=", "*=", "/=", "%=", "==", "!=", "<>", "<=", ">=", "++", "--",
    "**",  "->", "::", "+",  "-",  "*",  "/",  "%",  "=",  "??", "?",  "<",  ">",  "#",
    "$",   "!",  "(",  ")",  "[",  "]",  "{",  "}",  ",",  "|",  "@",  ":",  "^"};

// Compared after upper-casing the source, so .and. and .And. both match; the token gets the
// spelling given here, which lets the parser compare exactly.
const char* const DOT_WORDS[] = {".AND.", ".OR.", ".NOT.", ".T.", ".F.", ".IN."};

// The cast matters: isalpha on a negative char is undefined, and bytes above 127 are negative
// where char is signed.
bool nameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool namePart(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

bool digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// step() consumes one item at pos_ and add() collects tokens in current_, which endLine() moves to
// lines_. The object keeps a reference to the text, so the text must outlive it, and run() hands
// its lines away, so an object serves for one run.
class Lexer {
  public:
    Lexer(const std::string& file, const std::string& text) : text_(text) { at_.file = file; }

    std::vector<Line> run() {
        at_.line = 1;
        if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0)
            pos_ = 3; // a UTF-8 byte order mark, as editors on Windows write it
        try {
            while (pos_ < text_.size())
                step();
            // The last line may lack a line end, and a file may stop after a ';': whatever tokens
            // are pending still form a line here.
            endLine();
        } catch (const std::bad_alloc&) {
            fail(at_, "out of memory");
        }
        return std::move(lines_);
    }

  private:
    // Past the end this gives NUL, so lookahead needs no bounds test. A NUL byte in the source
    // looks the same, hence the loops that must reach the real end test pos_ themselves.
    char peek(size_t ahead = 0) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }

    // The comment openers are tested before token(), which would otherwise split // into two
    // divisions. A leading * is a comment only when the statement has no token yet and nothing
    // continues, so a joined line may start with a multiplication.
    void step() {
        char c = peek();
        if (c == '\n' || c == '\r') {
            pos_ += c == '\r' && peek(1) == '\n' ? 2 : 1;
            newline();
        } else if (c == ' ' || c == '\t' || c == '\f') {
            ++pos_;
            space_ = true;
        } else if (c == '/' && peek(1) == '/') {
            skipToEnd();
        } else if (c == '&' && peek(1) == '&') {
            skipToEnd();
        } else if (c == '/' && peek(1) == '*') {
            blockComment();
        } else if (c == '*' && current_.tokens.empty() && !continued_) {
            skipToEnd();
        } else if (c == ';') {
            continuation();
        } else {
            token();
        }
    }

    // The line count rises on a continued line too, so each token reports its own physical line
    // while current_.at stays at the first one. Setting space_ makes the join separate tokens as a
    // blank does.
    void newline() {
        ++at_.line;
        if (continued_) {
            continued_ = false;
            space_ = true;
            return;
        }
        endLine();
    }

    // Blank and comment-only lines add nothing, so every Line handed on has at least one token;
    // the parser reads tokens[0] without a test.
    void endLine() {
        if (!current_.tokens.empty())
            lines_.push_back(std::move(current_));
        current_ = Line();
        space_ = false;
    }

    // CR LF, LF and CR each end a line.
    static bool lineEnd(char c) { return c == '\n' || c == '\r'; }

    void skipToEnd() {
        while (pos_ < text_.size() && !lineEnd(text_[pos_]))
            ++pos_;
    }

    // Line ends inside the comment are counted but do not end the statement. The start is copied
    // first because at_ moves on, and an unclosed comment is reported where it opens.
    void blockComment() {
        Where start = at_;
        pos_ += 2;
        while (pos_ < text_.size() && !(peek() == '*' && peek(1) == '/')) {
            // The CR of a CR LF pair is passed over and its LF counted, so the pair adds one line,
            // not two.
            if (lineEnd(text_[pos_]) && !(text_[pos_] == '\r' && peek(1) == '\n'))
                ++at_.line;
            ++pos_;
        }
        if (pos_ >= text_.size())
            fail(start, "comment /* is never closed");
        pos_ += 2;
        space_ = true;
    }

    // ';' continues the statement on the next line; only a comment may follow it.
    void continuation() {
        size_t p = pos_ + 1;
        while (p < text_.size() && (text_[p] == ' ' || text_[p] == '\t'))
            ++p;
        bool comment = text_.compare(p, 2, "//") == 0 || text_.compare(p, 2, "&&") == 0;
        if (p < text_.size() && !lineEnd(text_[p]) && !comment)
            unsupported(at_, "';' between two statements on one line");
        pos_ = p;
        if (comment)
            skipToEnd();
        continued_ = true;
    }

    // The size is tested before the push: a statement of exactly MAX_TOKENS passes and the next
    // token fails, reported at the statement's start.
    void add(Token t) {
        t.at = at_;
        t.spaceBefore = space_;
        space_ = false;
        if (current_.tokens.empty())
            current_.at = at_;
        if (current_.tokens.size() >= MAX_TOKENS)
            fail(current_.at,
                 "statement too long (more than " + std::to_string(MAX_TOKENS) + " tokens)");
        current_.tokens.push_back(std::move(t));
    }

    // '[' opens a string unless it follows something that can be indexed.
    bool bracketIsString() const {
        // "x := [abc]" has a symbol before the bracket and gives a string; "a[1]", "f()[1]" and
        // "a[1][2]" have a name or a closing bracket before it and give an index.
        if (current_.tokens.empty())
            return true;
        const Token& last = current_.tokens.back();
        if (last.kind != Token::Symbol)
            return false;
        return last.text != ")" && last.text != "]" && last.text != "}";
    }

    // The order decides: .5 must be tried as a number before the dot words, and a bracket as a
    // string before the symbols, which also list it.
    void token() {
        char c = peek();
        if (nameStart(c))
            return name();
        if (digit(c) || (c == '.' && digit(peek(1))))
            return number();
        if (c == '"' || c == '\'' || (c == '[' && bracketIsString()))
            return string(c == '[' ? ']' : c);
        if (c == '.' && dotWord())
            return;
        if (c == '&')
            unsupported(at_, "the macro operator &");
        for (const char* s : SYMBOLS) {
            if (text_.compare(pos_, std::char_traits<char>::length(s), s) != 0)
                continue;
            pos_ += std::char_traits<char>::length(s);
            Token t;
            t.text = s;
            return add(t);
        }
        fail(at_, std::string("unexpected character '") + c + "'");
    }

    void name() {
        size_t start = pos_;
        while (namePart(peek()))
            ++pos_;
        Token t;
        t.kind = Token::Name;
        t.text = text_.substr(start, pos_ - start);
        add(t);
    }

    void number() {
        size_t start = pos_;
        Token t;
        t.kind = Token::Number;
        // 0x1F gives 31, with decimals left at 0.
        if (peek() == '0' && (peek(1) == 'x' || peek(1) == 'X')) {
            pos_ += 2;
            while (std::isxdigit(static_cast<unsigned char>(peek())))
                ++pos_;
            t.number = static_cast<double>(std::strtoull(text_.c_str() + start + 2, nullptr, 16));
        } else {
            // A literal carries the decimals it is written with; with an
            // exponent, those the digits after the point keep at its scale
            // (1.5E1 none, 1.5E-2 three).
            digits();
            long long decimals = 0;
            // The point belongs to the number only when a digit follows, so in "1.AND." it is left
            // for the dot word.
            if (peek() == '.' && digit(peek(1))) {
                size_t point = ++pos_;
                digits();
                decimals = static_cast<long long>(pos_ - point);
            }
            if ((peek() == 'e' || peek() == 'E') &&
                (digit(peek(1)) || ((peek(1) == '-' || peek(1) == '+') && digit(peek(2))))) {
                // exponent marks the sign or first digit, which the second step passes. For 1.5E-2
                // the count goes 1 - (-2) = 3.
                size_t exponent = ++pos_;
                ++pos_;
                digits();
                decimals -= std::strtoll(text_.c_str() + exponent, nullptr, 10);
            }
            // Held to 0..15: 1E5 counts -5 and becomes 0, 1E-20 counts 20 and becomes 15.
            t.decimals = static_cast<int>(std::max(0ll, std::min<long long>(decimals, 15)));
            t.number = std::strtod(text_.substr(start, pos_ - start).c_str(), nullptr);
        }
        // A letter, digit or underscore directly after the number is an error, not a new name:
        // 12abc is reported as "12a".
        if (namePart(peek()))
            fail(at_, "malformed number " + text_.substr(start, pos_ - start + 1));
        // strtod gives infinity for a literal such as 1E999.
        if (!std::isfinite(t.number))
            fail(at_, "number out of range: " + text_.substr(start, pos_ - start));
        t.text = text_.substr(start, pos_ - start);
        add(t);
    }

    void digits() {
        while (digit(peek()))
            ++pos_;
    }

    // There are no escapes: the first closing character ends the string, and the other quote
    // characters are plain text within it. Searching for CR and LF as well stops an unclosed
    // string from swallowing later lines.
    void string(char close) {
        Where start = at_;
        size_t end = text_.find_first_of(std::string(1, close) + "\r\n", pos_ + 1);
        if (end == std::string::npos || text_[end] != close)
            fail(start, "string is not closed on its line");
        Token t;
        t.kind = Token::String;
        t.text = text_.substr(pos_ + 1, end - pos_ - 1);
        pos_ = end + 1;
        add(t);
    }

    // On no match pos_ is untouched and token() goes on to the symbols; none of them starts with a
    // point, so a stray one ends as an unexpected character.
    bool dotWord() {
        for (const char* w : DOT_WORDS) {
            size_t n = std::char_traits<char>::length(w);
            if (upper(text_.substr(pos_, n)) != w)
                continue;
            pos_ += n;
            Token t;
            t.text = std::string(w) == ".IN." ? "$" : w; // a synonym
            add(t);
            return true;
        }
        return false;
    }

    const std::string& text_;
    size_t pos_ = 0;
    Where at_;
    Line current_;
    std::vector<Line> lines_;
    // Whether a blank, a block comment or a line join came since the last token; add() copies and
    // clears it.
    bool space_ = false;
    // Set by ';' until the next line end, which then joins instead of ending the statement.
    bool continued_ = false;
};

} // namespace

std::vector<Line> lex(const std::string& file, const std::string& text) {
    return Lexer(file, text).run();
}

} // namespace prg
