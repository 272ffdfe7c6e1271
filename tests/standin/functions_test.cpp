// Calling functions by name: copies in and out of __conCall, unknown names,
// the built-in functions, code blocks, and the errors wrong arguments raise.
#include <string>
#include <vector>

#include "standin.h"
#include "support/calls.h"

namespace {

using csxtest::Standin;
using xh::Value;

// Twice reads its parameter, overwrites it with -1 and returns double the number it read. OUTER
// takes the same number and gets its answer by calling Twice. Both routes therefore turn 21 into
// 42. The spellings differ on purpose ("Twice" is called as "TWICE" and "twice", "OUTER" as
// "outer"), so the lookup must ignore case.
TEST_F(Standin, ConCallPassesCopiesAndCopiesTheResultBack) {
    xh::Function twice("Twice", [](XppParamList list) {
        ContainerHandle h = __conParam(list, 1, nullptr);
        long n = 0;
        __conGetNL(h, &n);
        __conPutNL(h, -1); // the callee's copy only
        __conRelease(h);
        __retnl(list, 2 * n);
    });
    // Re-entrant: one host function calls another through the runtime.
    xh::Function outer("OUTER", [](XppParamList list) {
        ContainerHandle arg = __conParam(list, 1, nullptr);
        ContainerHandle result = __conNew(0);
        __conCall(result, "twice", 1, arg);
        // The value has to be handed over before the release, because __conReturn reads it through
        // this handle. The function frees both handles itself: the container it made and the one
        // __conParam gave it.
        __conReturn(list, result);
        __conRelease(result);
        __conRelease(arg);
    });
    Value n = Value::num(21);
    Value result;
    EXPECT_EQ(0, __conCall(result.handle(), "TWICE", 1, n.handle()));
    EXPECT_EQ("42", result.text());
    // This is the check on the -1 that Twice stored. If the parameter were the caller's own
    // container, n would read -1 here and the call through OUTER would give -2.
    EXPECT_EQ(21, n.nl());
    EXPECT_EQ(0, __conCall(result.handle(), "outer", 1, n.handle()));
    EXPECT_EQ("42", result.text());
    // A result handle of 0 means the caller wants no value back; the call still succeeds.
    EXPECT_EQ(0, __conCall(0, "Twice", 1, n.handle()));

    // A missing argument handle stands for NIL.
    xh::Function type("TYPEOF", [](XppParamList list) { __retnl(list, __partype(list, 1)); });
    EXPECT_EQ(0, __conCall(result.handle(), "TYPEOF", 1, 0ul));
    EXPECT_EQ("0", result.text());
}

TEST_F(Standin, UnknownNamesAreRuntimeErrors) {
    // Starts as 1, so that NIL further down proves the failed call overwrote the result rather
    // than leaving it alone.
    Value result = Value::num(1);
    long errors = xh::counts().errors;
    EXPECT_NE(0, __conCall(result.handle(), "NoSuchFunction", 0));
    EXPECT_EQ(errors + 1, xh::counts().errors);
    EXPECT_EQ("BASE/1001 Undefined function: NoSuchFunction", xh::lastError());
    EXPECT_EQ("NIL", result.text());
    // Starts as -1, so that the 0 expected below must have been written by xhGetRecordCounts.
    long functionErrors = -1;
    xhGetRecordCounts(nullptr, &functionErrors);
    EXPECT_EQ(0, functionErrors) << "a call not made is no error of a function";

    xh::Call call;
    Value got = call.run("NOSUCHFUNCTION");
    EXPECT_NE(0, call.status());
    EXPECT_EQ(0, call.results());

    // Registration ends with the Function object; registering again replaces.
    {
        xh::Function first("ONCE", [](XppParamList l) { __retnl(l, 1); });
        // Both objects are alive here and their names differ in case alone, so the second takes
        // over the entry and the call answers 2, not 1.
        xh::Function second("once", [](XppParamList l) { __retnl(l, 2); });
        EXPECT_EQ("2", csxtest::callWithOneResult(call, "Once").text());
    }
    // Both objects are gone by now, destroyed in reverse order. Neither the end of the second nor
    // that of the first may leave the name callable.
    EXPECT_NE(0, __conCall(result.handle(), "ONCE", 0));
    xhClearFaults();
}

TEST_F(Standin, BuiltinsBehaveAsXbase) {
    Value abcdef = Value::str("abcdef");
    // The explicit length 3 keeps the zero byte and the b; built from the bare literal, the string
    // would end after the a.
    Value zeroes = Value::str(std::string("a\0b", 3));
    auto num = [](long n) { return Value::num(n); };
    struct SubstrCase {
        const Value* text;
        Value start;
        Value count;
        // Tells a count that is left out, a call with two arguments, from one passed as NIL, a
        // call with three. Both mean the rest of the string.
        bool hasCount;
        const char* expected;
    };
    // Each case keeps a pointer to its text, so abcdef and zeroes must outlive this vector.
    std::vector<SubstrCase> substr;
    auto sub = [&](const Value* t, Value s, const char* want) {
        substr.push_back({t, std::move(s), Value(), false, want});
    };
    auto subn = [&](const Value* t, Value s, Value n, const char* want) {
        substr.push_back({t, std::move(s), std::move(n), true, want});
    };
    subn(&abcdef, num(2), num(3), "\"bcd\"");
    // A start of 0 counts as 1.
    subn(&abcdef, num(0), num(2), "\"ab\"");
    sub(&abcdef, num(-2), "\"ef\"");
    subn(&abcdef, num(-2), num(1), "\"e\"");
    // A start further back than the string is long is moved to the first character and the count
    // stays whole: -10 with count 2 gives "ab".
    subn(&abcdef, num(-10), num(2), "\"ab\"");
    sub(&abcdef, num(6), "\"f\"");
    sub(&abcdef, num(7), "\"\"");
    // Far beyond the range of a long, yet expected to act like any other start past the end.
    sub(&abcdef, Value::real(1e300), "\"\"");
    subn(&abcdef, num(3), Value(), "\"cdef\"");
    subn(&abcdef, num(3), num(0), "\"\"");
    subn(&abcdef, num(3), num(-1), "\"\"");
    subn(&abcdef, num(5), num(10), "\"ef\"");
    // Fractions are cut off, not rounded: 2.9 and 1.9 become 2 and 1, giving "b". Rounding would
    // make them 3 and 2, giving "cd".
    subn(&abcdef, Value::real(2.9), Value::real(1.9), "\"b\"");
    subn(&zeroes, num(2), num(1), "\"\\x00\"");
    for (const SubstrCase& c : substr) {
        Value result;
        int status = c.hasCount ? __conCall(result.handle(), "SUBSTR", 3, c.text->handle(),
                                            c.start.handle(), c.count.handle())
                                : __conCall(result.handle(), "substr", 2, c.text->handle(),
                                            c.start.handle());
        EXPECT_EQ(0, status) << c.expected;
        EXPECT_EQ(c.expected, result.text()) << c.start.text() << ", " << c.count.text();
    }

    // The bytes are read lowest first, so 01 02 gives 1 + 2 * 256 = 513. A string shorter than
    // four bytes reads as if filled up with zeros, and a fifth byte is ignored. Results above
    // 2147483647 come back as floating numerics, hence the ".0" in their text.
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
    // Has no name, so it is reached through its block. EVAL takes the block as its own first
    // argument and passes on the rest: three arguments give the block two, 1 + 2 = 3, and the
    // block alone gives it none, so the total stays 0.
    xh::Function sum([](XppParamList list) {
        long total = 0;
        for (int i = 1; i <= __partype(list, 0); ++i)
            total += __parnl(list, i);
        __retnl(list, total);
    });
    Value block = sum.block();
    Value one = Value::num(1), two = Value::num(2);
    Value result;
    EXPECT_EQ(0, __conCall(result.handle(), "EVAL", 3, block.handle(), one.handle(), two.handle()));
    EXPECT_EQ("3", result.text());
    EXPECT_EQ(0, __conCall(result.handle(), "Eval", 1, block.handle()));
    EXPECT_EQ("0", result.text());

    // A block that evaluates another block.
    xh::Function outer([&](XppParamList list) {
        ContainerHandle inner = __conNew(0);
        __conCall(inner, "EVAL", 2, block.handle(), one.handle());
        __conReturn(list, inner);
        __conRelease(inner);
    });
    Value outerBlock = outer.block();
    EXPECT_EQ(0, __conCall(result.handle(), "EVAL", 1, outerBlock.handle()));
    EXPECT_EQ("1", result.text());

    // A block that hands back nothing gives NIL.
    xh::Function silent([](XppParamList) {});
    Value silentBlock = silent.block();
    // The result still holds 1 from the call before, so NIL shows it was replaced.
    EXPECT_EQ(0, __conCall(result.handle(), "EVAL", 1, silentBlock.handle()));
    EXPECT_EQ("NIL", result.text());
}

TEST_F(Standin, WrongArgumentTypesRaiseRuntimeErrors) {
    Value text = Value::str("abc"), five = Value::num(5), one = Value::num(1), nil;
    struct Case {
        const char* name;
        // These are bare handles, so the values declared above must live as long as the cases.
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
        Value result = Value::num(99);
        // Errors add up from case to case, so each one is measured against the count just before
        // it.
        long errors = xh::counts().errors;
        ContainerHandle a = c.args.size() > 0 ? c.args[0] : 0;
        ContainerHandle b = c.args.size() > 1 ? c.args[1] : 0;
        ContainerHandle d = c.args.size() > 2 ? c.args[2] : 0;
        // The count decides how many arguments are passed; the zeros filled in above for missing
        // ones lie beyond it.
        int count = static_cast<int>(c.args.size());
        EXPECT_NE(0, __conCall(result.handle(), c.name, count, a, b, d)) << c.error;
        EXPECT_EQ(errors + 1, xh::counts().errors) << c.error;
        EXPECT_EQ(c.error, xh::lastError());
        EXPECT_EQ("NIL", result.text()) << c.error;
        long faults = -1, functionErrors = -1;
        xhGetRecordCounts(&faults, &functionErrors);
        EXPECT_EQ(0, faults) << c.error;
        // Equal to the total count, because each error so far was raised inside a function that
        // was found. An unknown name, by contrast, adds to the total alone.
        EXPECT_EQ(errors + 1, functionErrors) << c.error;
        char text[64];
        xhLastFunctionError(text, sizeof text);
        EXPECT_STREQ(c.error, text);
    }
    xhClearFaults();
    EXPECT_EQ("", xh::lastError());
    EXPECT_EQ(0, xh::counts().errors);
    long functionErrors = -1;
    xhGetRecordCounts(nullptr, &functionErrors);
    EXPECT_EQ(0, functionErrors);
}

} // namespace
