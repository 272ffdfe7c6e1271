// Parameters and results: by value and by reference, the readers' neutral
// values for other types, and the results each call handed back.
#include <cstring>
#include <string>

#include "standin.h"

namespace {

using csxtest::Standin;
using xh::Value;

// The callback captures nothing, so what it sees comes out through static variables, checked once
// run has returned. Parameter 1 goes by reference and parameter 2 by value.
TEST_F(Standin, ParametersByValueAndByReference) {
    Value variable = Value::num(7);
    Value byValue = Value::str("abcdef");
    static ContainerHandle seenRef, seenValue;
    static int refFlag, valueFlag;
    xh::Call call;
    call.ref(variable).arg(byValue);
    call.run([](XppParamList list) {
        // Index 0 asks for the number of parameters; an index past the end gives type 0 and, from
        // __conParam, a zero handle.
        EXPECT_EQ(2, __partype(list, 0));
        EXPECT_EQ(int(XPP_NUMERIC), __partype(list, 1));
        EXPECT_EQ(int(XPP_CHARACTER), __partype(list, 2));
        EXPECT_EQ(0, __partype(list, 3));
        EXPECT_EQ(0ul, __conParam(list, 0, nullptr));
        EXPECT_EQ(0ul, __conParam(list, 3, nullptr));
        seenRef = __conParam(list, 1, &refFlag);
        seenValue = __conParam(list, 2, &valueFlag);
        __conPutNL(seenRef, 42);   // writes through to the variable
        __conPutC(seenValue, "x"); // a copy: the caller's value stays
        __conRelease(seenRef);     // the library must not end the variable
        __conRelease(seenValue);
        __ret(list);
    });
    // The by-reference parameter is the variable's own container, so 42 replaces its 7. The
    // by-value parameter has a handle of its own, so "x" stays away from "abcdef".
    EXPECT_EQ(variable.handle(), seenRef);
    EXPECT_NE(byValue.handle(), seenValue);
    EXPECT_NE(0, refFlag);
    EXPECT_EQ(0, valueFlag);
    EXPECT_EQ(42, variable.nl());
    EXPECT_EQ("abcdef", byValue.bytes());
    // The release of the by-reference handle goes on record instead of ending the variable. The
    // by-value release is not entered, so index 1 gives 0.
    ASSERT_EQ(1, xhByRefReleaseCount());
    EXPECT_EQ(variable.handle(), xhByRefRelease(0));
    EXPECT_EQ(0ul, xhByRefRelease(1));
}

TEST_F(Standin, ParameterReadersGiveNeutralValuesForOtherTypes) {
    static unsigned long copied[4];
    static char buffers[4][8];
    xh::Call call;
    // The explicit length 9 keeps the zero byte inside the string; built from the literal alone it
    // would end at "ab".
    call.arg(Value::str(std::string("ab\0cdefgh", 9))).arg(Value::num(5)).arg(Value::real(2.5));
    call.run([](XppParamList list) {
        std::memset(buffers, '#', sizeof buffers);
        // The limit leaves out the terminator: a, b, 0 and c are copied, a zero byte follows and 4
        // comes back, so a buffer needs limit + 1 bytes.
        copied[0] = __parc(buffers[0], 4, list, 1); // cut to 4 and a zero byte
        copied[1] = __parc(buffers[1], 7, list, 2); // not character: buffer untouched
        copied[2] = __parc(buffers[2], 7, list, 9); // missing
        EXPECT_EQ(0, __parnl(list, 1));
        EXPECT_EQ(0.0, __parnd(list, 1));
        EXPECT_EQ(5.0, __parnd(list, 2));
        // 2.5 loses its fraction.
        EXPECT_EQ(2, __parnl(list, 3));
        EXPECT_EQ(0, __parnl(list, 4));
        __ret(list);
    });
    EXPECT_EQ(4u, copied[0]);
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
             // Both results count, and the later one is the value handed back.
             __retnl(l, 1);
             __retnl(l, 2);
         },
         2, "2"},
        {[](XppParamList l) {
             ContainerHandle h = __conPutC(0, "r");
             __conReturn(l, h);
             __conRelease(h);
         },
         1, "\"r\""},
    };
    // One Call runs all the rows, so a count carried over from an earlier row would show.
    xh::Call call;
    for (const Case& c : cases) {
        Value result = call.run(c.op);
        EXPECT_EQ(c.results, call.results()) << c.text;
        EXPECT_EQ(c.text, result.text());
    }
}

} // namespace
