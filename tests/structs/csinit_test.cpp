// CSINIT: the empty descriptor, as the program sees it.
#include "support/calls.h"
#include "support/library.h"
#include "support/runtime_test.h"

using csxtest::num;
using csxtest::run;
using csxtest::val;

using Csinit = csxtest::LibraryTest;

// A descriptor for n members has n + 1 rows. The header starts with an empty image and a row
// counter of 1, its own row; a member row of zeros is one not yet filled.
TEST_F(Csinit, MakesAHeaderRowAndEmptyMemberRows) {
    struct {
        long members;
        const char* descriptor;
    } cases[] = {
        {0, R"({{"", 1, 0}})"},
        {1, R"({{"", 1, 0}, {0, 0, 0}})"},
        {2, R"({{"", 1, 0}, {0, 0, 0}, {0, 0, 0}})"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.descriptor, run("CSINIT", {num(c.members)}).text())
            << "CSINIT(" << c.members << ")";
    }
}

TEST_F(Csinit, LargeDescriptorHasEveryRow) {
    xh::Value descriptor = run("CSINIT", {num(100)});
    unsigned long rows = 0;
    // The index list is empty, so this gives the size of the outer array: the header and 100
    // member rows.
    EXPECT_EQ(0, __conSizeA(descriptor.handle(), &rows, 0));
    EXPECT_EQ(101u, rows);
    EXPECT_EQ("{0, 0, 0}", descriptor.at(101).text());
}

// A count too large to allocate, or one whose rows a count cannot say, gives
// NIL and leaves nothing behind.
TEST_F(Csinit, NegativeOrMissingCount) {
    // The header row adds one to the count: 2147483647 + 1 no longer fits a signed 32-bit number,
    // while 2147483646 + 1 still does and is simply too many rows to allocate.
    struct {
        const char* call;
        xh::Value argument;
        const char* result;
    } cases[] = {
        {"CSINIT(-1)", xh::Value::num(-1), "NIL"},
        {"CSINIT(-2147483648)", xh::Value::num(-2147483647 - 1), "NIL"},
        {"CSINIT(100000000)", xh::Value::num(100000000), "NIL"},
        {"CSINIT(2147483646)", xh::Value::num(2147483646), "NIL"},
        {"CSINIT(2147483647)", xh::Value::num(2147483647), "NIL"},
        // A count that is not numeric reads as 0.
        {"CSINIT(\"3\")", xh::Value::str("3"), R"({{"", 1, 0}})"},
        {"CSINIT(NIL)", xh::Value(), R"({{"", 1, 0}})"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.result, run("CSINIT", {val(c.argument)}).text()) << c.call;
    }
    // No argument at all reads as 0 too.
    EXPECT_EQ(R"({{"", 1, 0}})", run("CSINIT", {}).text()) << "CSINIT()";
}

TEST_F(Csinit, EachDescriptorIsNew) {
    xh::Value a = run("CSINIT", {num(1)});
    xh::Value b = run("CSINIT", {num(1)});
    xh::Value five = xh::Value::num(5);
    // Changes the flags in the first member row of a; b would show the 5 if the rows were shared.
    ASSERT_EQ(0, __conArrayPut(a.handle(), five.handle(), 2, 1, 0));
    EXPECT_EQ("{{\"\", 1, 0}, {0, 0, 0}}", b.text()) << "two descriptors share rows";
}
