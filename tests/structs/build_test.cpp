// CSSTRUCT: the bytes, flags, lengths, holders and row counter it leaves in
// the descriptor, what it keeps for by-reference members, and its refusals.
#include <cmath>
#include <cstring>
#include <functional>

#include "support/bytes.h"
#include "support/structs.h"

namespace csxtest {
namespace {

using xh::Value;

// Adds nothing to StructsTest; it gives the tests here a suite name of their own.
class BuildTest : public StructsTest {};

// One member by value on a descriptor for one member.
struct ByValue {
    const char* what;
    // A function rather than ready values, so that the runtime's values are made while the test
    // runs and not when the table is initialised.
    std::vector<Value> (*args)(); // xValue [, nLength]
    const char* bytes;
};

// Numbers and logicals take 4 bytes, low byte first, and ignore nLength. For a string a positive
// numeric nLength sets the member's size: "abcdef" with 4 is cut to 61 62 63 64, and "ab" with 5
// is filled up with zero bytes. With any other nLength the string's own length counts.
const ByValue BY_VALUE[] = {
    {"5", [] { return values(Value::num(5)); }, "05 00 00 00"},
    {"5, nLength 10", [] { return values(Value::num(5), Value::num(10)); }, "05 00 00 00"},
    {"-1", [] { return values(Value::num(-1)); }, "FF FF FF FF"},
    {"0x12345678", [] { return values(Value::num(0x12345678)); }, "78 56 34 12"},
    {".F.", [] { return values(Value::logical(false)); }, "00 00 00 00"},
    {".F., nLength 2", [] { return values(Value::logical(false), Value::num(2)); }, "00 00 00 00"},
    {"abc", [] { return values(Value::str("abc")); }, "61 62 63"},
    {"abcdef, nLength 4", [] { return values(Value::str("abcdef"), Value::num(4)); },
     "61 62 63 64"},
    {"abc, nLength 0", [] { return values(Value::str("abc"), Value::num(0)); }, "61 62 63"},
    {"abc, nLength -5", [] { return values(Value::str("abc"), Value::num(-5)); }, "61 62 63"},
    {"abc, nLength not numeric", [] { return values(Value::str("abc"), Value::str("x")); },
     "61 62 63"},
    {"abc, nLength NIL", [] { return values(Value::str("abc"), Value()); }, "61 62 63"},
    {"ab, nLength 5: zero bytes after the string",
     [] { return values(Value::str("ab"), Value::num(5)); }, "61 62 00 00 00"},
    {"empty string, nLength 3", [] { return values(Value::str(""), Value::num(3)); }, "00 00 00"},
    {"a zero byte inside", [] { return values(Value::str(std::string("a\0b", 3))); }, "61 00 62"},
};

TEST_F(BuildTest, MemberByValue) {
    for (const ByValue& c : BY_VALUE) {
        SCOPED_TRACE(c.what);
        Value d = init(1);
        std::vector<Value> args = c.args();
        ASSERT_TRUE(addValues(d, args));
        std::string bytes = image(d);
        EXPECT_EQ(c.bytes, hex(bytes));
        // The counter starts at 1, the header row, and goes up by one with each member added, so
        // here it names the last row filled: 2 after the first member.
        EXPECT_EQ(2, counter(d));
        Row member = row(d, 2);
        EXPECT_EQ(static_cast<long>(args[0].type()), member.flags);
        // With a single member the image is that member, so the row's length must equal the
        // image's.
        EXPECT_EQ(static_cast<long>(bytes.size()), member.length);
        EXPECT_EQ(0.0, member.holder);
    }
}

TEST_F(BuildTest, TrueIsNonzero) {
    Value d = init(1);
    Value yes = Value::logical(true);
    ASSERT_TRUE(add({val(d), val(yes)}));
    std::string bytes = image(d);
    ASSERT_EQ(4u, bytes.size());
    // Any nonzero value passes, so the test does not fix which number stands for .T. in the image.
    EXPECT_NE(0ul, fromLe32(bytes, 0));
    EXPECT_EQ(static_cast<long>(XPP_LOGICAL), row(d, 2).flags);
}

TEST_F(BuildTest, MembersBackToBack) {
    Value d = init(3);
    Value five = Value::num(5), ab = Value::str("ab"), no = Value::logical(false);
    ASSERT_TRUE(add({val(d), val(five)}));
    ASSERT_TRUE(add({val(d), val(ab)}));
    ASSERT_TRUE(add({val(d), val(no)}));
    // Members are not aligned: 4, 2 and 4 bytes make 10, and the logical starts at offset 6.
    EXPECT_EQ("05 00 00 00 61 62 00 00 00 00", hex(image(d)));
    EXPECT_EQ(4, counter(d));
    const long lengths[] = {4, 2, 4};
    // Row 1 is the header, so the first member is in row 2 and its length is lengths[0].
    for (int k = 2; k <= 4; ++k) {
        EXPECT_EQ(lengths[k - 2], row(d, k).length) << "row " << k;
        EXPECT_EQ(0.0, row(d, k).holder) << "row " << k;
    }
    EXPECT_EQ(0.0, d.at(1, 3).nd()) << "reserved element";
}

// Numeric and logical variables by reference get a value cell holding the
// variable's value; the image holds the cell's address.
struct CellCase {
    const char* what;
    Value (*variable)();
    long cell;
};

const CellCase CELLS[] = {
    {"7", [] { return Value::num(7); }, 7},
    {"-1", [] { return Value::num(-1); }, -1},
    {".F.", [] { return Value::logical(false); }, 0},
};

TEST_F(BuildTest, ValueCells) {
    for (const CellCase& c : CELLS) {
        SCOPED_TRACE(c.what);
        Value d = init(1);
        Value variable = c.variable();
        std::string before = variable.text();
        ASSERT_TRUE(add({val(d), ref(variable)}));
        std::string bytes = image(d);
        ASSERT_EQ(4u, bytes.size());
        long cell;
        // The four image bytes at offset 0 are an address; this reads the cell it points to, not
        // the image.
        std::memcpy(&cell, pointerAt(bytes, 0), 4);
        EXPECT_EQ(c.cell, cell);
        Row member = row(d, 2);
        // The length is 4 for a number by value too, so it is the marker in the flags that tells a
        // value cell's row from a plain one.
        EXPECT_EQ(static_cast<long>(variable.type()) | CELL_MARKER, member.flags);
        EXPECT_EQ(4, member.length);
        // Handles at or above 0x80000000 are stored as negative numbers.
        EXPECT_LT(member.holder, 0.0);
        // holderHandle turns the negative number back into a handle. As a signed 32-bit number,
        // 0x80000001 for instance is -2147483647.
        EXPECT_GE(holderHandle(member.holder), 0x80000000ul);
        EXPECT_EQ(before, variable.text()) << "the variable is not changed";
    }
    // The cells stay with their descriptors until extracted.
    expectHeld(0, 3, 0, 3);
}

TEST_F(BuildTest, TrueCellIsNonzero) {
    Value d = init(1);
    Value yes = Value::logical(true);
    ASSERT_TRUE(add({val(d), ref(yes)}));
    long cell;
    std::memcpy(&cell, pointerAt(image(d), 0), 4);
    EXPECT_NE(0, cell);
    EXPECT_EQ(static_cast<long>(XPP_LOGICAL) | CELL_MARKER, row(d, 2).flags);
    expectHeld(0, 1, 0, 1);
}

// A character variable by reference gets a write-locked copy of the whole
// string, whatever nLength says; the image holds the copy's address.
TEST_F(BuildTest, StringCopies) {
    // By reference an empty string is accepted, although by value it is refused unless a positive
    // nLength comes with it. The third text shows that the copy goes by length and does not stop
    // at a zero byte.
    const std::string texts[] = {"hello", "", std::string("a\0b", 3)};
    for (const std::string& text : texts) {
        SCOPED_TRACE(hex(text));
        Value d = init(1);
        Value variable = Value::str(text);
        // As nLength, 2 is shorter than "hello" and longer than "", yet it changes neither the
        // copy nor the 4 bytes that the address takes in the image.
        Value two = Value::num(2);
        ASSERT_TRUE(add({val(d), ref(variable), val(two)}));
        std::string bytes = image(d);
        ASSERT_EQ(4u, bytes.size());
        char* copy = pointerAt(bytes, 0);
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(text, std::string(copy, text.size()));
        Row member = row(d, 2);
        EXPECT_EQ(static_cast<long>(XPP_CHARACTER) | COPY_MARKER, member.flags);
        EXPECT_EQ(4, member.length);
        EXPECT_LT(member.holder, 0.0);
        // The copy is a value of its own: writing into it changes neither the
        // variable nor the image.
        if (!text.empty())
            copy[0] = 'X';
        EXPECT_EQ(text, variable.bytes());
        EXPECT_EQ(bytes, image(d));
    }
    // Each pass leaves one string copy held and write-locked, and no value cell.
    expectHeld(3, 0, 3, 0);
}

TEST_F(BuildTest, ThreeKindsInARow) {
    Value d = init(3);
    Value one = Value::num(1), xy = Value::str("xy"), n = Value::num(9);
    ASSERT_TRUE(add({val(d), val(one)}));
    ASSERT_TRUE(add({val(d), val(xy)}));
    ASSERT_TRUE(add({val(d), ref(n)}));
    std::string bytes = image(d);
    ASSERT_EQ(10u, bytes.size());
    // The last four bytes are the value cell's address, which differs from run to run, so the
    // comparison stops after the first six.
    EXPECT_EQ("01 00 00 00 78 79", hex(bytes.substr(0, 6)));
    EXPECT_EQ(4, counter(d));
    EXPECT_EQ(4, row(d, 2).length);
    EXPECT_EQ(2, row(d, 3).length);
    EXPECT_EQ(4, row(d, 4).length);
    expectHeld(0, 1, 0, 1);
}

// The descriptor's handle is released whether it came by reference or not; a
// by-reference value's handle is not.
TEST_F(BuildTest, ByReferenceHandles) {
    struct {
        const char* what;
        bool descriptorByRef;
        bool valueByRef;
        int released;
    } cases[] = {
        {"descriptor by reference", true, false, 1},
        {"value by reference", false, true, 0},
        {"both by reference", true, true, 1},
    };
    long cells = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Value d = init(1);
        Value n = Value::num(3);
        // The release count runs on across calls, so each case compares the difference over its
        // own call.
        int before = xhByRefReleaseCount();
        ASSERT_TRUE(add({c.descriptorByRef ? ref(d) : val(d), c.valueByRef ? ref(n) : val(n)}));
        EXPECT_EQ(c.released, xhByRefReleaseCount() - before);
        EXPECT_EQ(2, counter(d)) << "the descriptor's own variable is the one changed";
        EXPECT_EQ(3, n.nl());
        // true adds 1: two of the three cases pass the value by reference, so two value cells are
        // expected at the end.
        cells += c.valueByRef;
    }
    expectHeld(0, cells, 0, cells);
}

// Element [row][element] of d replaced by v, as a program may do.
void putAt(const Value& d, unsigned long row, int element, const Value& v) {
    __conArrayPut(d.handle(), v.handle(), row, element, 0);
}

// Every refusal answers .F. and leaves the descriptor as it was, with nothing
// left allocated or locked (the fixture checks that).

struct Refusal {
    const char* what;
    long members;
    // Null where the descriptor is to stay as CSINIT made it.
    std::function<void(const Value&)> fill; // the descriptor's state before the call
    int fault;                              // made to fail on the call; 0: none
    std::function<bool(const Value&)> call;
};

const Refusal REFUSALS[] = {
    {"empty string", 1, nullptr, 0,
     [](const Value& d) {
         // Without nLength an empty string has no bytes to store; with nLength 3 the same string
         // is accepted and stored as three zero bytes.
         return add({val(d), val(Value::str(""))});
     }},
    {"empty string, nLength 0", 1, nullptr, 0,
     [](const Value& d) {
         // nLength 0 falls back on the string's own length, which is 0 as well.
         return add({val(d), val(Value::str("")), val(Value::num(0))});
     }},
    {"date", 1, nullptr, 0,
     [](const Value& d) {
         return add({val(d), val(Value::date(20240101))});
     }},
    {"date, nLength 8", 1, nullptr, 0,
     [](const Value& d) {
         // It is the type that is refused, so giving a length does not help.
         return add({val(d), val(Value::date(20240101)), val(Value::num(8))});
     }},
    {"NIL", 1, nullptr, 0,
     [](const Value& d) {
         return add({val(d), val(Value())});
     }},
    {"NIL, nLength 8", 1, nullptr, 0,
     [](const Value& d) {
         return add({val(d), val(Value()), val(Value::num(8))});
     }},
    {"array", 1, nullptr, 0,
     [](const Value& d) {
         Value one = Value::num(1);
         return add({val(d), val(Value::array({&one}))});
     }},
    {"array, nLength 8", 1, nullptr, 0,
     [](const Value& d) {
         Value one = Value::num(1);
         return add({val(d), val(Value::array({&one})), val(Value::num(8))});
     }},
    {"date by reference", 1, nullptr, 0,
     [](const Value& d) {
         return add({val(d), ref(Value::date(20240101))});
     }},
    {"no value", 1, nullptr, 0, [](const Value& d) { return add({val(d)}); }},
    {"no room: CSINIT(0)", 0, nullptr, 0,
     [](const Value& d) {
         // This descriptor has the header row alone, so there is no row 2 to fill.
         return add({val(d), val(Value::num(5))});
     }},
    {"full", 1,
     [](const Value& d) {
         add({val(d), val(Value::num(5))});
     },
     0,
     [](const Value& d) {
         return add({val(d), val(Value::num(6))});
     }},
    {"full, numeric by reference", 1,
     [](const Value& d) {
         add({val(d), val(Value::num(5))});
     },
     0,
     [](const Value& d) {
         // A refusal by reference must also leave no value cell behind.
         return add({val(d), ref(Value::num(6))});
     }},
    {"full, string by reference", 1,
     [](const Value& d) {
         add({val(d), val(Value::num(5))});
     },
     0,
     [](const Value& d) {
         return add({val(d), ref(Value::str("abc"))});
     }},
    {"being extracted", 2,
     [](const Value& d) {
         add({val(d), val(Value::num(5))});
         add({val(d), val(Value::num(6))});
         // The counter goes from 3 back to 2, which would make row 3 the next one to fill. That
         // row exists but its flags are already set, so the counter alone does not show that
         // adding is over.
         run("CSEXTRACT", {val(d)});
     },
     0,
     [](const Value& d) {
         return add({val(d), val(Value::num(7))});
     }},
    {"spent", 1,
     [](const Value& d) {
         add({val(d), val(Value::num(5))});
         // The counter is back at 1, as in a new descriptor. What tells the two apart is row 2,
         // which keeps its flags and length after extraction.
         run("CSEXTRACT", {val(d)});
     },
     0,
     [](const Value& d) {
         return add({val(d), val(Value::num(7))});
     }},
    {"no value cell", 1, nullptr, XH_FAIL_MOMALLOC,
     [](const Value& d) {
         return add({val(d), ref(Value::num(7))});
     }},
    {"string copy cannot be write-locked", 1, nullptr, XH_FAIL_WLOCKC,
     [](const Value& d) {
         // The copy's write lock is taken before the image's, so the one failure armed hits the
         // copy.
         return add({val(d), ref(Value::str("abc"))});
     }},
    {"image cannot be write-locked: number", 1, nullptr, XH_FAIL_WLOCKC,
     [](const Value& d) {
         // A number by value needs no string copy, so the same fault hits the image's lock here.
         return add({val(d), val(Value::num(7))});
     }},
    {"image cannot be write-locked: string", 1, nullptr, XH_FAIL_WLOCKC,
     [](const Value& d) {
         return add({val(d), val(Value::str("abc"))});
     }},
    {"image cannot be write-locked: value cell", 1, nullptr, XH_FAIL_WLOCKC,
     [](const Value& d) {
         return add({val(d), ref(Value::logical(true))});
     }},
    {"image cannot be write-locked after earlier members", 2,
     [](const Value& d) {
         // With "xy" already stored, the comparison in Refusals also shows that the earlier
         // member's bytes, its row and the counter survive.
         add({val(d), val(Value::str("xy"))});
     },
     XH_FAIL_WLOCKC,
     [](const Value& d) {
         return add({val(d), val(Value::num(7))});
     }},
    {"string cannot be read-locked", 1, nullptr, XH_FAIL_RLOCKC,
     [](const Value& d) {
         return add({val(d), val(Value::str("abc"))});
     }},
    {"string by reference cannot be read-locked", 1, nullptr, XH_FAIL_RLOCKC,
     [](const Value& d) {
         return add({val(d), ref(Value::str("abc"))});
     }},
    {"string by value, nLength 2^31 - 1: the image cannot grow to it", 1, nullptr, 0,
     [](const Value& d) {
         // The length is positive and fits a long, so it is not treated like 0 or -5, which fall
         // back on the string's own length.
         return add({val(d), val(Value::str("abc")), val(Value::num(2147483647))});
     }},
    // Descriptors a program edited: the header row and the next member row
    // must say there is room.
    {"row counter a string", 1, [](const Value& d) { putAt(d, 1, 2, Value::str("1")); }, 0,
     [](const Value& d) {
         return add({val(d), val(Value::num(7))});
     }},
    {"row counter 0", 1, [](const Value& d) { putAt(d, 1, 2, Value::num(0)); }, 0,
     [](const Value& d) {
         // With 0 taken at its word, row 1, the header, would be the next row to fill.
         return add({val(d), val(Value::num(7))});
     }},
    {"row counter NaN", 1, [](const Value& d) { putAt(d, 1, 2, Value::real(std::nan(""))); }, 0,
     [](const Value& d) {
         // NaN is numeric by type, so a check of the type alone would let it through.
         return add({val(d), val(Value::num(7))});
     }},
    {"next row's flags a string", 1, [](const Value& d) { putAt(d, 2, 1, Value::str("0")); }, 0,
     [](const Value& d) {
         // The text "0" resembles the 0 of an unfilled row but is a character value.
         return add({val(d), val(Value::num(7))});
     }},
    {"next row's flags NIL, by reference", 1, [](const Value& d) { putAt(d, 2, 1, Value()); }, 0,
     [](const Value& d) {
         return add({val(d), ref(Value::num(7))});
     }},
    {"next row of two elements", 1,
     [](const Value& d) {
         Value zero = Value::num(0);
         // The index list stops after the row, so the whole of row 2 is replaced by {0, 0}: its
         // flags say unfilled, but it has no element for a holder.
         __conArrayPut(d.handle(), Value::array({&zero, &zero}).handle(), 2, 0);
     },
     0,
     [](const Value& d) {
         return add({val(d), val(Value::num(7))});
     }},
    {"image a number", 1, [](const Value& d) { putAt(d, 1, 1, Value::num(5)); }, 0,
     [](const Value& d) {
         return add({val(d), val(Value::num(7))});
     }},
    {"image NIL, string by reference", 1, [](const Value& d) { putAt(d, 1, 1, Value()); }, 0,
     [](const Value& d) {
         // With no image to put the address in, a string copy must not stay held either.
         return add({val(d), ref(Value::str("abc"))});
     }},
};

TEST_F(BuildTest, Refusals) {
    for (const Refusal& c : REFUSALS) {
        SCOPED_TRACE(c.what);
        Value d = init(c.members);
        if (c.fill)
            c.fill(d);
        // Taken after fill and before the fault is armed, so that neither the preparation nor the
        // snapshot can use up the failure.
        std::string before = d.text();
        if (c.fault)
            xhFailNext(c.fault);
        EXPECT_FALSE(c.call(d));
        EXPECT_EQ(before, d.text());
    }
}

// A string by reference takes two write locks: the copy's, then the image's.
// When the second fails, the copy made for the member is given back.
TEST_F(BuildTest, ImageLockFailsAfterTheStringCopyWasMade) {
    Value d = init(1);
    Value c = Value::str("abc");
    std::string before = d.text();
    // The 1 lets one write lock succeed first: the copy's passes and the image's fails.
    xhFailLater(XH_FAIL_WLOCKC, 1);
    EXPECT_FALSE(add({val(d), ref(c)}));
    EXPECT_EQ(before, d.text());
    EXPECT_EQ("\"abc\"", c.text());
}

// The runtime makes no string copy for a string by reference: .F., the
// descriptor and the variable as they were. (The variable is made before the
// failure is armed: the next string the runtime makes fails.)
TEST_F(BuildTest, NoStringCopy) {
    Value d = init(1);
    Value c = Value::str("abc");
    std::string before = d.text();
    // Armed after the snapshot and just before the call, so that the string it hits is the
    // member's copy.
    xhFailNext(XH_FAIL_PUTCL);
    EXPECT_FALSE(add({val(d), ref(c)}));
    EXPECT_EQ(before, d.text());
    EXPECT_EQ("\"abc\"", c.text());
}

TEST_F(BuildTest, NoDescriptor) {
    Value five = Value::num(5), x = Value::str("x");
    Value two = Value::num(2);
    Value one = Value::num(1);
    Value list = Value::array({&one});
    EXPECT_FALSE(add({}));
    EXPECT_FALSE(add({val(x), val(five)}));
    EXPECT_FALSE(add({val(five), ref(two)}));
    // Being an array is not enough: {1} has a number where a descriptor has its header row.
    EXPECT_FALSE(add({val(list), val(five)}));
    EXPECT_EQ("{1}", list.text());
    EXPECT_EQ(2, two.nl());
}

} // namespace
} // namespace csxtest
