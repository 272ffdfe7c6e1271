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

} // namespace
