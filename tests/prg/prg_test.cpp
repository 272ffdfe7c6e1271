// What the .prg cases (tests/prg/<folder>/, run by test_prg_suite) cannot
// say in a file of their own: programs made by code, too deep or too long
// to write out, and the entry function's arguments. Every case runs under
// the runtime's ownership checks.
#include <gtest/gtest.h>

#include <windows.h>

#include "cases.h"
#include "support/runtime_test.h"

namespace {

using prgtest::runText;

// Past a depth the parser or the evaluator would run out of stack.
class Limits : public csxtest::RuntimeTest {};

TEST_F(Limits, DeepOrLongExpressionsAreRefused) {
    std::string nested = "PROCEDURE Main()\n   ? " + std::string(300, '(') + "1" +
                         std::string(300, ')') + "\nRETURN";
    EXPECT_NE(std::string::npos,
              runText(nested).err.find("(2): error: expression nested too deeply"));
    std::string negated = "PROCEDURE Main()\n   ? ";
    for (int i = 0; i < 300; ++i)
        negated += "- ";
    negated += "1\nRETURN";
    EXPECT_NE(std::string::npos,
              runText(negated).err.find("(2): error: expression nested too deeply"));
    std::string sum = "PROCEDURE Main()\n   ? 1";
    for (int i = 0; i < 6000; ++i)
        sum += " + 1";
    EXPECT_NE(std::string::npos,
              runText(sum + "\nRETURN").err.find("(2): error: statement too long"));
    std::string fine = "PROCEDURE Main()\n   ? 0";
    for (int i = 0; i < 2000; ++i)
        fine += " + 1";
    EXPECT_EQ("\n      2000", runText(fine + "\nRETURN").out);
}

class Arguments : public csxtest::RuntimeTest {};

// Dates print as Clipper's default SET DATE AMERICAN, no century: mm/dd/yy.
TEST_F(Arguments, DatePrintsAsMonthDayYear) {
    SYSTEMTIME t;
    GetLocalTime(&t);
    char expected[32];
    snprintf(expected, sizeof expected, "\n%02u/%02u/%02u", t.wMonth, t.wDay, t.wYear % 100);
    EXPECT_EQ(expected, runText("PROCEDURE Main()\n   ? Date()\nRETURN").out);
}

TEST_F(Arguments, ReachTheEntryFunction) {
    prgtest::Outcome o =
        runText("\xEF\xBB\xBFPROCEDURE Main( a, b, c )\r\n   ? a, b, ValType( c )\r\nRETURN\r\n",
                {"x", "y z"});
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

} // namespace
