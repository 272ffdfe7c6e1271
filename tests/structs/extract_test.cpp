// CSACCESS and CSEXTRACT: the image handed out, members coming back in order
// with what the C side wrote, cImage, and refusals that change nothing.
#include <cmath>
#include <cstring>
#include <functional>

#include "support/bytes.h"
#include "support/structs.h"
#include "support/trace.h"

namespace csxtest {
namespace {

using xh::Value;

class ExtractTest : public StructsTest {};

xh::Value extract(const Value& d) {
    return run("CSEXTRACT", {val(d)});
}
xh::Value extract(const Value& d, const Value& second) {
    return run("CSEXTRACT", {val(d), val(second)});
}
xh::Value access(const Value& d) {
    return run("CSACCESS", {val(d)});
}

TEST_F(ExtractTest, InTheOrderAdded) {
    Value d = init(3);
    Value ten = Value::num(10), abc = Value::str("abc"), yes = Value::logical(true);
    ASSERT_TRUE(add({val(d), val(ten)}));
    ASSERT_TRUE(add({val(d), val(abc)}));
    ASSERT_TRUE(add({val(d), val(yes)}));
    ASSERT_EQ(4, counter(d));
    const char* expected[] = {"10", "\"abc\"", ".T."};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(expected[k], extract(d).text()) << "call " << k + 1;
        EXPECT_EQ(3 - k, counter(d)) << "call " << k + 1;
    }
    // Rows and image keep their content once spent.
    EXPECT_EQ(4, row(d, 2).length);
    EXPECT_EQ(11u, image(d).size());
}

// What the C function leaves in the image comes back; cImage is the image
// it wrote into.
struct ImageCase {
    const char* what;
    std::vector<Value> (*args)(); // xValue [, nLength]
    size_t at;                    // where the C side writes
    std::string written;
    const char* result;
};

const ImageCase IMAGE_CASES[] = {
    {"numeric FF FF FF FF", [] { return values(Value::num(5)); }, 0, "\xFF\xFF\xFF\xFF", "-1"},
    {"numeric untouched", [] { return values(Value::num(-7)); }, 0, "", "-7"},
    {"logical 00 00 00 00", [] { return values(Value::logical(true)); }, 0, std::string(4, '\0'),
     ".F."},
    {"logical 02 00 00 00", [] { return values(Value::logical(false)); }, 0,
     std::string("\x02\0\0\0", 4), ".T."},
    {"abcdef with nLength 4", [] { return values(Value::str("abcdef"), Value::num(4)); }, 0, "",
     "\"abcd\""},
    {"ab with nLength 5", [] { return values(Value::str("ab"), Value::num(5)); }, 0, "",
     "\"ab\\x00\\x00\\x00\""},
    {"xyz, middle byte written", [] { return values(Value::str("xyz")); }, 1, "q", "\"xqz\""},
};

TEST_F(ExtractTest, WhatTheImageHolds) {
    for (const ImageCase& c : IMAGE_CASES) {
        SCOPED_TRACE(c.what);
        Value d = init(2);
        Value first = Value::num(1);
        std::vector<Value> args = c.args();
        ASSERT_TRUE(add({val(d), val(first)}));
        ASSERT_TRUE(addValues(d, args));
        std::string bytes = access(d).bytes();
        bytes.replace(4 + c.at, c.written.size(), c.written);
        Value written = Value::str(bytes);
        EXPECT_EQ("1", extract(d, written).text());
        EXPECT_EQ(c.result, extract(d).text());
        EXPECT_EQ(1, counter(d));
    }
}

// A by-reference member comes back as the C side left its value cell or
// string copy; the variable itself keeps its value.
struct RefCase {
    const char* what;
    Value (*variable)();
    std::function<void(char*)> write; // through the address in the image
    const char* result;
};

const RefCase REF_CASES[] = {
    {"numeric, 42 written", [] { return Value::num(7); },
     [](char* at) {
         long n = 42;
         std::memcpy(at, &n, 4);
     },
     "42"},
    {"numeric, untouched", [] { return Value::num(7); }, [](char*) {}, "7"},
    {"logical, 0 written", [] { return Value::logical(true); },
     [](char* at) { std::memset(at, 0, 4); }, ".F."},
    {"logical, untouched", [] { return Value::logical(false); }, [](char*) {}, ".F."},
    {"5-byte string, 68 69 00 written", [] { return Value::str("hello"); },
     [](char* at) { std::memcpy(at, "hi", 3); }, "\"hi\\x00lo\""},
    {"string, untouched", [] { return Value::str("abc"); }, [](char*) {}, "\"abc\""},
    {"empty string", [] { return Value::str(""); }, [](char*) {}, "\"\""},
};

TEST_F(ExtractTest, ThroughTheAddresses) {
    for (const RefCase& c : REF_CASES) {
        SCOPED_TRACE(c.what);
        Value d = init(3);
        Value before = Value::num(1), after = Value::str("z");
        Value variable = c.variable();
        std::string old = variable.text();
        ASSERT_TRUE(add({val(d), val(before)}));
        ASSERT_TRUE(add({val(d), ref(variable)}));
        ASSERT_TRUE(add({val(d), val(after)}));
        c.write(pointerAt(access(d).bytes(), 4));
        EXPECT_EQ("1", extract(d).text());
        EXPECT_EQ(c.result, extract(d).text());
        EXPECT_EQ("\"z\"", extract(d).text());
        EXPECT_EQ(old, variable.text());
    }
}

TEST_F(ExtractTest, ImageGivenIsKept) {
    Value d = init(2);
    Value one = Value::num(1), two = Value::num(2);
    ASSERT_TRUE(add({val(d), val(one)}));
    ASSERT_TRUE(add({val(d), val(two)}));
    std::string bytes = image(d);
    bytes[0] = 9;
    bytes[4] = 8;
    Value written = Value::str(bytes);
    EXPECT_EQ("9", extract(d, written).text());
    EXPECT_EQ(bytes, access(d).bytes());
    EXPECT_EQ("8", extract(d).text()) << "later calls read the image given";
}

TEST_F(ExtractTest, SecondArgumentNotCharacter) {
    Value d = init(1);
    Value three = Value::num(3);
    ASSERT_TRUE(add({val(d), val(three)}));
    std::string bytes = image(d);
    Value five = Value::num(5);
    EXPECT_EQ("3", extract(d, five).text());
    EXPECT_EQ(bytes, image(d));
}

TEST_F(ExtractTest, Access) {
    Value empty = init(0);
    EXPECT_EQ("\"\"", access(empty).text());
    Value d = init(2);
    EXPECT_EQ("\"\"", access(d).text());
    Value abc = Value::str("abc");
    ASSERT_TRUE(add({val(d), val(abc)}));
    std::string before = d.text();
    Value first = access(d), second = access(d);
    EXPECT_EQ("\"abc\"", first.text());
    EXPECT_EQ(first.text(), second.text());
    EXPECT_EQ(before, d.text());
    // CSACCESS by reference makes no difference.
    EXPECT_EQ("\"abc\"", run("CSACCESS", {ref(d)}).text());
}

TEST_F(ExtractTest, NotADescriptor) {
    Value five = Value::num(5), x = Value::str("x");
    for (const char* name : {"CSACCESS", "CSEXTRACT"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ("NIL", run(name, {}).text());
        EXPECT_EQ("NIL", run(name, {val(five)}).text());
        EXPECT_EQ("NIL", run(name, {val(x), val(x)}).text());
    }
}

// A refused extraction answers NIL and changes nothing: the row counter stays,
// no member is skipped, nothing is given back twice.
struct Refusal {
    const char* what;
    std::function<Value()> descriptor;
    int fault;
};

Value filled(long members, long added) {
    Value d = init(members);
    for (long k = 1; k <= added; ++k)
        add({val(d), val(Value::num(k))});
    return d;
}

// A descriptor whose element [row][element] a program replaced with v.
Value edited(Value d, unsigned long row, int element, Value v) {
    __conArrayPut(d.handle(), v.handle(), row, element, 0);
    return d;
}

// Two numeric members 5 and 6 in an 8-byte image, the second one next.
Value secondOfTwo(long firstLength, long secondLength) {
    return handMadeDescriptor(std::string("\x05\0\0\0\x06\0\0\0", 8), 2,
                              {{XPP_NUMERIC, firstLength, 0}, {XPP_NUMERIC, secondLength, 0}});
}

// The second of two by-value numeric members whose first row's length was
// replaced: a length that is not a whole number from 0 to 2^31 - 1 cannot
// say where the member starts.
Value firstLengthIs(Value length) {
    return edited(secondOfTwo(4, 4), 2, 2, std::move(length));
}

const Refusal REFUSALS[] = {
    {"no members: CSINIT(0)", [] { return init(0); }, 0},
    {"empty", [] { return init(2); }, 0},
    {"not full", [] { return filled(3, 2); }, 0},
    {"spent",
     [] {
         Value d = filled(1, 1);
         extract(d);
         return d;
     },
     0},
    {"spent, value cell given back already",
     [] {
         Value d = init(1);
         Value n = Value::num(4);
         add({val(d), ref(n)});
         extract(d);
         return d;
     },
     0},
    {"spent, string copy given back already",
     [] {
         Value d = init(1);
         Value c = Value::str("abc");
         add({val(d), ref(c)});
         extract(d);
         return d;
     },
     0},
    {"the row named was never filled",
     [] {
         return handMadeDescriptor(std::string("\x05\0\0\0", 4), 3, {{0, 0, 0}, {4, 4, 0}});
     },
     0},
    {"counter names the header row",
     [] {
         return handMadeDescriptor(std::string("\x05\0\0\0", 4), 3, {{4, 4, 0}});
     },
     0},
    {"counter beyond the rows",
     [] {
         return handMadeDescriptor(std::string("\x05\0\0\0", 4), 0, {{4, 4, 0}});
     },
     0},
    {"member bytes past the image's end",
     [] {
         return handMadeDescriptor(std::string("\x05\0", 2), 2, {{4, 4, 0}});
     },
     0},
    {"image cannot be read-locked", [] { return filled(1, 1); }, XH_FAIL_RLOCKC},
    // A numeric, logical or by-reference member reads 4 bytes, whatever its
    // row's length says: they must lie in the image.
    {"numeric of length 0 after one of length 8: its 4 bytes past the image",
     [] { return secondOfTwo(8, 0); }, 0},
    {"numeric of length 2 at the image's last 2 bytes", [] { return secondOfTwo(6, 2); }, 0},
    {"logical of length 0 at the image's end",
     [] {
         return handMadeDescriptor(std::string("\x01\0\0\0", 4), 2,
                                   {{XPP_NUMERIC, 4, 0}, {XPP_LOGICAL, 0, 0}});
     },
     0},
    {"value cell's address of length 0 at the image's end",
     [] {
         return handMadeDescriptor(
             std::string("\x01\0\0\0", 4), 2,
             {{XPP_NUMERIC, 4, 0}, {XPP_NUMERIC | CELL_MARKER, 0, 0x12345678}});
     },
     0},
    // Corrupt rows: a length that is not a whole number in range, a length or
    // flags that are not numbers, a marked row whose holder is not a number.
    {"earlier length NaN", [] { return firstLengthIs(Value::real(std::nan(""))); }, 0},
    {"earlier length 4.5", [] { return firstLengthIs(Value::real(4.5)); }, 0},
    {"earlier length 0.5", [] { return firstLengthIs(Value::real(0.5)); }, 0},
    {"earlier length -4", [] { return firstLengthIs(Value::num(-4)); }, 0},
    {"earlier length 2^32 + 4", [] { return firstLengthIs(Value::real(4294967300.0)); }, 0},
    {"earlier length +infinity", [] { return firstLengthIs(Value::real(HUGE_VAL)); }, 0},
    {"earlier length a string", [] { return firstLengthIs(Value::str("4")); }, 0},
    {"member's length NaN",
     [] { return edited(secondOfTwo(4, 4), 3, 2, Value::real(std::nan(""))); }, 0},
    {"member's length a string", [] { return edited(secondOfTwo(4, 4), 3, 2, Value::str("4")); },
     0},
    {"member's row without a length",
     [] {
         Value flags = Value::num(XPP_NUMERIC);
         return edited(secondOfTwo(4, 4), 3, 0, Value::array({&flags}));
     },
     0},
    {"member's length -1 on a string member",
     [] {
         return handMadeDescriptor(std::string("abcd", 4), 3, {{XPP_CHARACTER, -1, 0}, {4, 4, 0}});
     },
     0},
    {"last row's flags a string", [] { return edited(secondOfTwo(4, 4), 3, 1, Value::str("4")); },
     0},
    {"member's flags a string, not the last row",
     [] {
         return edited(handMadeDescriptor(std::string(8, '\x01'), 3, {{4, 4, 0}, {4, 4, 0}}), 2, 1,
                       Value::str("4"));
     },
     0},
};

TEST_F(ExtractTest, Refusals) {
    for (const Refusal& c : REFUSALS) {
        SCOPED_TRACE(c.what);
        Value d = c.descriptor();
        std::string before = d.text();
        for (const char* attempt : {"first call", "asked again"}) {
            if (c.fault)
                xhFailNext(c.fault);
            EXPECT_EQ("NIL", extract(d).text()) << attempt;
            EXPECT_EQ(before, d.text()) << attempt;
        }
    }
}

// A by-reference member whose holder a program replaced is refused: its
// value cell or string copy cannot be given back through it, so it stays
// held (and locked) rather than being read and given up by a wrong handle.
TEST_F(ExtractTest, HolderNotANumber) {
    struct {
        const char* what;
        Value variable;
        Value holder;
    } cases[] = {
        {"value cell, holder a string", Value::num(4), Value::str("cell")},
        {"value cell, holder NIL", Value::logical(true), Value()},
        {"string copy, holder a string", Value::str("abc"), Value::str("copy")},
        {"value cell, holder 0", Value::num(4), Value::num(0)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Value d = init(1);
        ASSERT_TRUE(add({val(d), ref(c.variable)}));
        __conArrayPut(d.handle(), c.holder.handle(), 2, 3, 0);
        std::string before = d.text();
        EXPECT_EQ("NIL", extract(d).text());
        EXPECT_EQ(before, d.text());
    }
    // A marked row cut to two elements has no holder at all.
    Value d = init(1);
    Value n = Value::num(9);
    ASSERT_TRUE(add({val(d), ref(n)}));
    Value flags = Value::num(row(d, 2).flags), length = Value::num(4);
    __conArrayPut(d.handle(), Value::array({&flags, &length}).handle(), 2, 0);
    std::string before = d.text();
    EXPECT_EQ("NIL", extract(d).text());
    EXPECT_EQ(before, d.text());
    expectHeld(1, 4, 1, 4);
}

// A holder edited into a number that names no 32-bit handle (not a whole
// number, outside -2^31 to 2^31 - 1, or 0) is refused: NIL, the descriptor as
// it was, and no runtime call on a cell or copy; the image's read lock is the
// only string lock the call takes and drops. The handle's unsigned form is out
// of range too. Once the holder is put back the member comes out whole.
TEST_F(ExtractTest, HolderNotAHandle) {
    const double nan = std::nan(""), inf = HUGE_VAL;
    struct {
        const char* what;
        std::function<double(double)> edit; // the stored holder to what is written
    } edits[] = {
        {"NaN", [=](double) { return nan; }},
        {"+infinity", [=](double) { return inf; }},
        {"-infinity", [=](double) { return -inf; }},
        {"1e300", [](double) { return 1e300; }},
        {"2^31", [](double) { return 2147483648.0; }},
        {"-2^31 - 1", [](double) { return -2147483649.0; }},
        {"the handle + 0.5", [](double h) { return h + 0.5; }},
        {"the handle - 0.25", [](double h) { return h - 0.25; }},
        {"the handle + 2^32", [](double h) { return h + 4294967296.0; }},
    };
    for (const auto& e : edits) {
        for (bool copy : {false, true}) {
            SCOPED_TRACE(std::string(e.what) + (copy ? ", string copy" : ", value cell"));
            Value d = init(1);
            Value variable = copy ? Value::str("abc") : Value::num(-7);
            ASSERT_TRUE(add({val(d), ref(variable)}));
            Value held = Value::real(row(d, 2).holder);
            Value edited = Value::real(e.edit(row(d, 2).holder));
            __conArrayPut(d.handle(), edited.handle(), 2, 3, 0);
            std::string before = d.text();
            Value result;
            std::string calls = tracedCall("CSEXTRACT", {val(d)}, &result);
            EXPECT_EQ("NIL", result.text());
            EXPECT_EQ(before, d.text());
            EXPECT_EQ(std::string::npos, calls.find("__mom")) << calls;
            size_t unlocks = 0;
            for (size_t at = calls.find("__conUnlockC("); at != std::string::npos;
                 at = calls.find("__conUnlockC(", at + 1))
                ++unlocks;
            EXPECT_EQ(1u, unlocks) << calls;
            __conArrayPut(d.handle(), held.handle(), 2, 3, 0);
            EXPECT_EQ(copy ? "\"abc\"" : "-7", extract(d).text());
            EXPECT_EQ(1, counter(d));
        }
    }
}

// An early extraction loses nothing: the descriptor can still be finished
// and extracted in full.
TEST_F(ExtractTest, NotFullThenFinished) {
    Value d = init(2);
    Value n = Value::num(6), five = Value::num(5);
    ASSERT_TRUE(add({val(d), ref(n)}));
    EXPECT_EQ("NIL", extract(d).text());
    EXPECT_EQ(2, counter(d));
    ASSERT_TRUE(add({val(d), val(five)}));
    EXPECT_EQ("6", extract(d).text());
    EXPECT_EQ("5", extract(d).text());
    EXPECT_EQ("NIL", extract(d).text());
}

// A cImage too short for the next member is kept, as any cImage, but the
// member is not read past its end; with the whole image it comes back.
TEST_F(ExtractTest, ShortImage) {
    Value d = init(3);
    Value five = Value::num(5), n = Value::num(6), abc = Value::str("abc");
    ASSERT_TRUE(add({val(d), val(five)}));
    ASSERT_TRUE(add({val(d), ref(n)}));
    ASSERT_TRUE(add({val(d), ref(abc)}));
    Value whole = access(d);
    Value shortImage = Value::str(whole.bytes().substr(0, 6));
    EXPECT_EQ("5", extract(d, shortImage).text());
    EXPECT_EQ("NIL", extract(d).text());
    EXPECT_EQ(3, counter(d));
    EXPECT_EQ(shortImage.bytes(), image(d));
    EXPECT_EQ("NIL", extract(d, shortImage).text());
    EXPECT_EQ(3, counter(d));
    // The copy is read through its holder, yet its 4 bytes must be there too.
    Value tooShortForTheCopy = Value::str(whole.bytes().substr(0, 10));
    EXPECT_EQ("6", extract(d, tooShortForTheCopy).text());
    EXPECT_EQ("NIL", extract(d).text());
    EXPECT_EQ(2, counter(d));
    EXPECT_EQ("\"abc\"", extract(d, whole).text());
}

// A failed read lock on a cImage still leaves it in the descriptor, and the
// row counter where it was.
TEST_F(ExtractTest, ImageLockFailsWithImageGiven) {
    Value d = filled(1, 1);
    Value other = Value::str(std::string("\x07\0\0\0", 4));
    xhFailNext(XH_FAIL_RLOCKC);
    EXPECT_EQ("NIL", extract(d, other).text());
    EXPECT_EQ(other.bytes(), image(d));
    EXPECT_EQ(2, counter(d));
    EXPECT_EQ("7", extract(d).text());
}

// The image is read-locked first, the string copy second. A copy that cannot
// be read is still given back, once: the member is used up.
TEST_F(ExtractTest, StringCopyCannotBeReadLocked) {
    Value d = init(1);
    Value c = Value::str("abcde");
    ASSERT_TRUE(add({val(d), ref(c)}));
    xhFailLater(XH_FAIL_RLOCKC, 1);
    EXPECT_EQ("NIL", extract(d).text());
    EXPECT_EQ(1, counter(d));
    EXPECT_EQ("NIL", extract(d).text()) << "extracted again";
}

// A member whose string the runtime cannot make is refused like the others:
// NIL, the descriptor as it was and its string copy still held, write-locked
// at the address in the image; the next call gives the member, with what C
// wrote through the copy.
struct UnmadeCase {
    const char* what;
    bool byRef;
    const char* result;
};

const UnmadeCase UNMADE_CASES[] = {
    {"string by value", false, "\"hello\""},
    {"string by reference, HE written through the copy", true, "\"HEllo\""},
};

TEST_F(ExtractTest, StringCannotBeMade) {
    for (const UnmadeCase& c : UNMADE_CASES) {
        SCOPED_TRACE(c.what);
        Value d = init(2);
        Value one = Value::num(1), text = Value::str("hello");
        ASSERT_TRUE(add({val(d), val(one)}));
        ASSERT_TRUE(add({val(d), c.byRef ? ref(text) : val(text)}));
        if (c.byRef)
            std::memcpy(pointerAt(access(d).bytes(), 4), "HE", 2);
        EXPECT_EQ("1", extract(d).text());
        std::string before = d.text();
        XhCounts held = xh::counts();
        xhFailNext(XH_FAIL_PUTCL);
        EXPECT_EQ("NIL", extract(d).text());
        EXPECT_EQ(before, d.text()) << "counter, rows and image as they were";
        XhCounts after = xh::counts();
        EXPECT_EQ(held.containers, after.containers) << "the copy still held, nothing leaked";
        EXPECT_EQ(held.stringLocks, after.stringLocks) << "the copy still write-locked";
        if (c.byRef && held.stringLocks == after.stringLocks) {
            EXPECT_EQ("HE", std::string(pointerAt(access(d).bytes(), 4), 2))
                << "the image's address still reaches the copy";
        }
        EXPECT_EQ(c.result, extract(d).text()) << "asked again";
        EXPECT_EQ("NIL", extract(d).text());
    }
}

TEST_F(ExtractTest, ByReferenceHandles) {
    Value d = filled(2, 2);
    int before = xhByRefReleaseCount();
    EXPECT_EQ("1", run("CSEXTRACT", {ref(d)}).text());
    EXPECT_EQ(1, xhByRefReleaseCount() - before) << "the descriptor's handle is released";
    EXPECT_EQ(2, counter(d));
    EXPECT_EQ("2", run("CSEXTRACT", {ref(d)}).text());
}

// Build, hand out, write from the C side, extract: every kind, nothing left.
TEST_F(ExtractTest, FullCycle) {
    XhCounts start = xh::counts();
    {
        Value d = init(6);
        Value n = Value::num(-3), flag = Value::logical(false), text = Value::str("hello");
        Value number = Value::num(300), yes = Value::logical(true), word = Value::str("word");
        ASSERT_TRUE(add({ref(d), val(number)}));
        ASSERT_TRUE(add({ref(d), ref(n)}));
        ASSERT_TRUE(add({ref(d), val(word), val(Value::num(6))}));
        ASSERT_TRUE(add({ref(d), ref(flag)}));
        ASSERT_TRUE(add({ref(d), val(yes)}));
        ASSERT_TRUE(add({ref(d), ref(text)}));
        std::string bytes = run("CSACCESS", {ref(d)}).bytes();
        ASSERT_EQ(26u, bytes.size());
        long value = 123456;
        std::memcpy(pointerAt(bytes, 4), &value, 4);
        value = 1;
        std::memcpy(pointerAt(bytes, 14), &value, 4);
        std::memcpy(pointerAt(bytes, 22), "HE", 2);
        bytes[0] = 1;
        Value written = Value::str(bytes);
        const char* expected[] = {"257", "123456", "\"word\\x00\\x00\"", ".T.", ".T.", "\"HEllo\""};
        EXPECT_EQ(expected[0], run("CSEXTRACT", {ref(d), val(written)}).text());
        for (int k = 1; k < 6; ++k)
            EXPECT_EQ(expected[k], run("CSEXTRACT", {ref(d)}).text()) << "member " << k + 1;
        EXPECT_EQ(1, counter(d));
        EXPECT_EQ("-3", n.text());
        EXPECT_EQ(".F.", flag.text());
        EXPECT_EQ("\"hello\"", text.text());
    }
    XhCounts end = xh::counts();
    EXPECT_EQ(start.containers, end.containers);
    EXPECT_EQ(start.memoryBlocks, end.memoryBlocks);
    EXPECT_EQ(start.stringLocks, end.stringLocks);
    EXPECT_EQ(start.memoryLocks, end.memoryLocks);
}

} // namespace
} // namespace csxtest
