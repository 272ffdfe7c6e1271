// The stand-in runtime on its own: the behaviour the library's tests rely on,
// and the faults it must catch.
#include <windows.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/runtime_names.h"
#include "support/runtime_test.h"

namespace {

using csxtest::RuntimeTest;
using xh::Value;

// Faults are numbered from 0 in the order recorded, so the newest is at count - 1. With none
// recorded the result is an empty string, which fails a comparison instead of reading index -1.
std::string lastFault() {
    XhCounts c = xh::counts();
    return c.faults > 0 ? xh::fault(c.faults - 1) : std::string();
}

// Writes a handle as fault messages do, with eight upper-case digits, so 0x1A becomes
// "0x0000001A". That takes 11 bytes with the terminator.
std::string hex(unsigned long h) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", h);
    return text;
}

// A double given as its bits, passed as the two stack words a double
// occupies, so the test never loads it into an x87 register itself.
ContainerHandle putBits(std::uint64_t bits) {
    // The cast changes how the arguments are passed, not what __conPutND receives: under __cdecl
    // on 32-bit x86 two unsigned longs lie on the stack just as one double does.
    auto put =
        reinterpret_cast<ContainerHandle(__cdecl*)(ContainerHandle, unsigned long, unsigned long)>(
            reinterpret_cast<void*>(&__conPutND));
    // The low word goes first because x86 stores a double with its low half at the lower address.
    return put(0, static_cast<unsigned long>(bits), static_cast<unsigned long>(bits >> 32));
}

// All exponent bits set, the top fraction bit clear and the rest non-zero: a NaN that raises the
// invalid-operation exception when an x87 register loads it as a double.
const std::uint64_t SIGNALLING_NAN = 0x7FF0000000000001ull;
// The same exponent with the top fraction bit set, which makes the NaN quiet.
const std::uint64_t QUIET_NAN = 0x7FF8000000000000ull;
// Bit pattern 1 is the smallest positive double, about 5e-324.
const std::uint64_t SMALLEST_DENORMAL = 1;
// All exponent bits set and no fraction; setting bit 63 as well gives minus infinity.
const std::uint64_t INFINITY_BITS = 0x7FF0000000000000ull;

// GetProcAddress matches a name exactly, so an export with an added underscore or argument size
// would not be found.
TEST(StandinExports, EveryRuntimeNameIsExportedUndecorated) {
    HMODULE runtime = GetModuleHandleA("XPPRT1.dll");
    ASSERT_NE(nullptr, runtime);
    ASSERT_GT(csxtest::runtimeNames().size(), 0u);
    for (const std::string& name : csxtest::runtimeNames())
        EXPECT_NE(nullptr, reinterpret_cast<void*>(GetProcAddress(runtime, name.c_str()))) << name;
}

class Standin : public RuntimeTest {};

// A number stored as a long prints without a fraction and a whole double keeps one, 5 against 5.0.
// In strings, quotes, backslashes, zero bytes and bytes from 0x7F up are written as \x and two hex
// digits, so the text stays printable and unambiguous.
TEST_F(Standin, ValuesDescribeAsXbase) {
    struct Case {
        ContainerHandle h;
        unsigned long type;
        const char* text;
    } cases[] = {
        {__conNew(0), XPP_UNDEF, "NIL"},
        {__conPutNL(0, 5), XPP_NUMERIC, "5"},
        {__conPutNL(0, -2147483647 - 1), XPP_NUMERIC, "-2147483648"},
        {__conPutND(0, 5.0), XPP_NUMERIC, "5.0"},
        {__conPutND(0, 0.9), XPP_NUMERIC, "0.9"},
        {__conPutND(0, -0.0), XPP_NUMERIC, "-0.0"},
        {__conPutND(0, 4294967295.0), XPP_NUMERIC, "4294967295.0"},
        {__conPutND(0, 1e20), XPP_NUMERIC, "1e+20"},
        {putBits(QUIET_NAN), XPP_NUMERIC, "NaN"},
        {putBits(INFINITY_BITS | (1ull << 63)), XPP_NUMERIC, "-Inf"},
        {__conPutL(0, 7), XPP_LOGICAL, ".T."},
        {__conPutL(0, 0), XPP_LOGICAL, ".F."},
        {__conPutC(0, "ab"), XPP_CHARACTER, "\"ab\""},
        {__conPutCL(0, "a\0b\"\\\x7F\xE9", 7), XPP_CHARACTER, "\"a\\x00b\\x22\\x5C\\x7F\\xE9\""},
        {xhPutDate(0, 20261223), XPP_DATE, "D\"20261223\""},
        {xhPutBlock(
             0, [](XppParamList, void*) {}, nullptr),
         XPP_BLOCK, "{|| }"},
    };
    // Each row's container was made when the table was built; the Value wraps its handle for the
    // checks.
    for (const Case& c : cases) {
        Value v(c.h);
        EXPECT_EQ(c.text, v.text());
        EXPECT_EQ(c.type, v.type()) << c.text;
    }

    Value x = Value::str("x");
    Value inner = Value::array({&x});
    Value one = Value::num(1);
    Value outer = Value::array({&one, &inner});
    EXPECT_EQ("{1, {\"x\"}}", outer.text());
    // The length is given, so the zero byte is part of the string both going in and coming out.
    EXPECT_EQ(std::string("a\0b", 3), Value::str(std::string("a\0b", 3)).bytes());

    // The returned length is the whole text, whatever the buffer holds.
    char small[4] = "zzz";
    // The whole text {1, {"x"}} has 10 characters. The buffer of 4 receives the first three and a
    // terminator.
    EXPECT_EQ(10u, xhDescribe(outer.handle(), small, sizeof small));
    EXPECT_STREQ("{1,", small);
}

// Conversion to long drops the fraction, then keeps the low 32 bits: 4294967297.5 becomes
// 4294967297, which is 2^32 + 1, and gives 1. Values outside the 64-bit range, infinity and NaN
// give 0.
TEST_F(Standin, ReadersConvertNumbersAndRefuseOtherTypes) {
    struct Case {
        double given;
        long asLong;
    } cases[] = {
        {3.9, 3},
        {-3.9, -3},
        {4294967295.0, -1},
        {2147483648.0, -2147483647 - 1},
        {4294967297.5, 1},
        {9223372036854775808.0, 0},  // 2^63
        {-9223372036854775808.0, 0}, // -2^63
        {HUGE_VAL, 0},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) {
        Value v = Value::real(c.given);
        // Starts at a value no row expects, so a reader that reports success without storing
        // anything is noticed.
        long got = 12345;
        EXPECT_EQ(0, __conGetNL(v.handle(), &got));
        EXPECT_EQ(c.asLong, got) << c.given;
    }

    // Written as a subtraction because 2147483648 does not fit a 32-bit long, and the minus sign
    // is applied only after the literal has its type.
    Value least = Value::num(-2147483647 - 1);
    double d = 0;
    EXPECT_EQ(0, __conGetND(least.handle(), &d));
    EXPECT_EQ(-2147483648.0, d);

    Value yes = Value::logical(true);
    int b = 0;
    EXPECT_EQ(0, __conGetL(yes.handle(), &b));
    EXPECT_EQ(1, b);

    // A mismatch leaves the out-value alone and reports failure.
    Value text = Value::str("5");
    // None of these three is a value the readers would store here, so any write by a refused
    // reader shows in the checks below.
    long n = 77;
    d = 7.5;
    b = 3;
    EXPECT_NE(0, __conGetNL(text.handle(), &n));
    EXPECT_NE(0, __conGetND(yes.handle(), &d));
    EXPECT_NE(0, __conGetL(Value::num(1).handle(), &b));
    EXPECT_EQ(77, n);
    EXPECT_EQ(7.5, d);
    EXPECT_EQ(3, b);
}

// Reads the x87 control word, whose low six bits mask the floating-point exceptions. The no-wait
// form does not stop to raise a pending exception first.
unsigned short controlWord() {
    unsigned short cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}
// Loading a control word that unmasks an exception whose flag is already set makes a following x87
// instruction raise it, so callers clear the flags first.
void loadControlWord(unsigned short cw) {
    __asm__ volatile("fldcw %0" : : "m"(cw));
}
// Reads the x87 status word; its low six bits are the exception flags, which stay set until they
// are cleared.
unsigned short statusWord() {
    unsigned short sw;
    __asm__ volatile("fnstsw %0" : "=m"(sw));
    return sw;
}

// At namespace scope because the callback that fills them captures nothing. Element 1 of parndBits
// is not filled.
std::uint64_t parndBits[3];
long parnlGot[3];

// With the exceptions unmasked, one careless load of a signalling NaN or a denormal inside the
// runtime would stop the program. The test therefore prepares its inputs first, calls the runtime
// between the two control word loads, and checks the stored results after the old word is back.
TEST_F(Standin, NoFloatingPointExceptionWithEveryExceptionUnmasked) {
    const std::uint64_t inputs[] = {SIGNALLING_NAN, SMALLEST_DENORMAL, QUIET_NAN};
    std::vector<Value> values;
    for (std::uint64_t bits : inputs)
        values.emplace_back(putBits(bits));
    xh::Call call;
    for (const Value& v : values)
        call.arg(v);
    Value abc = Value::str("abc");
    Value result;
    std::string described[3];
    long asLong[3];
    std::uint64_t asReal[3];
    int substrStatus;

    unsigned short saved = controlWord();
    // Clearing the low six bits unmasks all six x87 exceptions and leaves the precision and
    // rounding bits as they were.
    unsigned short unmasked = static_cast<unsigned short>(saved & ~0x3F);
    // Flags left over from earlier arithmetic would raise an exception once unmasked, so they are
    // cleared before the new word is loaded.
    __asm__ volatile("fnclex");
    loadControlWord(unmasked);
    for (int i = 0; i < 3; ++i) {
        ContainerHandle h = values[i].handle();
        described[i] = xh::describe(h);
        __conGetNL(h, &asLong[i]);
        // The double goes straight into an integer's storage, so the test can compare bits without
        // loading the value itself.
        __conGetND(h, reinterpret_cast<double*>(&asReal[i]));
    }
    // __parnd hands back st(0); the signalling NaN comes back quiet.
    call.run([](XppParamList list) {
        for (int i = 0; i < 3; ++i) {
            parnlGot[i] = __parnl(list, i + 1);
            // Skips the denormal: __parnd returns its value in an x87 register, and loading a
            // denormal double there raises the denormal exception that is now unmasked.
            if (i != 1) {
                double d = __parnd(list, i + 1);
                std::memcpy(&parndBits[i], &d, sizeof d);
            }
        }
        __ret(list);
    });
    // A NaN as start position must not raise an exception either. SUBSTR takes the text from its
    // beginning, so the result is all of "abc".
    substrStatus = __conCall(result.handle(), "SUBSTR", 2, abc.handle(), values[0].handle());
    // 0.1 has no exact binary form, so turning it into text with x87 arithmetic would tend to set
    // the inexact flag.
    Value tenth = Value::real(0.1);
    std::string tenthText = tenth.text();
    // Both words are read before anything is cleared or restored. An unchanged control word shows
    // that the runtime did not leave its own setting behind.
    unsigned short after = controlWord();
    unsigned short flags = statusWord() & 0x3F;
    __asm__ volatile("fnclex");
    loadControlWord(saved);

    EXPECT_EQ(unmasked, after);
    EXPECT_EQ(0, flags);
    EXPECT_EQ("NaN", described[0]);
    EXPECT_EQ("5e-324", described[1]);
    EXPECT_EQ("0.1", tenthText);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(0, asLong[i]);
        EXPECT_EQ(0, parnlGot[i]);
        EXPECT_EQ(inputs[i], asReal[i]) << "bits must pass unchanged";
    }
    // Quieting a NaN sets its top fraction bit and keeps the rest, so 0x7FF0000000000001 comes
    // back as 0x7FF8000000000001.
    EXPECT_EQ(QUIET_NAN | 1, parndBits[0]);
    EXPECT_EQ(QUIET_NAN, parndBits[2]);
    EXPECT_EQ(0, substrStatus);
    EXPECT_EQ("\"abc\"", result.text());
}

// Containers and memory blocks share one rising counter, so the block made between a and b has a
// handle between theirs. Handles from 2^31 up are negative when read as a signed long, which
// exposes code that tests for a handle greater than zero.
TEST_F(Standin, HandlesComeFromOneCounterAtOrAbove2To31) {
    Value a;
    MomHandle m = __momAlloc(4);
    Value b = Value::num(1);
    ASSERT_NE(0ul, m);
    EXPECT_GE(a.handle(), 0x80000001ul);
    EXPECT_GT(m, a.handle());
    EXPECT_GT(b.handle(), m);

    // The kinds stay apart.
    long n;
    // A handle of the other kind is recognised and named as such, not reported as unknown.
    EXPECT_NE(0, __conGetNL(m, &n));
    EXPECT_EQ("__conGetNL: handle " + hex(m) + " is a memory block, not a container", lastFault());
    EXPECT_EQ(nullptr, __momLock(a.handle()));
    EXPECT_EQ("__momLock: handle " + hex(a.handle()) + " is a container, not a memory block",
              lastFault());
    __momFree(m);
    xhClearFaults();
}

// The kind of a handle is remembered for the last 2^20 handles only, so the
// record stays flat; an older dead handle is still a fault, named released.
TEST_F(Standin, KindsOfOldHandlesAreForgotten) {
    MomHandle m = __momAlloc(4);
    __momFree(m);
    // Makes exactly 2^20 newer handles, which pushes m out of the remembered range. The message
    // can then no longer call it a memory block.
    for (long i = 0; i < (1l << 20); ++i)
        __conRelease(__conNew(0));
    long n;
    EXPECT_NE(0, __conGetNL(m, &n));
    EXPECT_EQ("__conGetNL: handle " + hex(m) + " already released", lastFault());
    xhClearFaults();
}

TEST_F(Standin, ReleaseFaultsNameTheHandle) {
    ContainerHandle h = __conPutNL(0, 1);
    __conRelease(h);
    __conRelease(h);
    EXPECT_EQ("__conRelease: handle " + hex(h) + " released twice", lastFault());
    long n;
    EXPECT_NE(0, __conGetNL(h, &n));
    EXPECT_EQ("__conGetNL: handle " + hex(h) + " already released", lastFault());
    // Below the range handles are issued from, so it cannot have been released before.
    __conRelease(0x7FFFFFFF);
    EXPECT_EQ("__conRelease: handle 0x7FFFFFFF never issued", lastFault());
    // Inside the range but far ahead of the counter, so it counts as not issued and not as
    // released.
    __conRelease(0xFFFFFFF0);
    EXPECT_EQ("__conRelease: handle 0xFFFFFFF0 never issued", lastFault());
    // A second release, a read after release and two unknown handles; each adds one fault and none
    // stops the program.
    EXPECT_EQ(4, xh::counts().faults);
    xhClearFaults();
    EXPECT_EQ(0, xh::counts().faults);
}

TEST_F(Standin, ParametersByValueAndByReference) {
    Value variable = Value::num(7);
    Value byValue = Value::str("abcdef");
    static ContainerHandle seenRef, seenValue;
    static int refFlag, valueFlag;
    xh::Call call;
    // The order of the chained calls sets the parameter numbers: variable becomes 1 and byValue
    // becomes 2.
    call.ref(variable).arg(byValue);
    call.run([](XppParamList list) {
        EXPECT_EQ(2, __partype(list, 0));
        EXPECT_EQ(int(XPP_NUMERIC), __partype(list, 1));
        EXPECT_EQ(int(XPP_CHARACTER), __partype(list, 2));
        EXPECT_EQ(0, __partype(list, 3));
        EXPECT_EQ(0ul, __conParam(list, 0, nullptr));
        EXPECT_EQ(0ul, __conParam(list, 3, nullptr));
        seenRef = __conParam(list, 1, &refFlag);
        // The flag tells the callee how the parameter was passed: non-zero by reference, 0 by
        // value.
        seenValue = __conParam(list, 2, &valueFlag);
        __conPutNL(seenRef, 42);   // writes through to the variable
        __conPutC(seenValue, "x"); // a copy: the caller's value stays
        // The callee releases both handles alike. Only the by-value one is really its own; the
        // runtime notes the other and keeps the variable alive.
        __conRelease(seenRef);     // the library must not end the variable
        __conRelease(seenValue);
        __ret(list);
    });
    EXPECT_EQ(variable.handle(), seenRef);
    EXPECT_NE(byValue.handle(), seenValue);
    EXPECT_NE(0, refFlag);
    EXPECT_EQ(0, valueFlag);
    EXPECT_EQ(42, variable.nl());
    EXPECT_EQ("abcdef", byValue.bytes());
    ASSERT_EQ(1, xhByRefReleaseCount());
    EXPECT_EQ(variable.handle(), xhByRefRelease(0));
    EXPECT_EQ(0ul, xhByRefRelease(1));
}

TEST_F(Standin, ParameterReadersGiveNeutralValuesForOtherTypes) {
    static unsigned long copied[4];
    static char buffers[4][8];
    xh::Call call;
    // The three arguments are a character, a whole number and a floating number, so each reader
    // meets a type it can read and one it cannot.
    call.arg(Value::str(std::string("ab\0cdefgh", 9))).arg(Value::num(5)).arg(Value::real(2.5));
    call.run([](XppParamList list) {
        // The '#' fill shows which bytes __parc wrote: buffers[1] must still begin with it.
        std::memset(buffers, '#', sizeof buffers);
        copied[0] = __parc(buffers[0], 4, list, 1); // cut to 4 and a zero byte
        copied[1] = __parc(buffers[1], 7, list, 2); // not character: buffer untouched
        copied[2] = __parc(buffers[2], 7, list, 9); // missing
        EXPECT_EQ(0, __parnl(list, 1));
        EXPECT_EQ(0.0, __parnd(list, 1));
        EXPECT_EQ(5.0, __parnd(list, 2));
        EXPECT_EQ(2, __parnl(list, 3));
        EXPECT_EQ(0, __parnl(list, 4));
        __ret(list);
    });
    EXPECT_EQ(4u, copied[0]);
    // Five bytes are compared so that both the embedded zero and the terminator after c are
    // covered; a string comparison would stop at the first zero.
    EXPECT_EQ(0, std::memcmp(buffers[0], "ab\0c\0", 5));
    EXPECT_EQ(0u, copied[1]);
    EXPECT_EQ('#', buffers[1][0]);
    EXPECT_EQ(0u, copied[2]);
}

TEST_F(Standin, ResultsAreCountedPerCall) {
    struct Case {
        XhOperation op;
        int results;
        const char* text;
    } cases[] = {
        {[](XppParamList) {}, 0, "NIL"},
        {[](XppParamList l) { __retl(l, 2); }, 1, ".T."},
        {[](XppParamList l) { __retnd(l, 1.5); }, 1, "1.5"},
        {[](XppParamList l) {
             // Setting a result twice does not fail. The count rises to 2, which lets a test
             // notice a function that returns more than once.
             __retnl(l, 1);
             __retnl(l, 2);
         },
         2, "2"},
        {[](XppParamList l) {
             // The value is handed back before the release, and the result must still read "r"
             // afterwards.
             ContainerHandle h = __conPutC(0, "r");
             __conReturn(l, h);
             __conRelease(h);
         },
         1, "\"r\""},
    };
    // Reused for all rows: the row with 2 results is followed by one that must report 1.
    xh::Call call;
    for (const Case& c : cases) {
        Value result = call.run(c.op);
        EXPECT_EQ(c.results, call.results()) << c.text;
        EXPECT_EQ(c.text, result.text());
    }
}

TEST_F(Standin, ArraysShareElementsAndCheckIndexes) {
    Value grid(__conNewArray(2, 2, 3));
    EXPECT_EQ("{{NIL, NIL, NIL}, {NIL, NIL, NIL}}", grid.text());
    unsigned long count = 0;
    // Index lists end with 0, so 0 cannot itself be an index; elements count from 1.
    EXPECT_EQ(0, __conSizeA(grid.handle(), &count, 0));
    EXPECT_EQ(2u, count);
    EXPECT_EQ(0, __conSizeA(grid.handle(), &count, 2, 0));
    EXPECT_EQ(3u, count);
    // The list 2, 1 reaches a NIL element, and asking for the size of something other than an
    // array fails.
    EXPECT_NE(0, __conSizeA(grid.handle(), &count, 2, 1, 0));

    Value text = Value::str("abc");
    EXPECT_EQ(0, __conArrayPut(grid.handle(), text.handle(), 2, 3, 0));
    // Bad indexes fail and change nothing.
    EXPECT_NE(0, __conArrayPut(grid.handle(), text.handle(), 3, 1, 0));
    // Three more refusals: no index at all, an index into the NIL at 1, 1, and an array operation
    // on a string.
    EXPECT_NE(0, __conArrayPut(grid.handle(), text.handle(), 0));
    EXPECT_NE(0, __conArrayPut(grid.handle(), text.handle(), 1, 1, 1, 0));
    EXPECT_NE(0, __conArrayPut(text.handle(), text.handle(), 1, 0));
    // The failed reads give a zero handle, so there is nothing to release.
    EXPECT_EQ(0ul, __conArrayGet(grid.handle(), 0, 0, 0));
    EXPECT_EQ(0ul, __conArrayGet(grid.handle(), 0, -1, 0));
    EXPECT_EQ(0ul, __conArrayGet(grid.handle(), 0, 1, 4, 0));
    EXPECT_EQ("{{NIL, NIL, NIL}, {NIL, NIL, \"abc\"}}", grid.text());

    // An element read is a copy of a string, a shared reference of an array.
    Value element = grid.at(2, 3);
    // Overwrites the copy; the grid must still hold "abc".
    __conPutC(element.handle(), "changed");
    EXPECT_EQ("\"abc\"", grid.at(2, 3).text());
    Value row = grid.at(1);
    Value five = Value::num(5);
    // The new value goes through row and not through grid, which shows that both hold the same
    // inner array.
    __conArrayPut(row.handle(), five.handle(), 1, 0);
    EXPECT_EQ("{{5, NIL, NIL}, {NIL, NIL, \"abc\"}}", grid.text());

    // Into an existing container, whose handle comes back.
    Value target;
    // With a target given no new container is made; its old NIL is replaced by the 5.
    EXPECT_EQ(target.handle(), __conArrayGet(grid.handle(), target.handle(), 1, 1, 0));
    EXPECT_EQ(5, target.nl());

    // A cycle is described, not followed.
    __conArrayPut(row.handle(), grid.handle(), 2, 0);
    EXPECT_EQ("{{5, {...}, NIL}, {NIL, NIL, \"abc\"}}", grid.text());
}

TEST_F(Standin, ArraysThatCannotBeMadeGiveZero) {
    EXPECT_EQ(0ul, __conNewArray(1, -1));
    EXPECT_EQ(0ul, __conNewArray(2, 3, -2));
    EXPECT_EQ(0ul, __conNewArray(0));
    // (2^31 - 1) squared leaves 1 when cut to 32 bits, so a plain 32-bit product would pass for a
    // tiny array.
    EXPECT_EQ(0ul, __conNewArray(2, 0x7FFFFFFF, 0x7FFFFFFF));
    Value empty(__conNewArray(1, 0));
    EXPECT_EQ("{}", empty.text());
}

// The host's resize changes the one array every holder shares; sameness is
// of the array, not of its contents.
TEST_F(Standin, ArraysResizeInPlaceAndKnowTheirIdentity) {
    Value list(__conNewArray(1, 1));
    Value one = Value::num(1);
    __conArrayPut(list.handle(), one.handle(), 1, 0);
    Value alias(__conNew(0));
    Value outer(__conNewArray(1, 1));
    __conArrayPut(outer.handle(), list.handle(), 1, 0);
    // alias had NIL until now; from here on it and list hold one array, and outer holds it too.
    __conArrayGet(outer.handle(), alias.handle(), 1, 0);
    EXPECT_EQ(0, xhResizeArray(alias.handle(), 3));
    EXPECT_EQ("{1, NIL, NIL}", list.text());
    EXPECT_EQ(0, xhResizeArray(list.handle(), 0));
    EXPECT_EQ("{}", alias.text());
    // The first refusal is about type, as a number has no elements; the second is about size, 2^31
    // being too large.
    EXPECT_NE(0, xhResizeArray(one.handle(), 2));
    EXPECT_NE(0, xhResizeArray(list.handle(), 0x80000000ul));
    EXPECT_EQ("{}", list.text());

    // Empty like list but made separately: equal contents do not make two arrays the same.
    Value twin(__conNewArray(1, 0));
    EXPECT_EQ(1, xhSameArray(list.handle(), alias.handle()));
    EXPECT_EQ(0, xhSameArray(list.handle(), twin.handle()));
    EXPECT_EQ(0, xhSameArray(one.handle(), one.handle()));
}

TEST_F(Standin, StringLocksPinCountAndGuard) {
    // The counter covers the whole runtime, so the test compares with the value at its start
    // instead of assuming 0.
    long locksBefore = xh::counts().stringLocks;
    Value s = Value::str("abc");
    char* read = nullptr;
    char* write = nullptr;
    unsigned long length = 0;
    ASSERT_EQ(0, __conRLockC(s.handle(), &read, &length));
    ASSERT_EQ(0, __conWLockC(s.handle(), &write, &length));
    EXPECT_EQ(read, write);
    EXPECT_EQ(3u, length);
    EXPECT_EQ(locksBefore + 2, xh::counts().stringLocks);
    // Writes straight into the container's bytes; the "aXc" read after unlocking shows that no
    // copy was involved.
    write[1] = 'X';

    // While locked: no resize, no put; both are faults and change nothing.
    EXPECT_NE(0, __conResizeC(s.handle(), 10));
    EXPECT_EQ("__conResizeC: handle " + hex(s.handle()) + " is locked; not resized", lastFault());
    // Replacing the value would take the bytes away from the two lock holders, so the put gives 0
    // and leaves the string as it was.
    EXPECT_EQ(0ul, __conPutNL(s.handle(), 1));
    EXPECT_EQ(2, xh::counts().faults);
    EXPECT_EQ(0, __conUnlockC(s.handle()));
    EXPECT_EQ(0, __conUnlockC(s.handle()));
    EXPECT_NE(0, __conUnlockC(s.handle()));
    EXPECT_EQ("__conUnlockC: handle " + hex(s.handle()) + " is not locked", lastFault());
    EXPECT_EQ("aXc", s.bytes());

    // Resizing keeps the bytes and pads with spaces.
    EXPECT_EQ(0, __conResizeC(s.handle(), 5));
    EXPECT_EQ("aXc  ", s.bytes());
    EXPECT_EQ(0, __conResizeC(s.handle(), 1));
    EXPECT_EQ("a", s.bytes());

    // Not a string: the lock fails, bytes null, no fault.
    Value n = Value::num(1);
    read = reinterpret_cast<char*>(1);
    EXPECT_NE(0, __conRLockC(n.handle(), &read, &length));
    EXPECT_EQ(nullptr, read);
    // Still the three faults from the resize, the put and the extra unlock: a lock refused for its
    // type is an ordinary failure.
    EXPECT_EQ(3, xh::counts().faults);
    xhClearFaults();
}

TEST_F(Standin, ReleasingALockedStringKeepsItsBytesReadable) {
    ContainerHandle h = __conPutC(0, "pinned");
    char* bytes = nullptr;
    unsigned long length = 0;
    ASSERT_EQ(0, __conWLockC(h, &bytes, &length));
    // The release is reported with the number of open locks, here 1. The pointer from the lock
    // stays usable, so the fault can be reported without the program failing at its next access.
    __conRelease(h);
    EXPECT_EQ("__conRelease: handle " + hex(h) + " released while locked 1 time(s)", lastFault());
    EXPECT_EQ(std::string("pinned"), std::string(bytes, length));
    xhClearFaults();
}

TEST_F(Standin, NullTextIsAFaultAndStoresEmpty) {
    Value a(__conPutC(0, nullptr));
    EXPECT_EQ("\"\"", a.text());
    EXPECT_EQ("__conPutC: null text; stored \"\"", lastFault());
    // Null with a length of 3 is a fault, as there are no bytes to copy; the container is still
    // made and holds an empty string.
    Value b(__conPutCL(0, nullptr, 3));
    EXPECT_EQ("\"\"", b.text());
    EXPECT_EQ(2, xh::counts().faults);
    // Null with length 0 describes an empty string correctly, so the fault count stays at 2.
    Value c(__conPutCL(0, nullptr, 0));
    EXPECT_EQ("\"\"", c.text());
    EXPECT_EQ(2, xh::counts().faults);
    xhClearFaults();
}

TEST_F(Standin, MemoryBlocksLockAndFreeOnce) {
    long locksBefore = xh::counts().memoryLocks;
    MomHandle m = __momAlloc(8);
    ASSERT_NE(0ul, m);
    auto* p = static_cast<unsigned char*>(__momLock(m));
    ASSERT_NE(nullptr, p);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(0xCD, p[i]);
    EXPECT_EQ(p, __momLock(m));
    EXPECT_EQ(locksBefore + 2, xh::counts().memoryLocks);
    __momUnlock(m);
    __momUnlock(m);
    // Checked before the extra unlock, so that balanced locks are shown to cause no fault of their
    // own.
    EXPECT_EQ(0, xh::counts().faults);
    __momUnlock(m);
    EXPECT_EQ("__momUnlock: handle " + hex(m) + " is not locked", lastFault());
    __momFree(m);
    __momFree(m);
    EXPECT_EQ("__momFree: handle " + hex(m) + " freed twice", lastFault());

    // Freed while locked: a fault, and the memory stays usable.
    MomHandle locked = __momAlloc(4);
    auto* q = static_cast<unsigned char*>(__momLock(locked));
    __momFree(locked);
    EXPECT_EQ("__momFree: handle " + hex(locked) + " freed while locked 1 time(s)", lastFault());
    // The last byte of the 4 is written after the free; with an open lock the block's memory has
    // to stay in place.
    q[3] = 1;
    __momFree(0x7FFFFFFF);
    EXPECT_EQ("__momFree: handle 0x7FFFFFFF never issued", lastFault());
    EXPECT_EQ(4, xh::counts().faults);
    xhClearFaults();
}

TEST_F(Standin, ConCallPassesCopiesAndCopiesTheResultBack) {
    xh::Function twice("Twice", [](XppParamList list) {
        ContainerHandle h = __conParam(list, 1, nullptr);
        long n = 0;
        // Reads the argument before overwriting it, so the result is 2 * 21 and not 2 * -1. The
        // caller's n is checked for 21 afterwards.
        __conGetNL(h, &n);
        __conPutNL(h, -1); // the callee's copy only
        __conRelease(h);
        __retnl(list, 2 * n);
    });
    // Re-entrant: one host function calls another through the runtime.
    xh::Function outer("OUTER", [](XppParamList list) {
        ContainerHandle arg = __conParam(list, 1, nullptr);
        ContainerHandle result = __conNew(0);
        // Calls "Twice" by another spelling from inside a running host function. The result lands
        // in a container this function owns, is handed on, and only then released.
        __conCall(result, "twice", 1, arg);
        __conReturn(list, result);
        __conRelease(result);
        __conRelease(arg);
    });
    Value n = Value::num(21);
    Value result;
    EXPECT_EQ(0, __conCall(result.handle(), "TWICE", 1, n.handle()));
    EXPECT_EQ("42", result.text());
    EXPECT_EQ(21, n.nl());
    EXPECT_EQ(0, __conCall(result.handle(), "outer", 1, n.handle()));
    EXPECT_EQ("42", result.text());
    // A result handle of 0 drops the result; the call still reports success.
    EXPECT_EQ(0, __conCall(0, "Twice", 1, n.handle()));

    // A missing argument handle stands for NIL.
    xh::Function type("TYPEOF", [](XppParamList list) { __retnl(list, __partype(list, 1)); });
    // One argument is announced and its handle is 0, so the callee sees a parameter of type 0, the
    // type of NIL.
    EXPECT_EQ(0, __conCall(result.handle(), "TYPEOF", 1, 0ul));
    EXPECT_EQ("0", result.text());
}

TEST_F(Standin, UnknownNamesAreRuntimeErrors) {
    // Starts as 1 so that the failed call can be seen to reset it to NIL.
    Value result = Value::num(1);
    long errors = xh::counts().errors;
    EXPECT_NE(0, __conCall(result.handle(), "NoSuchFunction", 0));
    EXPECT_EQ(errors + 1, xh::counts().errors);
    // The message keeps the name as the caller spelled it.
    EXPECT_EQ("BASE/1001 Undefined function: NoSuchFunction", xh::lastError());
    EXPECT_EQ("NIL", result.text());

    xh::Call call;
    Value got = call.run("NOSUCHFUNCTION");
    EXPECT_NE(0, call.status());
    EXPECT_EQ(0, call.results());

    // Registration ends with the Function object; registering again replaces.
    {
        // "ONCE" and "once" are one name, so the second registration takes over and the call gives
        // 2. Once both objects are gone the name is unknown again and the first function does not
        // come back.
        xh::Function first("ONCE", [](XppParamList l) { __retnl(l, 1); });
        xh::Function second("once", [](XppParamList l) { __retnl(l, 2); });
        EXPECT_EQ("2", csxtest::call(call, "Once").text());
    }
    EXPECT_NE(0, __conCall(result.handle(), "ONCE", 0));
    xhClearFaults();
}

TEST_F(Standin, BuiltinsBehaveAsXbase) {
    Value abcdef = Value::str("abcdef");
    Value zeroes = Value::str(std::string("a\0b", 3));
    auto num = [](long n) { return Value::num(n); };
    struct SubstrCase {
        const Value* text;
        Value start;
        // Stays NIL when hasCount is false; an explicit NIL count is a case of its own, so the
        // flag is needed to tell the two apart.
        Value count;
        bool hasCount;
        const char* expected;
    };
    std::vector<SubstrCase> substr;
    // Adds a case without a count, which is called with two arguments; subn adds one with a count
    // and calls with three.
    auto sub = [&](const Value* t, Value s, const char* want) {
        substr.push_back({t, std::move(s), Value(), false, want});
    };
    auto subn = [&](const Value* t, Value s, Value n, const char* want) {
        substr.push_back({t, std::move(s), std::move(n), true, want});
    };
    // Positions count from 1, so three characters from position 2 are b, c and d.
    subn(&abcdef, num(2), num(3), "\"bcd\"");
    // Start 0 acts as start 1.
    subn(&abcdef, num(0), num(2), "\"ab\"");
    // A negative start counts back from the end: -2 in six characters is position 5.
    sub(&abcdef, num(-2), "\"ef\"");
    subn(&abcdef, num(-2), num(1), "\"e\"");
    // -10 reaches back past the beginning and is moved to position 1; the count of 2 is then taken
    // from there.
    subn(&abcdef, num(-10), num(2), "\"ab\"");
    sub(&abcdef, num(6), "\"f\"");
    // One past the last character gives an empty string, not an error.
    sub(&abcdef, num(7), "\"\"");
    // Too large for any integer type. The long conversion gives 0 for such a number, and start 0
    // would return the whole text, so SUBSTR has to treat it as past the end.
    sub(&abcdef, Value::real(1e300), "\"\"");
    // A NIL count means up to the end, while a count of 0 or less gives an empty string.
    subn(&abcdef, num(3), Value(), "\"cdef\"");
    subn(&abcdef, num(3), num(0), "\"\"");
    subn(&abcdef, num(3), num(-1), "\"\"");
    // Only two characters are left from position 5, so the count of 10 is cut to 2.
    subn(&abcdef, num(5), num(10), "\"ef\"");
    // Fractions are dropped, not rounded: 2.9 and 1.9 become 2 and 1. Rounding would give "cd".
    subn(&abcdef, Value::real(2.9), Value::real(1.9), "\"b\"");
    subn(&zeroes, num(2), num(1), "\"\\x00\"");
    for (const SubstrCase& c : substr) {
        Value result;
        // The two forms also spell the name in different case, so both reach the same function.
        int status = c.hasCount ? __conCall(result.handle(), "SUBSTR", 3, c.text->handle(),
                                            c.start.handle(), c.count.handle())
                                : __conCall(result.handle(), "substr", 2, c.text->handle(),
                                            c.start.handle());
        EXPECT_EQ(0, status) << c.expected;
        EXPECT_EQ(c.expected, result.text()) << c.start.text() << ", " << c.count.text();
    }

    // BIN2U reads up to four bytes, lowest first: 01 02 is 1 + 2 * 256 = 513. Missing bytes count
    // as zero and a fifth is ignored. From 2^31 on the value no longer fits a signed long, so it
    // comes back as a floating number, seen in the ".0".
    struct Bin2uCase {
        std::string bytes;
        const char* expected;
    } bin2u[] = {
        {std::string("\x01\x02\0\0", 4), "513"},
        {"\x01\x02", "513"},
        {"", "0"},
        {std::string("\x01\0\0\0\x05", 5), "1"},
        {"\xFF\xFF\xFF\x7F", "2147483647"},
        {std::string("\0\0\0\x80", 4), "2147483648.0"},
        {"\xFF\xFF\xFF\xFF", "4294967295.0"},
    };
    for (const Bin2uCase& c : bin2u) {
        Value text = Value::str(c.bytes);
        Value result;
        EXPECT_EQ(0, __conCall(result.handle(), "BIN2U", 1, text.handle()));
        EXPECT_EQ(c.expected, result.text()) << text.text();
    }
}

TEST_F(Standin, EvalCallsTheBlockWithItsArguments) {
    xh::Function sum([](XppParamList list) {
        long total = 0;
        // Parameter 0 of __partype gives the count, so the block adds up however many arguments it
        // was given.
        for (int i = 1; i <= __partype(list, 0); ++i)
            total += __parnl(list, i);
        __retnl(list, total);
    });
    Value block = sum.block();
    Value one = Value::num(1), two = Value::num(2);
    Value result;
    // Three arguments go to EVAL but the block sees two: the first is the block itself, and 1 + 2
    // gives 3.
    EXPECT_EQ(0, __conCall(result.handle(), "EVAL", 3, block.handle(), one.handle(), two.handle()));
    EXPECT_EQ("3", result.text());
    EXPECT_EQ(0, __conCall(result.handle(), "Eval", 1, block.handle()));
    EXPECT_EQ("0", result.text());

    // A block that evaluates another block.
    xh::Function outer([&](XppParamList list) {
        ContainerHandle inner = __conNew(0);
        // EVAL runs inside a block that EVAL started. The lambda captures block and one by
        // reference, so both have to outlive the call.
        __conCall(inner, "EVAL", 2, block.handle(), one.handle());
        __conReturn(list, inner);
        __conRelease(inner);
    });
    Value outerBlock = outer.block();
    EXPECT_EQ(0, __conCall(result.handle(), "EVAL", 1, outerBlock.handle()));
    EXPECT_EQ("1", result.text());

    // A block that hands back nothing gives NIL.
    xh::Function silent([](XppParamList) {});
    // The result container still holds "1" from the call before, so NIL shows that it was reset.
    Value silentBlock = silent.block();
    EXPECT_EQ(0, __conCall(result.handle(), "EVAL", 1, silentBlock.handle()));
    EXPECT_EQ("NIL", result.text());
}

TEST_F(Standin, WrongArgumentTypesRaiseRuntimeErrors) {
    Value text = Value::str("abc"), five = Value::num(5), one = Value::num(1), nil;
    struct Case {
        const char* name;
        std::vector<ContainerHandle> args;
        const char* error;
    } cases[] = {
        {"SUBSTR", {five.handle(), one.handle()}, "BASE/1110 Argument error: SUBSTR"},
        {"SUBSTR", {text.handle()}, "BASE/1110 Argument error: SUBSTR"},
        {"SUBSTR", {text.handle(), text.handle()}, "BASE/1110 Argument error: SUBSTR"},
        {"SUBSTR",
         {text.handle(), one.handle(), text.handle()},
         "BASE/1110 Argument error: SUBSTR"},
        {"BIN2U", {five.handle()}, "BASE/1099 Argument error: BIN2U"},
        {"BIN2U", {}, "BASE/1099 Argument error: BIN2U"},
        {"EVAL", {five.handle(), one.handle()}, "BASE/1004 No exported method: EVAL"},
        {"EVAL", {nil.handle()}, "BASE/1004 No exported method: EVAL"},
    };
    for (const Case& c : cases) {
        // The 99 has to give way to NIL, so a caller cannot take an old value for the result of a
        // failed call.
        Value result = Value::num(99);
        long errors = xh::counts().errors;
        // Three handles are passed whatever the row holds, with 0 in the unused places; count
        // tells the runtime how many of them are arguments.
        ContainerHandle a = c.args.size() > 0 ? c.args[0] : 0;
        ContainerHandle b = c.args.size() > 1 ? c.args[1] : 0;
        ContainerHandle d = c.args.size() > 2 ? c.args[2] : 0;
        int count = static_cast<int>(c.args.size());
        EXPECT_NE(0, __conCall(result.handle(), c.name, count, a, b, d)) << c.error;
        EXPECT_EQ(errors + 1, xh::counts().errors) << c.error;
        EXPECT_EQ(c.error, xh::lastError());
        EXPECT_EQ("NIL", result.text()) << c.error;
    }
    xhClearFaults();
    // xhClearFaults also wipes the last error and the error count, not just the faults.
    EXPECT_EQ("", xh::lastError());
    EXPECT_EQ(0, xh::counts().errors);
}

// A library's registration as it lays it out: five words and a table of
// {name, function} pairs.
long __cdecl firstCallback() {
    return 7;
}
// 9 against the 7 of firstCallback, so swapped record words would show in the results.
long __cdecl secondCallback() {
    return 9;
}
void __cdecl answer(XppParamList list) {
    __retnl(list, 42);
}
// Hands its first parameter back: the copy obtained from __conParam is returned and then released
// here.
void __cdecl echo(XppParamList list) {
    ContainerHandle h = __conParam(list, 1, nullptr);
    __conReturn(list, h);
    __conRelease(h);
}

// Everything the record refers to lives inside this object, so it must not be copied or moved
// between construction and registration.
struct FakeLibrary {
    char answerName[8] = "ANSWER";
    char echoName[8] = "ECHO";
    std::uint32_t table[4];
    std::uint32_t record[5];
    FakeLibrary() {
        auto word = [](const void* p) { return static_cast<std::uint32_t>(std::uintptr_t(p)); };
        table[0] = word(answerName);
        table[1] = word(reinterpret_cast<void*>(&answer));
        table[2] = word(echoName);
        table[3] = word(reinterpret_cast<void*>(&echo));
        // Word 0 is the table's address and word 1 its number of pairs; words 3 and 4 are the
        // callbacks for registering and unregistering.
        record[0] = word(table);
        record[1] = 2;
        record[2] = 0;
        record[3] = word(reinterpret_cast<void*>(&firstCallback));
        record[4] = word(reinterpret_cast<void*>(&secondCallback));
    }
};

struct HookSeen {
    void* instance = nullptr;
    int calls = 0;
    // -1 is neither active nor inactive, so it shows that the hook was not called.
    int activeDuringHook = -1;
};

TEST_F(Standin, RegistrationReadsTheRecordAndTable) {
    FakeLibrary lib;
    void* instance = &lib;
    int before = xhRegistrationCount();
    ASSERT_EQ(1, __conRegisterDll(instance, lib.record));
    // Changes the name in the library after registering; the checks and calls below must still
    // find "ANSWER".
    std::strcpy(lib.answerName, "XXXXXX"); // the runtime keeps its own copy
    ASSERT_EQ(before + 1, xhRegistrationCount());

    XhRegistration r{};
    // Uses the count taken beforehand as an index, which works because entries are added at the
    // end and keep their place after they are ended.
    ASSERT_EQ(0, xhGetRegistration(before, &r));
    EXPECT_EQ(instance, r.instance);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lib.record[i], r.record[i]) << "word " << i;
    ASSERT_EQ(2u, r.entries);
    EXPECT_STREQ("ANSWER", r.names[0]);
    EXPECT_STREQ("ECHO", r.names[1]);
    EXPECT_EQ(reinterpret_cast<void*>(&answer), r.functions[0]);
    EXPECT_EQ(reinterpret_cast<void*>(&echo), r.functions[1]);
    EXPECT_EQ(7, r.firstCallbackResult);
    // Not run yet: -1 stands until __conUnRegisterDll runs the callback, and then it becomes 9.
    EXPECT_EQ(-1, r.secondCallbackResult);
    EXPECT_EQ(1, r.active);

    xh::Call call;
    EXPECT_EQ("42", csxtest::call(call, "answer").text());
    xh::Call echoing;
    echoing.arg(Value::str("hi"));
    EXPECT_EQ("\"hi\"", csxtest::call(echoing, "Echo").text());

    static HookSeen seen;
    seen = HookSeen();
    xhSetUnregisterHook(
        [](void* inst, void* context) {
            auto* s = static_cast<HookSeen*>(context);
            s->instance = inst;
            ++s->calls;
            XhRegistration now{};
            xhGetRegistration(xhRegistrationCount() - 1, &now);
            s->activeDuringHook = now.active;
        },
        &seen);
    // The hook has to see the registration active, the flag is down when this returns, and the
    // functions can no longer be called by name.
    __conUnRegisterDll(instance);
    xhSetUnregisterHook(nullptr, nullptr);
    EXPECT_EQ(instance, seen.instance);
    EXPECT_EQ(1, seen.calls);
    EXPECT_EQ(1, seen.activeDuringHook);
    ASSERT_EQ(0, xhGetRegistration(before, &r));
    EXPECT_EQ(9, r.secondCallbackResult);
    EXPECT_EQ(0, r.active);
    call.run("ANSWER");
    EXPECT_NE(0, call.status());

    __conUnRegisterDll(instance);
    EXPECT_EQ(1, xh::counts().faults);
    // Only the start of the message is compared, because the instance address after it differs
    // from run to run.
    EXPECT_EQ(0u, lastFault().find("__conUnRegisterDll: instance "));
    xhClearFaults();
}

TEST_F(Standin, RegistrationCanBeMadeToFail) {
    static int firstCalls;
    firstCalls = 0;
    FakeLibrary lib;
    lib.record[3] = static_cast<std::uint32_t>(
        std::uintptr_t(reinterpret_cast<void*>(+[]() -> long { return ++firstCalls; })));
    int before = xhRegistrationCount();
    // Arms one failure for the next registration. The library's callback must not run for a
    // registration that did not happen.
    xhFailNext(XH_FAIL_REGISTERDLL);
    EXPECT_EQ(0, __conRegisterDll(&lib, lib.record));
    EXPECT_EQ(before, xhRegistrationCount());
    EXPECT_EQ(0, firstCalls);
    xh::Call call;
    call.run("ANSWER");
    EXPECT_NE(0, call.status());

    // The failure is spent: the next registration goes through.
    EXPECT_EQ(1, __conRegisterDll(&lib, lib.record));
    EXPECT_EQ(1, firstCalls);
    __conUnRegisterDll(&lib);
    xhClearFaults();
}

} // namespace

// A DLL function as a program binds it; the test program itself exports it.
extern "C" __declspec(dllexport) void __cdecl StandinBoundAnswer(XppParamList list) {
    __retnl(list, 7);
}

namespace {

TEST_F(Standin, BoundDllFunctionsLiveAsLongAsTheirModule) {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    // Binding is given the program's file name without its folder, taken from after the last
    // backslash.
    const char* exe = std::strrchr(path, '\\') ? std::strrchr(path, '\\') + 1 : path;
    // A missing module and a missing export both fail, with a non-zero result, before the binding
    // that succeeds.
    EXPECT_NE(0, xhBindDllFunction("no_such_module.dll", "StandinBoundAnswer"));
    EXPECT_NE(0, xhBindDllFunction(exe, "NoSuchExport"));
    ASSERT_EQ(0, xhBindDllFunction(exe, "StandinBoundAnswer"));
    xh::Call call;
    EXPECT_EQ("7", csxtest::call(call, "STANDINBOUNDANSWER").text());
    xhUnbindDll(exe);
    call.run("StandinBoundAnswer");
    EXPECT_NE(0, call.status());

    // The module's registrations ending ends its bindings too.
    ASSERT_EQ(0, xhBindDllFunction(exe, "StandinBoundAnswer"));
    FakeLibrary lib;
    void* instance = GetModuleHandleA(nullptr);
    ASSERT_EQ(1, __conRegisterDll(instance, lib.record));
    // The registration and the binding belong to one module, so ending the registration alone must
    // make the bound name unknown.
    __conUnRegisterDll(instance);
    call.run("StandinBoundAnswer");
    EXPECT_NE(0, call.status());
    xhClearFaults();
}

TEST_F(Standin, FailNextFailsExactlyOneCall) {
    xhFailNext(XH_FAIL_MOMALLOC);
    EXPECT_EQ(0ul, __momAlloc(4));
    MomHandle m = __momAlloc(4);
    EXPECT_NE(0ul, m);
    __momFree(m);

    long locksBefore = xh::counts().stringLocks;
    Value s = Value::str("abc");
    // Both kinds of lock go through the same steps: an armed failure, then a normal lock that has
    // to succeed.
    for (int op : {XH_FAIL_RLOCKC, XH_FAIL_WLOCKC}) {
        auto lockC = op == XH_FAIL_RLOCKC ? &__conRLockC : &__conWLockC;
        char* bytes = reinterpret_cast<char*>(1);
        unsigned long length = 0;
        xhFailNext(op);
        EXPECT_NE(0, lockC(s.handle(), &bytes, &length)) << op;
        EXPECT_EQ(nullptr, bytes);
        // A failed lock is not counted, so it needs no unlock.
        EXPECT_EQ(locksBefore, xh::counts().stringLocks);
        ASSERT_EQ(0, lockC(s.handle(), &bytes, &length)) << op;
        EXPECT_EQ(0, std::memcmp(bytes, "abc", 3));
        // Brings the number of open locks back to locksBefore, which the next round compares with.
        __conUnlockC(s.handle());
    }

    Value kept = Value::num(7);
    xhFailNext(XH_FAIL_PUTCL);
    // The failed put returns 0 and leaves the 7 in place; the same call repeated then succeeds and
    // returns the container's own handle.
    EXPECT_EQ(0ul, __conPutCL(kept.handle(), "abc", 3));
    EXPECT_EQ("7", kept.text()) << "a string not made leaves the container as it was";
    EXPECT_EQ(kept.handle(), __conPutCL(kept.handle(), "abc", 3));
    EXPECT_EQ("\"abc\"", kept.text());
}

TEST_F(Standin, FailLaterLetsSomeCallsThroughFirst) {
    // Lets two allocations pass and fails the third; the fourth works again, so the setting is
    // used up by that one failure.
    xhFailLater(XH_FAIL_MOMALLOC, 2);
    MomHandle first = __momAlloc(4), second = __momAlloc(4);
    EXPECT_NE(0ul, first);
    EXPECT_NE(0ul, second);
    EXPECT_EQ(0ul, __momAlloc(4)) << "the third call fails";
    MomHandle fourth = __momAlloc(4);
    EXPECT_NE(0ul, fourth) << "and only that one";
    for (MomHandle m : {first, second, fourth})
        __momFree(m);
}

TEST_F(Standin, CallsCountsRuntimeInterfaceCallsOnly) {
    long before = xh::counts().calls;
    ContainerHandle h = __conPutNL(0, 1);
    long n;
    __conGetNL(h, &n);
    // The xh functions are the test's side of the runtime and are left out of the count: of the
    // five calls here, the put, the read and the release make 3.
    xhDescribe(h, nullptr, 0);
    xhGetCounts(nullptr);
    __conRelease(h);
    EXPECT_EQ(before + 3, xh::counts().calls);

    // A call through the runtime counts once, plus what the callee calls.
    xh::Function nothing("NOTHING", [](XppParamList list) { __ret(list); });
    before = xh::counts().calls;
    __conCall(0, "NOTHING", 0);
    // One for __conCall and one for the __ret inside the function.
    EXPECT_EQ(before + 2, xh::counts().calls);
}

// A trace names the interface calls of its own thread only, in order.
TEST_F(Standin, TraceNamesThisThreadsCallsInOrder) {
    xh::Function nothing("NOTHING", [](XppParamList list) { __ret(list); });
    std::string names = xh::traced([] {
        ContainerHandle h = __conPutNL(0, 1);
        // The other thread has finished before the trace goes on, yet its __conNew and
        // __conRelease must not appear in it.
        std::thread([] { __conRelease(__conNew(0)); }).join();
        xhDescribe(h, nullptr, 0);
        __conCall(0, "NOTHING", 0);
        __conRelease(h);
    });
    EXPECT_EQ("__conPutNL __conCall __ret __conRelease", names);
    // Four names were recorded, at 0 to 3, so index 4 gives null.
    EXPECT_EQ(nullptr, xhTraceName(4));
    EXPECT_EQ("", xh::traced([] {}));
}

// A trace with arguments names handles by role, in the order met, and a
// floating numeric that holds a handle as that handle.
TEST_F(Standin, TraceCallsNameHandlesByRole) {
    std::string calls = xh::tracedCalls([] {
        ContainerHandle a = __conPutNL(0, -5);
        ContainerHandle b = __conPutC(0, "x\"#");
        MomHandle m = __momAlloc(4);
        // Stores the block's handle as a number. Handles start above 2^31, so as a long it is
        // negative, and the trace must still recognise it as m1.
        __conPutND(a, static_cast<double>(static_cast<long>(m)));
        __conPutND(b, 2.5);
        unsigned long size = 0;
        __conSizeC(b, &size);
        // a holds a number, so the read fails with 0. The trace leaves out the 0 that ends the
        // index list.
        __conArrayGet(a, 0, 1, 2, 0);
        __momFree(m);
        __conRelease(b);
        __conRelease(a);
    });
    // Containers are h1 and h2 and the block is m1, so the text is the same in each run although
    // the handles differ. An address to be filled is shown as *, and quotes and # inside strings
    // are escaped.
    EXPECT_EQ("__conPutNL(0,-5)=h1 __conPutC(0,\"x\\x22\\x23\")=h2 __momAlloc(4)=m1 "
              "__conPutND(h1,m1)=h1 __conPutND(h2,2.5)=h2 __conSizeC(h2,*) "
              "__conArrayGet(h1,0,1,2)=0 __momFree(m1) __conRelease(h2) __conRelease(h1)",
              calls);
}

// Many threads, none started by the runtime, calling in at once.
TEST_F(Standin, ThreadsCallInAtOnce) {
    xh::Function twice("TWICE", [](XppParamList list) { __retnl(list, 2 * __parnl(list, 1)); });
    std::atomic<int> wrong{0};
    auto work = [&](long seed) {
        for (long i = 0; i < 300; ++i) {
            // Each round makes and releases its own containers, so what the threads share is the
            // runtime itself and not a value.
            ContainerHandle arg = __conPutNL(0, seed + i);
            ContainerHandle result = __conNew(0);
            long got = 0;
            // A failed call, a failed read and a wrong number all count as one error, gathered in
            // an atomic because the threads write to it together.
            if (__conCall(result, "twice", 1, arg) != 0 || __conGetNL(result, &got) != 0 ||
                got != 2 * (seed + i))
                ++wrong;
            __conRelease(arg);
            __conRelease(result);
        }
    };
    std::vector<std::thread> threads;
    for (long t = 0; t < 8; ++t)
        threads.emplace_back(work, t * 1000);
    // A bare Win32 thread too.
    struct Start {
        // CreateThread takes a plain function pointer, so the capturing lambda travels as its
        // address and is called through it. The lambda must stay alive until the wait below has
        // ended.
        static DWORD WINAPI run(LPVOID p) {
            (*static_cast<decltype(work)*>(p))(100000);
            return 0;
        }
    };
    HANDLE bare = CreateThread(nullptr, 0, &Start::run, &work, 0, nullptr);
    ASSERT_NE(nullptr, bare);
    for (std::thread& t : threads)
        t.join();
    // The counter is read once all the threads have finished, the bare one included.
    WaitForSingleObject(bare, INFINITE);
    CloseHandle(bare);
    EXPECT_EQ(0, wrong.load());
}

// A callee that waits for another thread that calls the runtime: the
// runtime holds no lock of its own across the call.
TEST_F(Standin, CalleeMayWaitForAnotherThreadUsingTheRuntime) {
    xh::Function inner("INNER", [](XppParamList list) { __retnl(list, 5); });
    xh::Function outer("OUTER", [](XppParamList list) {
        long got = 0;
        std::thread other([&] {
            ContainerHandle result = __conNew(0);
            __conCall(result, "INNER", 0);
            __conGetNL(result, &got);
            __conRelease(result);
        });
        // If the runtime held a lock during OUTER, the call to INNER would wait for it and this
        // join would not return. Joining also makes got ready to read: 5, and 6 with the addition.
        other.join();
        __retnl(list, got + 1);
    });
    Value result;
    EXPECT_EQ(0, __conCall(result.handle(), "OUTER", 0));
    EXPECT_EQ("6", result.text());
}

} // namespace
