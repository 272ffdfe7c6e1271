// A recursive-descent parser over logical lines: one statement per line,
// expressions by precedence (lowest first): assignment, the binary
// operators' levels (.NOT. among them), unary, postfix.
#include "prg/parser.h"

#include <cctype>
#include <map>
#include <new>
#include <set>

#include "prg/operators.h"

namespace prg {

namespace {

// Statement words that Xbase++ has and this interpreter refuses.
const char* const REFUSED_WORDS[] = {
    "PRIVATE",  "PUBLIC",  "MEMVAR", "PARAMETERS",  "FIELD",    "CLASS",   "ENDCLASS", "METHOD",
    "BEGIN",    "RECOVER", "END",    "ENDSEQUENCE", "BREAK",    "DECLARE", "EXTERNAL", "REQUEST",
    "ANNOUNCE", "INIT",    "SET",    "USE",         "WHILE",    "SWITCH",  "ENDWHILE", "ENDFOR",
    "TEXT",     "DYNAMIC", "WITH",   "INLINE",      "SEQUENCE", "THREAD",  "SYNC"};

// Commands of Xbase++ (from Clipper) this interpreter refuses, as the first
// word of a statement that does not go on as an expression of that name.
const char* const COMMAND_WORDS[] = {
    "ACCEPT",   "APPEND", "AVERAGE", "CANCEL", "CLEAR",   "CLOSE",   "CLS",      "COMMIT",
    "CONTINUE", "COPY",   "COUNT",   "DELETE", "DIR",     "DISPLAY", "EJECT",    "ERASE",
    "FIND",     "GO",     "GOTO",    "INDEX",  "INPUT",   "JOIN",    "KEYBOARD", "LABEL",
    "LIST",     "LOCATE", "MENU",    "NOTE",   "PACK",    "READ",    "RECALL",   "REINDEX",
    "RELEASE",  "RENAME", "REPLACE", "REPORT", "RESTORE", "RUN",     "SAVE",     "SEEK",
    "SELECT",   "SKIP",   "SORT",    "STORE",  "SUM",     "TOTAL",   "TYPE",     "UNLOCK",
    "UPDATE",   "WAIT",   "ZAP"};

// What may follow a name that starts an expression statement.
const char* const EXPRESSION_FOLLOWERS[] = {
    "(", ":=", "=", "+=", "-=", "*=", "/=", "%=", "**=", "[", "++", "--", ":", "::", "->"};

// The words after @ row, col that name what the command does.
const char* const AT_WORDS[] = {"SAY", "GET", "PROMPT", "BOX", "CLEAR", "TO"};

// Lines that close or divide the statement list they end.
const char* const BLOCK_ENDS[] = {"ENDIF", "ELSE",      "ELSEIF",  "ENDDO",    "NEXT",
                                  "CASE",  "OTHERWISE", "ENDCASE", "FUNCTION", "PROCEDURE"};

// A STATIC FUNCTION is visible only in its file: the runtime knows it by a
// name no call by name from C can spell.
const char* const FILE_ONLY = "@file";

// Expressions nest this deep (each parenthesis, argument, element, block
// and prefix operator is a level), control structures that deep: the parser
// and the evaluator recurse once per level.
const int MAX_NESTING = 200;
const int MAX_CONTROL_NESTING = 250;

// One level of names. count is the next free slot for parameters, locals and block parameters; the
// two scopes of statics leave it at 0, as their slots come from program_.statics.
struct Scope {
    std::map<std::string, int> slots; // upper-case names
    int count = 0;
};

// Sets the kind and the place; all other fields keep the defaults of Node until the caller fills
// them.
Node leaf(Op op, const Where& at) {
    Node n;
    n.op = op;
    n.at = at;
    return n;
}

// A braced list such as {e} copies its nodes into the vector, so this suits small nodes; pair() is
// for operands that may be long chains.
Node with(Op op, const Where& at, std::vector<Node> kids, std::string text = "") {
    Node n = leaf(op, at);
    n.kids = std::move(kids);
    n.text = std::move(text);
    return n;
}

// A node over two others, moved in: a long chain a + b + c ... is built in
// linear time, never copied.
Node pair(Op op, const Where& at, Node left, Node right, std::string text = "") {
    Node n = leaf(op, at);
    n.kids.reserve(2);
    n.kids.push_back(std::move(left));
    n.kids.push_back(std::move(right));
    n.text = std::move(text);
    return n;
}

// Tested for the left side of an assignment, for ++ and -- and for "x = 1" as a statement.
// Anything else, such as a call or a constant, has no place to store into.
bool assignable(const Node& n) {
    return n.op == Op::Local || n.op == Op::Static || n.op == Op::Index;
}

// row_ and pos_ are the one cursor shared by all methods. A statement method starts at its first
// token and leaves the cursor behind its last one, and nextLine() then insists that the line is
// used up. Expression methods do not leave their line.
class Parser {
  public:
    Parser(const std::string& file, const std::vector<Line>& lines) : file_(file), lines_(lines) {}

    Program run() {
        program_.staticInits = leaf(Op::Sequence, Where{file_, 1});
        try {
            while (row_ < lines_.size())
                topLevel();
        } catch (const std::bad_alloc&) {
            fail(row_ < lines_.size() ? line().at : Where{file_, 0}, "out of memory");
        }
        if (program_.functions.empty())
            fail(Where{file_, lines_.empty() ? 1 : lines_.back().at.line},
                 "the program has no FUNCTION or PROCEDURE");
        // Done after the whole file is read, since a call may stand above the STATIC FUNCTION it
        // means, and the names are complete only now.
        for (auto& f : program_.functions)
            callFileOnly(f->body);
        callFileOnly(program_.staticInits);
        return std::move(program_);
    }

    // Calls of a STATIC FUNCTION reach it by the name the runtime knows.
    void callFileOnly(Node& n) {
        // A call of Foo becomes Foo@file, matching the runtime name function() gave the routine.
        if (n.op == Op::Call && fileOnly_.count(upper(n.text)))
            n.text += FILE_ONLY;
        for (Node& k : n.kids)
            callFileOnly(k);
    }

  private:
    // ---- tokens
    const Line& line() const { return lines_[row_]; }
    bool atEnd() const { return pos_ >= line().tokens.size(); }
    // At the end of the line an empty token stands in, a Symbol without text, so callers may read
    // kind and text without a test.
    const Token& cur() const {
        static const Token none;
        return atEnd() ? none : line().tokens[pos_];
    }
    // At the end of the line this is the line of the last token, not of the first: for a statement
    // continued over three lines, something missing at its end is reported on the third.
    Where here() const {
        if (!atEnd())
            return cur().at;
        Where w = line().at;
        if (!line().tokens.empty())
            w.line = line().tokens.back().at.line;
        return w;
    }
    bool isSym(const char* s) const {
        return !atEnd() && cur().kind == Token::Symbol && cur().text == s;
    }
    // w must be in upper case, as only the token is converted. The kind is checked too, so a
    // string "TO" is not taken for the word.
    bool isWord(const char* w) const {
        return !atEnd() && cur().kind == Token::Name && upper(cur().text) == w;
    }
    // The cursor moves only on a match, so this can stand as a condition; the comma loops rely on
    // that to stop in front of the closing symbol.
    bool takeSym(const char* s) {
        if (!isSym(s))
            return false;
        ++pos_;
        return true;
    }
    bool nextIsWord(const char* w) const {
        return pos_ + 1 < line().tokens.size() && line().tokens[pos_ + 1].kind == Token::Name &&
               upper(line().tokens[pos_ + 1].text) == w;
    }
    bool takeWord(const char* w) {
        if (!isWord(w))
            return false;
        ++pos_;
        return true;
    }
    void expectSym(const char* s) {
        if (!takeSym(s))
            fail(here(), std::string("'") + s + "' was expected" + found());
    }
    std::string found() const {
        return atEnd() ? " at the end of the line" : ", found '" + shown(cur()) + "'";
    }
    static std::string shown(const Token& t) {
        return t.kind == Token::String ? "\"" + t.text + "\"" : t.text;
    }
    // Any name is accepted, words of the language included.
    std::string name() {
        if (atEnd() || cur().kind != Token::Name)
            fail(here(), "a name was expected" + found());
        return line().tokens[pos_++].text;
    }
    void endOfLine() {
        if (!atEnd())
            fail(here(), "unexpected '" + shown(cur()) + "'");
    }
    // Moving on is refused while tokens are left, which is how trailing text after a statement is
    // caught. row_ may now equal the number of lines, so callers test it before using line().
    void nextLine() {
        endOfLine();
        ++row_;
        pos_ = 0;
    }
    // Looks at the first token whatever pos_ is. The caller must know that row_ is valid; that the
    // token exists follows from the lexer dropping empty lines.
    bool lineStartsWith(const char* word) const {
        const Token& t = line().tokens[0];
        return t.kind == Token::Name && upper(t.text) == word;
    }
    // Judged by the first word alone, so a line "next := 1" also ends the list and cannot assign
    // to a variable of that name.
    bool atBlockEnd() const {
        for (const char* w : BLOCK_ENDS)
            if (lineStartsWith(w))
                return true;
        return startsStaticRoutine();
    }
    // STATIC alone starts a declaration; the second word decides.
    bool startsStaticRoutine() const {
        const std::vector<Token>& t = line().tokens;
        return lineStartsWith("STATIC") && t.size() > 1 && t[1].kind == Token::Name &&
               (upper(t[1].text) == "FUNCTION" || upper(t[1].text) == "PROCEDURE");
    }
    bool startsRoutine() const {
        return lineStartsWith("FUNCTION") || lineStartsWith("PROCEDURE") || startsStaticRoutine();
    }

    // ---- top level
    void topLevel() {
        pos_ = 0;
        if (startsRoutine())
            return function();
        if (isWord("STATIC") && !program_.functions.empty())
            fail(here(), "a file-wide STATIC must come before the first FUNCTION or PROCEDURE");
        if (takeWord("STATIC")) {
            declareStatics(fileStatics_);
            return nextLine();
        }
        // Gives the more precise message when the line is a known construct; if it returns, the
        // general one below applies.
        refusedWord();
        fail(here(), "a statement outside a FUNCTION or PROCEDURE");
    }

    void function() {
        auto f = std::make_unique<Function>();
        bool fileOnly = takeWord("STATIC");
        // The caller has checked that the line starts a routine, so after an optional STATIC the
        // current token is FUNCTION or PROCEDURE and can be stepped over untested.
        f->procedure = upper(cur().text) == "PROCEDURE";
        ++pos_;
        f->at = here();
        f->name = name();
        f->runtime = fileOnly ? f->name + FILE_ONLY : f->name;
        if (fileOnly)
            fileOnly_.insert(upper(f->name));
        // Names are compared in upper case, so Foo and FOO clash, and a STATIC FUNCTION clashes
        // with a public one of its name.
        if (!defined_.insert(upper(f->name)).second)
            fail(f->at, f->name + " is defined twice");
        // Both scopes start empty for each routine; left over, they would make the previous
        // routine's variables visible here. The file's statics are kept.
        scope_ = Scope();
        functionStatics_ = Scope();
        if (takeSym("("))
            paramList(*f);
        nextLine();
        // The pointer stays good when f is moved into the program, as the Function itself does not
        // move.
        function_ = f.get();
        declarations_ = true;
        f->body = statements();
        f->slots = scope_.count;
        // statements() stops at any closing word, so a stray ENDIF or NEXT outside its structure
        // ends up here.
        if (row_ < lines_.size() && !startsRoutine())
            fail(line().at, "unexpected " + line().tokens[0].text);
        program_.functions.push_back(std::move(f));
    }

    // Runs right after the scope was cleared, so parameters take the first slots: for f(a, b) a is
    // 0, b is 1, and the first LOCAL gets 2.
    void paramList(Function& f) {
        if (takeSym(")"))
            return;
        do {
            declare(scope_, name(), here());
            ++f.params;
        } while (takeSym(","));
        expectSym(")");
    }

    // Only the given scope is searched for a duplicate: a LOCAL may hide a file-wide static and a
    // block parameter may hide a LOCAL.
    void declare(Scope& s, const std::string& n, const Where& at) {
        if (!s.slots.emplace(upper(n), s.count).second)
            fail(at, n + " is declared twice");
        ++s.count;
    }

    // ---- statements
    Node statements() {
        // With no line left there is no place to take, so an empty one is used.
        Node seq = leaf(Op::Sequence, row_ < lines_.size() ? line().at : Where());
        while (row_ < lines_.size() && !atBlockEnd()) {
            pos_ = 0;
            statement(seq);
            // A control statement has by now moved row_ to its closing line, so this steps past
            // the ENDIF or NEXT rather than past the opening line.
            nextLine();
        }
        return seq;
    }

    void statement(Node& seq) {
        if (isWord("LOCAL") || isWord("STATIC"))
            return declaration(seq);
        // Cleared before the statement is parsed, so a LOCAL inside the body of an IF is refused
        // even when that IF is the first statement.
        declarations_ = false;
        Where at = here();
        if (isWord("IF") || isWord("DO") || isWord("FOR"))
            return seq.kids.push_back(control(at));
        if (isWord("EXIT") || isWord("LOOP"))
            return seq.kids.push_back(loopControl(at));
        if (takeWord("RETURN"))
            return seq.kids.push_back(returnStatement(at));
        if (takeWord("QUIT"))
            return seq.kids.push_back(leaf(Op::Quit, at));
        if (isSym("?") || isSym("??"))
            return seq.kids.push_back(print(at));
        refusedWord();
        seq.kids.push_back(expressionStatement(at));
    }

    // IF, DO WHILE, DO CASE and FOR: each nests the parser (and the
    // evaluator) one level deeper.
    Node control(const Where& at) {
        // The 250th level passes and the 251st fails. Structures side by side do not add up, as
        // the count drops again when one is finished.
        if (++controls_ > MAX_CONTROL_NESTING)
            fail(at, "control structures nested too deeply (more than " +
                         std::to_string(MAX_CONTROL_NESTING) + ")");
        Node n = takeWord("IF")    ? ifStatement(at)
                 : takeWord("FOR") ? forStatement(at)
                                   : doStatement(at);
        --controls_;
        return n;
    }

    // What Xbase++ runs at the start of a statement and this interpreter
    // does not: refused with the construct named.
    void refusedWord() {
        if (isSym("@")) {
            // Searches the line from left to right and reports the first of these words, so @ 1, 2
            // SAY x GET y is named as SAY.
            for (const Token& t : line().tokens)
                for (const char* w : AT_WORDS)
                    if (t.kind == Token::Name && upper(t.text) == w)
                        unsupported(here(), std::string("the command @ ... ") + w);
            unsupported(here(), "the command @");
        }
        if (atEnd() || cur().kind != Token::Name)
            return;
        std::string w = upper(cur().text);
        if ((w == "INIT" || w == "EXIT") && nextIsWord("PROCEDURE"))
            unsupported(here(), w + " PROCEDURE");
        if (goesOnAsExpression() && line().tokens[pos_ + 1].text == "->")
            return; // an alias, which the expression refuses
        // These words are refused even where an expression could follow: "set := 1" is reported as
        // the statement SET.
        for (const char* r : REFUSED_WORDS)
            if (w == r)
                unsupported(here(), "the statement " + w);
        // Two names in a row cannot begin an expression, so "GO TOP" and also a word listed
        // nowhere are reported as commands.
        if (pos_ + 1 < line().tokens.size() && line().tokens[pos_ + 1].kind == Token::Name)
            unsupported(here(), "the command " + w);
        // Here the next token decides: "count := 0" is an assignment to a variable, while CLS
        // alone on its line is a command.
        for (const char* c : COMMAND_WORDS)
            if (w == c && !goesOnAsExpression())
                unsupported(here(), "the command " + w);
    }

    // A name alone on its line gives false.
    bool goesOnAsExpression() const {
        if (pos_ + 1 >= line().tokens.size())
            return false;
        const Token& next = line().tokens[pos_ + 1];
        for (const char* f : EXPRESSION_FOLLOWERS)
            if (next.kind == Token::Symbol && next.text == f)
                return true;
        return false;
    }

    void declaration(Node& seq) {
        bool isStatic = upper(cur().text) == "STATIC";
        if (!declarations_)
            fail(here(), upper(cur().text) + " must come before the first executable statement");
        ++pos_;
        if (isStatic)
            return declareStatics(functionStatics_);
        do {
            Where at = here();
            std::string n = name();
            // The name is declared before its initialiser is parsed, so a use of it there finds
            // this LOCAL and not a static of the same name.
            declare(scope_, n, at);
            Node target = leaf(Op::Local, at);
            target.slot = scope_.count - 1;
            Node value = initialiser(at);
            // A LOCAL without a value adds no node to the body; it just takes its slot.
            if (value.op != Op::Nil)
                seq.kids.push_back(pair(Op::LocalInit, at, std::move(target), std::move(value)));
        } while (takeSym(","));
    }

    // ":= value", "[dims]" (an Array() call) or nothing (NIL).
    Node initialiser(const Where& at) {
        // "LOCAL a[3, 4]" becomes the call Array(3, 4), with one argument per dimension.
        if (takeSym(":="))
            return expression();
        if (isSym("="))
            fail(here(), "a declaration initialises with ':=', not '='");
        if (!takeSym("["))
            return leaf(Op::Nil, at);
        Node call = with(Op::Call, at, {}, "Array");
        do
            call.kids.push_back(expression());
        while (takeSym(","));
        expectSym("]");
        return call;
    }

    // Slots are numbered through the whole file, so statics of different functions do not share
    // one. The initialisers are collected in program_.staticInits, not in the function's body.
    void declareStatics(Scope& s) {
        do {
            Where at = here();
            std::string n = name();
            staticOnly_ = true;
            Node value = initialiser(at);
            staticOnly_ = false;
            // The name enters the scope after its initialiser, the other way round than for a
            // LOCAL: in a function, "STATIC n := n" reads the file-wide n.
            if (!s.slots.emplace(upper(n), program_.statics).second)
                fail(at, n + " is declared twice");
            Node target = leaf(Op::Static, at);
            target.slot = program_.statics++;
            if (value.op != Op::Nil)
                program_.staticInits.kids.push_back(
                    pair(Op::LocalInit, at, std::move(target), std::move(value)));
        } while (takeSym(","));
    }

    // The body up to the next line that starts with one of the words.
    Node bodyUntil(std::initializer_list<const char*> words, const char* opener, const Where& at) {
        // The opening line must be used up when this is called. On return the cursor is at the
        // start of the closing line with its word not yet taken, so the caller sees which one it
        // was. The list must end with the word that closes the structure, as the error names the
        // last entry.
        nextLine();
        Node body = statements();
        for (const char* w : words) {
            if (row_ < lines_.size() && lineStartsWith(w)) {
                pos_ = 0;
                return body;
            }
        }
        fail(at, std::string(opener) + " without " + *(words.end() - 1));
    }

    // The kids alternate condition and body, and number 1 says that a body without a condition
    // comes last. IF, ELSEIF, ELSE gives five kids: condition, body, condition, body, body.
    Node ifStatement(const Where& at) {
        Node n = leaf(Op::If, at);
        n.kids.push_back(expression());
        n.kids.push_back(bodyUntil({"ELSEIF", "ELSE", "ENDIF"}, "IF", at));
        while (takeWord("ELSEIF")) {
            n.kids.push_back(expression());
            n.kids.push_back(bodyUntil({"ELSEIF", "ELSE", "ENDIF"}, "IF", at));
        }
        if (takeWord("ELSE")) {
            n.number = 1;
            n.kids.push_back(bodyUntil({"ENDIF"}, "IF", at));
        }
        expectWord("ENDIF");
        return n;
    }

    void expectWord(const char* w) {
        if (!takeWord(w))
            fail(here(), std::string(w) + " was expected" + found());
    }

    Node doStatement(const Where& at) {
        // Steps over DO untested: control() is called for IF, FOR and DO, and has ruled out the
        // first two.
        ++pos_;
        if (takeWord("WHILE")) {
            Node n = leaf(Op::While, at);
            n.kids.push_back(expression());
            // Raised around the body alone, so that EXIT and LOOP are accepted there and refused
            // again after ENDDO.
            ++loops_;
            n.kids.push_back(bodyUntil({"ENDDO"}, "DO WHILE", at));
            --loops_;
            expectWord("ENDDO");
            return n;
        }
        if (takeWord("CASE"))
            return caseStatement(at);
        unsupported(at, "DO without WHILE or CASE");
    }

    // Uses the layout of ifStatement(): conditions and bodies in turn, with number 1 for a final
    // OTHERWISE. DO CASE directly followed by ENDCASE is accepted and has no kids.
    Node caseStatement(const Where& at) {
        Node n = leaf(Op::Case, at);
        nextLine();
        // Without this test a statement between DO CASE and the first CASE would be reported
        // merely as a missing ENDCASE.
        if (row_ >= lines_.size() ||
            !(lineStartsWith("CASE") || lineStartsWith("OTHERWISE") || lineStartsWith("ENDCASE")))
            fail(row_ < lines_.size() ? line().at : at, "CASE, OTHERWISE or ENDCASE was expected");
        pos_ = 0;
        while (takeWord("CASE")) {
            n.kids.push_back(expression());
            n.kids.push_back(bodyUntil({"CASE", "OTHERWISE", "ENDCASE"}, "DO CASE", at));
        }
        if (takeWord("OTHERWISE")) {
            n.number = 1;
            n.kids.push_back(bodyUntil({"ENDCASE"}, "DO CASE", at));
        }
        expectWord("ENDCASE");
        return n;
    }

    // Gives five kids in a fixed order: variable, start, limit, step, body. A missing STEP is
    // filled with a Nil node, so the body keeps its position.
    Node forStatement(const Where& at) {
        Node n = leaf(Op::For, at);
        if (isWord("EACH"))
            unsupported(at, "FOR EACH");
        Where varAt = here();
        std::string var = name();
        // The loop variable must already be declared, as variable() fails on an unknown name; FOR
        // declares nothing itself.
        n.kids.push_back(variable(var, varAt));
        if (!takeSym(":=") && !takeSym("="))
            fail(here(), "':=' was expected" + found());
        n.kids.push_back(expression());
        expectWord("TO");
        n.kids.push_back(expression());
        n.kids.push_back(takeWord("STEP") ? expression() : leaf(Op::Nil, at));
        ++loops_;
        n.kids.push_back(bodyUntil({"NEXT"}, "FOR", at));
        --loops_;
        expectWord("NEXT");
        // The name after NEXT may be left out; when given it must be the variable of this FOR,
        // compared without case.
        if (!atEnd() && upper(name()) != upper(var))
            fail(at, "NEXT names another variable than its FOR");
        return n;
    }

    Node loopControl(const Where& at) {
        bool exit = upper(cur().text) == "EXIT";
        if (exit && nextIsWord("PROCEDURE"))
            unsupported(at, "EXIT PROCEDURE");
        ++pos_;
        // loops_ counts the enclosing loop bodies, so an EXIT inside an IF inside a loop passes.
        if (loops_ == 0)
            fail(at, std::string(exit ? "EXIT" : "LOOP") + " outside a loop");
        return leaf(exit ? Op::Exit : Op::Loop, at);
    }

    Node returnStatement(const Where& at) {
        Node n = leaf(Op::Return, at);
        if (atEnd())
            return n;
        // A bare RETURN has been accepted above for both kinds of routine; function_ is set before
        // the body is parsed.
        if (function_->procedure)
            fail(at, "a PROCEDURE returns no value");
        n.kids.push_back(expression());
        return n;
    }

    Node print(const Where& at) {
        Node n = leaf(Op::Print, at);
        n.text = cur().text;
        ++pos_;
        if (atEnd())
            return n;
        do
            n.kids.push_back(expression());
        while (takeSym(","));
        return n;
    }

    // A statement "x = 1" assigns, as in Clipper; inside expressions = compares.
    // One that calls, assigns or steps nothing has no effect: refused, as a
    // typo (x == 5 for x := 5).
    Node expressionStatement(const Where& at) {
        Node e = expression();
        // Just the outermost = is turned into an assignment. "x = y = 1" groups as (x = y) = 1,
        // whose left side is no variable, so it stays a comparison and is refused below.
        if (e.op == Op::Binary && e.text == "=" && assignable(e.kids[0]))
            e = pair(Op::Assign, e.at, std::move(e.kids[0]), std::move(e.kids[1]), ":=");
        if (!hasEffect(e))
            fail(at, "a statement with no effect: " + unused(e) + " is not used");
        return with(Op::Expression, at, {e});
    }

    // A code block's body runs only when the block is evaluated.
    static bool hasEffect(const Node& n) {
        // One call, assignment or step anywhere in the tree is enough: "f() + 1" passes although
        // the sum is dropped, while "{|| f()}" alone does not.
        if (n.op == Op::Call || n.op == Op::Assign || n.op == Op::Step)
            return true;
        if (n.op == Op::Block)
            return false;
        for (const Node& k : n.kids)
            if (hasEffect(k))
                return true;
        return false;
    }

    static std::string unused(const Node& n) {
        // Called for trees without effect, so calls, assignments and steps do not come up here.
        switch (n.op) {
        case Op::Binary:
        case Op::Unary:
            return "the result of '" + n.text + "'";
        case Op::And:
            return "the result of '.AND.'";
        case Op::Or:
            return "the result of '.OR.'";
        case Op::IIf:
            return "the result of IIf()";
        case Op::Local:
        case Op::Static:
            return "the value of " + n.text;
        case Op::Index:
            return "the value of an array element";
        case Op::Array:
            return "an array";
        case Op::Block:
            return "a code block";
        default:
            return "a constant";
        }
    }

    // ---- expressions

    // Counts how deep expressions nest, so a pathological one is an error, not
    // the end of the stack.
    class Nesting {
      public:
        Nesting(Parser& p) : p_(p) {
            if (++p_.nesting_ > MAX_NESTING)
                fail(p_.here(), "expression nested too deeply");
        }
        // A copy would lower the count a second time when it is destroyed.
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        ~Nesting() { --p_.nesting_; }

      private:
        Parser& p_;
    };

    // Parentheses, arguments, elements and indexes come back through here, which is what makes the
    // nesting count cover them.
    Node expression() {
        Nesting deeper(*this);
        return assignment();
    }

    Node assignment() {
        // The left side is read as a complete expression before the operator is seen, so "a + b :=
        // 1" arrives as a sum and is refused as not assignable.
        Node left = binaryLevel(OR);
        static const char* const OPS[] = {":=", "+=", "-=", "*=", "/=", "%=", "**="};
        for (const char* op : OPS) {
            if (!isSym(op))
                continue;
            Where at = here();
            ++pos_;
            if (!assignable(left))
                fail(at,
                     std::string("'") + op + "' needs a variable or an array element on its left");
            // The call to itself groups from the right: a := b := 1 is a := (b := 1).
            return pair(Op::Assign, at, std::move(left), assignment(), op);
        }
        return left;
    }

    // The binary operators' table (prg/operators.h) gives each its level;
    // every level is left-associative.
    Node binaryLevel(int level) {
        // Each level reads its operands one level tighter. In 2 + 3 * 4 the ADD level takes 2 and
        // +, and its right operand, read at MULTIPLY, is the whole 3 * 4. The loop groups from the
        // left: 10 - 4 - 3 is 3, and 2 ** 3 ** 2 is 8 ** 2 = 64.
        if (level > POWER)
            return unary();
        if (level == NOT)
            return notExpr();
        Node left = binaryLevel(level + 1);
        for (;;) {
            if (level == POWER && isSym("^"))
                unsupported(here(), "the operator ^ (write **)");
            // The kind is tested because a string token holding "+" has the same text as the
            // operator.
            const BinaryOperator* op =
                atEnd() || cur().kind != Token::Symbol ? nullptr : binaryOperator(cur().text);
            // An operator of another level is left in place for the caller further up, which
            // handles its own.
            if (!op || op->level != level)
                return left;
            Where at = here();
            ++pos_;
            Node right = binaryLevel(level + 1);
            // The two operators without apply get nodes of their own, since their right side may
            // have to stay unevaluated.
            if (op->apply)
                left = pair(Op::Binary, at, std::move(left), std::move(right), op->symbol);
            else
                left = pair(level == OR ? Op::Or : Op::And, at, std::move(left), std::move(right));
        }
    }

    // Takes a whole comparison as its operand: .NOT. a = b is .NOT. (a = b). Both spellings give a
    // Unary node with the text "!".
    Node notExpr() {
        if (isSym(".NOT.") || isSym("!")) {
            Nesting deeper(*this);
            Where at = here();
            ++pos_;
            return with(Op::Unary, at, {notExpr()}, "!");
        }
        return binaryLevel(NOT + 1);
    }

    // The operand of ** is read here, so a sign binds tighter than the power: -2 ** 2 is (-2) ** 2
    // = 4.
    Node unary() {
        Where at = here();
        if (isSym("-") || isSym("+")) {
            Nesting deeper(*this);
            std::string op = line().tokens[pos_++].text;
            return with(Op::Unary, at, {unary()}, op);
        }
        if (isSym("++") || isSym("--")) {
            std::string op = line().tokens[pos_++].text;
            Node target = postfix();
            if (!assignable(target))
                fail(at, "'" + op + "' needs a variable or an array element");
            Node n = with(Op::Step, at, {target}, op);
            // Marks the prefix form; postfix() builds the same kind of node without setting this.
            n.number = 1;
            return n;
        }
        return postfix();
    }

    Node postfix() {
        Node n = primary();
        for (;;) {
            Where at = here();
            if (takeSym("[")) {
                // a[1, 2] becomes an index into an index, the same tree as a[1][2].
                do
                    n = pair(Op::Index, at, std::move(n), expression());
                while (takeSym(","));
                expectSym("]");
            } else if (isSym("++") || isSym("--")) {
                // a[1]++ passes and f()++ does not; a second ++ fails as well, since a Step node
                // is not assignable.
                if (!assignable(n))
                    fail(at, "'" + cur().text + "' needs a variable or an array element");
                n = with(Op::Step, at, {n}, line().tokens[pos_++].text);
            } else if (isSym(":") || isSym("::")) {
                unsupported(at, "objects and the send operator ':'");
            } else if (isSym("->")) {
                unsupported(at, "the alias operator ->");
            } else {
                return n;
            }
        }
    }

    Node primary() {
        Where at = here();
        if (atEnd())
            fail(at, "an expression was expected at the end of the line");
        // The reference is into lines_, not to the cursor, so t stays valid after pos_ moves on.
        const Token& t = cur();
        if (t.kind == Token::Number) {
            ++pos_;
            Node n = leaf(Op::Number, at);
            n.number = t.number;
            n.decimals = t.decimals;
            return n;
        }
        if (t.kind == Token::String) {
            macroInString(t);
            ++pos_;
            Node n = leaf(Op::String, at);
            n.text = t.text;
            return n;
        }
        if (t.kind == Token::Name)
            return named();
        if (isSym(".T.") || isSym(".F.")) {
            Node n = leaf(Op::Logical, at);
            n.number = t.text == ".T." ? 1 : 0;
            ++pos_;
            return n;
        }
        // Parentheses leave no node behind, so (x) is treated exactly as x by the checks on
        // assignment.
        if (takeSym("(")) {
            Node n = expression();
            if (isSym(","))
                unsupported(here(), "expression lists in parentheses");
            expectSym(")");
            return n;
        }
        if (takeSym("{"))
            return isSym("|") ? block(at) : arrayLiteral(at);
        if (isSym("@"))
            fail(at, "'@' passes a variable by reference only as an argument of a call");
        fail(at, "unexpected '" + shown(t) + "'");
    }

    // Xbase++ (as Clipper) replaces &name in a string with the text of the
    // memory variable of that name when the string is used, and leaves the
    // text as it is when there is none. This interpreter has no memory
    // variables, so "&Open file" (a Windows menu mnemonic) is only text; but
    // a name the program declared shows it meant a macro: refused.
    void macroInString(const Token& t) const {
        // In "&Open file" the name tested is Open. An & followed by a digit, a blank or the end of
        // the string is plain text without a lookup.
        for (size_t i = t.text.find('&'); i != std::string::npos; i = t.text.find('&', i + 1)) {
            size_t end = i + 1;
            while (end < t.text.size() &&
                   (std::isalnum(static_cast<unsigned char>(t.text[end])) || t.text[end] == '_'))
                ++end;
            std::string name = t.text.substr(i + 1, end - i - 1);
            if (!name.empty() && !std::isdigit(static_cast<unsigned char>(name[0])) &&
                declared(name))
                unsupported(t.at, "the macro operator & in a string (&" + name + ")");
        }
    }

    // A variable of that name is visible here.
    bool declared(const std::string& n) const {
        // Answers by name alone and ignores staticOnly_, so a LOCAL counts here even where
        // variable() would refuse it.
        std::string u = upper(n);
        for (const Scope& s : blocks_)
            if (s.slots.count(u))
                return true;
        for (const Scope* s : {&scope_, &functionStatics_, &fileStatics_})
            if (s->slots.count(u))
                return true;
        return false;
    }

    // {} is an empty array. Elements cannot be left out as arguments can: {1,,2} fails at the
    // second comma.
    Node arrayLiteral(const Where& at) {
        Node n = leaf(Op::Array, at);
        if (takeSym("}"))
            return n;
        do
            n.kids.push_back(expression());
        while (takeSym(","));
        expectSym("}");
        return n;
    }

    Node block(const Where& at) {
        expectSym("|");
        // The scope is pushed before the parameters and popped after the body, so both the body
        // and blocks nested in it see them. It is fetched by back() each time, since a nested
        // block may make the vector move its scopes.
        blocks_.emplace_back();
        // The lexer has no symbol ||, so a block without parameters arrives as two single bars.
        if (!takeSym("|")) {
            do
                declare(blocks_.back(), name(), here());
            while (takeSym(","));
            expectSym("|");
        }
        Node n = leaf(Op::Block, at);
        n.slot = blocks_.back().count;
        do
            n.kids.push_back(expression());
        while (takeSym(","));
        expectSym("}");
        n.depth = blocks_.back().count;
        blocks_.pop_back();
        return n;
    }

    Node named() {
        Where at = here();
        std::string n = name();
        std::string u = upper(n);
        if (u == "NIL")
            return leaf(Op::Nil, at);
        if (isSym("->")) {
            ++pos_;
            std::string field = !atEnd() && cur().kind == Token::Name ? cur().text : "";
            unsupported(at, "the alias operator -> (" + n + "->" + field + ")");
        }
        // Without a parenthesis the name must be a declared variable. With one it is taken as a
        // call and not checked here, so a function may be defined later or elsewhere.
        if (!takeSym("("))
            return variable(n, at);
        Node call = with(Op::Call, at, arguments(), n);
        // IF( gets here only within an expression; at the start of a line statement() has already
        // taken it as the control statement.
        if (u == "IIF" || u == "IF")
            return iif(call);
        return call;
    }

    Node iif(Node& call) {
        if (call.kids.size() != 3)
            fail(call.at, "IIf() takes three arguments");
        // A left-out argument or one passed with @ makes sense for a call, but IIf becomes a node
        // of its own that needs three expressions.
        for (const Node& k : call.kids)
            if (k.op == Op::Missing || k.op == Op::Ref)
                fail(call.at, "IIf() takes three values");
        return with(Op::IIf, call.at, std::move(call.kids));
    }

    // f() has no arguments, but f(,) has two missing ones: one before the comma and one before the
    // parenthesis.
    std::vector<Node> arguments() {
        std::vector<Node> args;
        if (takeSym(")"))
            return args;
        do
            args.push_back(argument());
        while (takeSym(","));
        expectSym(")");
        return args;
    }

    Node argument() {
        Where at = here();
        // The comma or parenthesis is left for arguments(), which uses it to go on or to finish.
        if (isSym(",") || isSym(")"))
            return leaf(Op::Missing, at);
        if (!takeSym("@"))
            return expression();
        Where varAt = here();
        Node var = variable(name(), varAt);
        if (isSym("["))
            fail(here(), "'@' passes a variable, not an array element");
        return with(Op::Ref, at, {var});
    }

    // Searches from the inside out: blocks, the routine's locals, its statics, the file's statics.
    // depth counts the blocks crossed: in {|x| {|y| x + y + n}} with a LOCAL n, y has depth 0, x 1
    // and n 2. A static has depth 0 wherever it is used.
    Node variable(const std::string& n, const Where& at) {
        std::string u = upper(n);
        int depth = 0;
        for (auto s = blocks_.rbegin(); !staticOnly_ && s != blocks_.rend(); ++s, ++depth) {
            auto found = s->slots.find(u);
            if (found != s->slots.end())
                return slotNode(Op::Local, at, found->second, depth, n);
        }
        // Looked up even when locals are barred, so that the error below can tell a LOCAL from an
        // unknown name.
        auto local = scope_.slots.find(u);
        if (!staticOnly_ && local != scope_.slots.end())
            return slotNode(Op::Local, at, local->second, depth, n);
        for (const Scope* s : {&functionStatics_, &fileStatics_}) {
            auto found = s->slots.find(u);
            if (found != s->slots.end())
                return slotNode(Op::Static, at, found->second, 0, n);
        }
        if (staticOnly_ && (local != scope_.slots.end() || !blocks_.empty()))
            fail(at, "a STATIC initialiser cannot use the LOCAL " + n);
        fail(at, "undeclared variable " + n);
    }

    // The name is kept for messages; slot and depth are what locate the variable.
    static Node slotNode(Op op, const Where& at, int slot, int depth, const std::string& name) {
        Node n = leaf(op, at);
        n.text = name;
        n.slot = slot;
        n.depth = depth;
        return n;
    }

    std::string file_;
    const std::vector<Line>& lines_;
    size_t row_ = 0;
    size_t pos_ = 0;
    Program program_;
    // Not owned: the routine belongs to function() while it is parsed and to program_ afterwards.
    Function* function_ = nullptr;
    Scope scope_;
    Scope functionStatics_;
    Scope fileStatics_;
    // The innermost block is last, hence the reverse walk in variable().
    std::vector<Scope> blocks_;
    std::set<std::string> defined_;
    // Upper-case names of the STATIC routines, collected during the parse and used by
    // callFileOnly() at its end.
    std::set<std::string> fileOnly_;
    bool declarations_ = true;
    // True while a static's initialiser is parsed; variable() then skips locals and block
    // parameters.
    bool staticOnly_ = false;
    int loops_ = 0;
    int nesting_ = 0;
    int controls_ = 0;
};

} // namespace

// The lines need to live only for this call, as the nodes hold copies of their texts and places.
Program parse(const std::string& file, const std::vector<Line>& lines) {
    return Parser(file, lines).run();
}

} // namespace prg
