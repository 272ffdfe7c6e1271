// What the .prg cases (tests/prg/<folder>/, run by test_prg_suite) cannot
// say in a file of their own: programs made by code, too deep or too long
// to write out, and the entry function's arguments. Every case runs under
// the runtime's ownership checks.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "cases.h"
#include "prg/run.h"
#include "support/runtime_test.h"

namespace {

using prgtest::runText;

// Past a depth the parser or the evaluator would run out of stack.
class Limits : public csxtest::RuntimeTest {};

// Tries two ways to nest too deeply and one way to be too long, then a long sum that must still
// work. The refusals are looked up as a part of the error text, because the path of the temporary
// file comes before it.
TEST_F(Limits, DeepOrLongExpressionsAreRefused) {
    std::string nested = "PROCEDURE Main()\n   ? " + std::string(300, '(') + "1" +
                         std::string(300, ')') + "\nRETURN";
    EXPECT_NE(std::string::npos,
              runText(nested).err.find("(2): error: expression nested too deeply"));
    // Repeated signs nest without any bracket, so this shows that the depth limit is not just a
    // count of brackets. The blank after each minus is needed: two signs side by side would read
    // as the decrement operator --.
    std::string negated = "PROCEDURE Main()\n   ? ";
    for (int i = 0; i < 300; ++i)
        negated += "- ";
    negated += "1\nRETURN";
    EXPECT_NE(std::string::npos,
              runText(negated).err.find("(2): error: expression nested too deeply"));
    // A flat sum has no nesting in its source, and it gets a different message from the two cases
    // above. Each round adds four characters, so the statement grows by 24000.
    std::string sum = "PROCEDURE Main()\n   ? 1";
    for (int i = 0; i < 6000; ++i)
        sum += " + 1";
    EXPECT_NE(std::string::npos,
              runText(sum + "\nRETURN").err.find("(2): error: statement too long"));
    // Keeps the length limit from being set too low: 2000 additions must pass where 6000 are
    // refused. Starting from 0 makes the result equal to the number of rounds, so a lost or
    // doubled term would show in the printed 2000.
    std::string fine = "PROCEDURE Main()\n   ? 0";
    for (int i = 0; i < 2000; ++i)
        fine += " + 1";
    // The six blanks pad 2000 to the 10 columns of an integer, which also shows that the sum did
    // not turn into a floating number on the way.
    EXPECT_EQ("\n      2000", runText(fine + "\nRETURN").out);
}

std::string repeated(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// The error a run gave, with the line and without the file.
std::string errorOf(const prgtest::Outcome& o) {
    size_t at = o.err.rfind(".prg(");
    return o.status == 1 && at != std::string::npos
               ? o.err.substr(at + 4)
               : "status " + std::to_string(o.status) + ": " + o.err;
}

// The documented limit of 200 expression levels is the real one: every
// parenthesis (or prefix operator) is one level, so 199 of them run.
TEST_F(Limits, ExpressionLevelsAreAsDocumented) {
    std::string deep = "PROCEDURE Main()\n   ? " + std::string(199, '(') + "1" +
                       std::string(199, ')') + ", " + repeated("- ", 198) + "1\nRETURN";
    EXPECT_EQ("\n         1          1", runText(deep).out);
    std::string over = "PROCEDURE Main()\n   ? " + std::string(200, '(') + "1" +
                       std::string(200, ')') + "\nRETURN";
    EXPECT_EQ("(2): error: expression nested too deeply\n", errorOf(runText(over)));
}

// 20,000 control structures inside each other: refused at the first one
// past the limit of 250, not the end of the parser's stack.
TEST_F(Limits, ControlStructuresNestedTooDeeplyAreRefused) {
    struct Form {
        const char* open;
        const char* close;
        int lines; // that each opening takes
    };
    const Form forms[] = {{"IF .T.\n", "ENDIF\n", 1},
                          {"DO WHILE .F.\n", "ENDDO\n", 1},
                          {"DO CASE\nCASE .T.\n", "ENDCASE\n", 2},
                          {"FOR i := 1 TO 1\n", "NEXT\n", 1}};
    // Under heap checking every allocation costs as much as the heap is
    // large: there a thousand, still four times the limit.
    const int deep = csxtest::rounds(20000) < 20000 ? 1000 : 20000;
    for (const Form& f : forms) {
        std::string text = "PROCEDURE Main()\n   LOCAL i\n" + repeated(f.open, deep) +
                           repeated(f.close, deep) + "RETURN\n";
        EXPECT_EQ("(" + std::to_string(3 + 250 * f.lines) +
                      "): error: control structures nested too deeply (more than 250)\n",
                  errorOf(runText(text)))
            << f.open;
        std::string fine = "PROCEDURE Main()\n   LOCAL i\n" + repeated(f.open, 250) + "? 1\n" +
                           repeated(f.close, 250) + "RETURN\n";
        prgtest::Outcome o = runText(fine);
        EXPECT_EQ("", o.err) << f.open;
    }
}

// A macro that doubles 40 times would make 2^40 tokens: refused at the line
// that uses it, with the bound statements have.
TEST_F(Limits, MacroExpansionIsBounded) {
    std::string text = "#define A0 1\n";
    for (int i = 1; i <= 40; ++i)
        text += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + " + A" +
                std::to_string(i - 1) + "\n";
    text += "PROCEDURE Main()\n   ? A40\nRETURN\n";
    EXPECT_EQ("(43): error: statement too long after macro expansion (more than 10000 tokens)\n",
              errorOf(runText(text)));
    std::string params = "#define D0(x) x\n";
    for (int i = 1; i <= 40; ++i)
        params += "#define D" + std::to_string(i) + "(x) D" + std::to_string(i - 1) + "(x) + D" +
                  std::to_string(i - 1) + "(x)\n";
    params += "PROCEDURE Main()\n   ? D40( 1 )\nRETURN\n";
    EXPECT_EQ("(43): error: statement too long after macro expansion (more than 10000 tokens)\n",
              errorOf(runText(params)));
}

// An array nested 600,000 deep is made and freed without running out of
// stack (a quarter as deep under heap checking, where every allocation is
// slow).
TEST_F(Limits, DeepArrayIsFreed) {
    std::string text = "PROCEDURE Main()\n   LOCAL a := {}, i\n   FOR i := 1 TO " +
                       std::to_string(csxtest::rounds(600000)) +
                       "\n      a := { a }\n   NEXT\n   a := NIL\n   ? \"freed\"\nRETURN\n";
    prgtest::Outcome o = runText(text);
    EXPECT_EQ("", o.err);
    EXPECT_EQ("\nfreed", o.out);
}

// The runtime runs out of memory part way: an error at the line, not an
// array whose later rows are NIL. Wine's heap checking reports the failed
// allocation itself, as a heap fault, so that run leaves it out.
TEST_F(Limits, OutOfMemoryIsAnErrorAtTheLine) {
    const char* debug = std::getenv("WINEDEBUG");
    if (debug && std::strstr(debug, "heap"))
        GTEST_SKIP() << "Wine's heap checking reports the allocation that fails";
    prgtest::Outcome o = runText("PROCEDURE Main()\n   LOCAL a := Array( 100000, 100000 )\n"
                                 "   ? Len( a )\nRETURN\n");
    EXPECT_EQ("(2): error: out of memory\n", errorOf(o));
    EXPECT_EQ("", o.out);
}

// Calls and expressions each within their limits, together deeper than the
// stack: the evaluator stops at the line before the stack ends.
TEST_F(Limits, StackExhaustionIsAnErrorAtTheLine) {
    // The call is the innermost operand: 4000 levels of + above every call.
    std::string text = "PROCEDURE Main()\n   ? Down( 1 )\nRETURN\nFUNCTION Down( n )\n"
                       "RETURN IIf( n < 390, Down( n + 1 ), 0 )" +
                       repeated(" + 1", 4000) + "\n";
    EXPECT_EQ("(5): error: the program nests too deeply for the stack (calls, blocks and "
              "expressions)\n",
              errorOf(runText(text)));
}

// For programs that do not fit a row of RAN: one has a result that depends on the day, the other
// needs arguments on its command line.
class Arguments : public csxtest::RuntimeTest {};

// Dates print as Clipper's default SET DATE AMERICAN, no century: mm/dd/yy.
TEST_F(Arguments, DatePrintsAsMonthDayYear) {
    SYSTEMTIME t;
    // Local time rather than UTC, because the two can fall on different days and the program's
    // Date() is expected to give the local one.
    GetLocalTime(&t);
    char expected[32];
    // The remainder keeps the last two digits of the year, and %02u keeps their leading zero:
    // month 3, day 7 of 2009 gives 03/07/09. The \n at the front is the one that ? prints before
    // its value.
    snprintf(expected, sizeof expected, "\n%02u/%02u/%02u", t.wMonth, t.wDay, t.wYear % 100);
    EXPECT_EQ(expected, runText("PROCEDURE Main()\n   ? Date()\nRETURN").out);
}

// Main declares three parameters but gets two arguments. The missing one must arrive as NIL, which
// ValType( c ) shows as U, and must not be refused as a wrong argument count.
TEST_F(Arguments, ReachTheEntryFunction) {
    // The text also starts with a UTF-8 byte order mark and ends its lines with CR LF, which the
    // interpreter must accept. The mark can stand directly before PROCEDURE only because P is not
    // a hexadecimal digit; a letter from A to F there would be read as part of the \xBF escape.
    prgtest::Outcome o =
        runText("\xEF\xBB\xBFPROCEDURE Main( a, b, c )\r\n   ? a, b, ValType( c )\r\nRETURN\r\n",
                {"x", "y z"});
    // The blank between x and y is the separator of ?, while the one between y and z belongs to
    // the second argument, which has to arrive in one piece.
    EXPECT_EQ("\nx y z U", o.out);
    EXPECT_EQ(0, o.status);
}

// Each standard function refuses a wrong argument at its call, naming the
// function and the argument.
TEST_F(Arguments, WrongArgumentsAreRefusedAtTheCall) {
    struct Case {
        const char* call;
        const char* error;
    } cases[] = {
        {"RAt( 1, \"a\" )", "RAt(): argument 1 must be a character string"},
        {"PadC( \"a\", \"3\" )", "PadC(): argument 2 must be numeric"},
        {"StrTran( \"a\", \"a\", 1 )", "StrTran(): argument 3 must be a character string"},
        {"StrTran( \"a\", \"a\", \"b\", 0 )", "StrTran(): argument 4 must be 1 or more"},
        {"StrTran( \"a\", \"a\", \"b\", 1, -1 )", "StrTran(): argument 5 must be 0 or more"},
        {"StrTran( Replicate( \"a\", 1000 ), \"a\", Replicate( \"b\", 100000 ) )",
         "StrTran(): argument 3 must be short enough for a result of at most 67108864"},
        {"Stuff( \"a\", 1, 1, 2 )", "Stuff(): argument 4 must be a character string"},
        {"StrZero( \"5\" )", "StrZero(): argument 1 must be numeric"},
        {"StrZero( 5, , 2 )", "StrZero(): argument 2 must be given with the decimals"},
        {"Str( 5, 100000000 )", "Str(): argument 2 must be at most 67108864"},
        {"AIns( {}, 1 )", "AIns(): argument 2 must be an element of the array, 1 to 0"},
        {"AIns( \"a\", 1 )", "AIns(): argument 1 must be an array"},
        {"ASort( { 1 }, 0 )", "ASort(): argument 2 must be 1 or more"},
        {"ASort( { 1 },,, 1 )", "ASort(): argument 4 must be a code block"},
        {"ASort( { .T., .F. } )",
         "ASort(): argument 1 must be numbers, strings or dates of one type when no block is "
         "given"},
        {"ASort( { 2, 1 },,, {|| 1 } )", "the ASort() block's result needs a logical value, not N"},
        {"AClone( NIL )", "AClone(): argument 1 must be an array"},
        {"ACopy( { 1 }, 1 )", "ACopy(): argument 2 must be an array"},
        {"ACopy( { 1 }, { 1 }, 1, 1, 0 )", "ACopy(): argument 5 must be 1 or more"},
        {"AFill( { 1 }, 0, 0 )", "AFill(): argument 3 must be 1 or more"},
        {"ATail( 1 )", "ATail(): argument 1 must be an array"},
        {"RAt( \"a\" )", "RAt() takes 2 argument(s), not 1"},
        {"Stuff( \"a\", 1, 1 )", "Stuff() takes 4 argument(s), not 3"},
    };
    for (const Case& c : cases) {
        prgtest::Outcome o = runText(std::string("PROCEDURE Main()\n   ? ") + c.call + "\nRETURN");
        EXPECT_EQ(1, o.status) << c.call;
        EXPECT_NE(std::string::npos, o.err.find(std::string("(2): error: ") + c.error))
            << c.call << "\n"
            << o.err;
    }
}

// Arrays nested deeper than AClone() follows are refused at the call.
TEST_F(Arguments, ACloneRefusesArraysNestedTooDeep) {
    prgtest::Outcome o = runText("PROCEDURE Main()\n   LOCAL a := {}, b := a, i\n"
                                 "   FOR i := 1 TO 1500\n      AAdd( b, {} )\n      b := b[ 1 ]\n"
                                 "   NEXT\n   ? Len( AClone( a ) )\nRETURN");
    EXPECT_NE(std::string::npos,
              o.err.find("(7): error: AClone(): arrays nested more than 1000 deep"))
        << o.err;
}

// A program that cannot be read has no line to name.
TEST_F(Arguments, MissingProgramIsReportedWithoutALine) {
    prg::Options options;
    options.file = "no_such_program.prg";
    std::ostringstream out, err;
    EXPECT_EQ(1, prg::runFile(options, out, err));
    EXPECT_EQ("no_such_program.prg: error: cannot read the program\n", err.str());
}

} // namespace
