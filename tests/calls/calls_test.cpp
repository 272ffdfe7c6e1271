// The runtime calls each operation makes, by name and in order, on each of
// its paths: exactly the steps of its algorithm, and nothing else. The
// expected sequences are put together from named steps, so each call in them
// can be traced back to the step that needs it.
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>

#include "support/library.h"
#include "support/runtime_test.h"

namespace {

using xh::Value;

// Steps joined into one sequence of call names.
std::string seq(std::initializer_list<std::string> steps) {
    std::string all;
    for (const std::string& step : steps)
        if (!step.empty())
            all += (all.empty() ? "" : " ") + step;
    return all;
}

// Copies a step n times.
std::string times(int n, const std::string& step) {
    std::string all;
    for (int i = 0; i < n; ++i)
        all = seq({all, step});
    return all;
}

// --- steps shared by the structure operations

// Parameter 1 taken and its type tested.
const std::string DESCRIPTOR = "__conParam __partype";
// One element read as a number: taken, read, released.
const std::string READ_NUMBER = "__conArrayGet __conGetNL __conRelease";
// CSSTRUCT's room test: the row count, the row counter, the next row's
// element count (it must have all three) and flags (it must be empty).
const std::string ROOM = seq({"__conSizeA", READ_NUMBER, "__conSizeA", READ_NUMBER});
// The image grown and the member's bytes copied in.
const std::string APPEND = "__conSizeC __conResizeC __conWLockC __conUnlockC";
// The row counter, known from the room test, put back moved by one.
const std::string MOVE_COUNTER = "__conPutNL __conArrayPut __conRelease";
// Flags and length as integers, the holder as a floating numeric.
const std::string FILL_ROW = "__conPutNL __conArrayPut __conRelease __conPutNL __conArrayPut "
                             "__conRelease __conPutND __conArrayPut __conRelease";
// Image stored back, counter raised, row filled.
const std::string RECORD = seq({APPEND, "__conArrayPut", MOVE_COUNTER, FILL_ROW});
// CSEXTRACT's test for a full descriptor whose row counter names a member row.
const std::string FULL = seq({"__conSizeA", READ_NUMBER, READ_NUMBER});
// The member row: flags, length, holder.
const std::string READ_ROW =
    seq({READ_NUMBER, READ_NUMBER, "__conArrayGet __conGetND __conRelease"});
// The result handed back and released.
const std::string RETURN = "__conReturn __conRelease";

// CSSTRUCT up to the member's bytes: the descriptor, nLength (as given), the
// value, its type, the image, the room test.
std::string addUpTo(const std::string& length) {
    return seq({DESCRIPTOR, length, "__conParam __conType __conArrayGet", ROOM});
}
const std::string NO_LENGTH = "__conParam";
const std::string A_LENGTH = "__conParam __conGetNL __conRelease";
// Image, value and descriptor released; a variable by reference is not.
const std::string ADDED = "__conRelease __conRelease __conRelease __retl";
const std::string ADDED_REF = "__conRelease __conRelease __retl";

// The calls one call of the operation makes; it must hand back one result.
std::string callsOf(xh::Call& call, const char* name) {
    // The result is kept past the trace: its release is the test's, not the operation's.
    std::optional<Value> result;
    std::string calls = xh::traced([&] { result.emplace(call.run(name)); });
    EXPECT_EQ(0, call.status()) << name << " is not callable";
    EXPECT_EQ(1, call.results()) << name << " must hand back exactly one result";
    return calls;
}

Value init(long members) {
    xh::Call c;
    c.arg(Value::num(members));
    return csxtest::call(c, "CSINIT");
}

// The value as the call's next argument, by value or by reference.
void pass(xh::Call& c, const Value& value, bool byRef) {
    if (byRef)
        c.ref(value);
    else
        c.arg(value);
}

void add(const Value& descriptor, const Value& value, bool byRef = false) {
    xh::Call c;
    c.arg(descriptor);
    pass(c, value, byRef);
    EXPECT_EQ(".T.", csxtest::call(c, "CSSTRUCT").text());
}

void extract(const Value& descriptor) {
    xh::Call c;
    c.arg(descriptor);
    csxtest::call(c, "CSEXTRACT");
}

class Calls : public csxtest::LibraryTest {};

struct Case {
    const char* what;
    std::function<std::string()> calls; // sets up, traces one call, cleans up
    std::string expected;
};

void check(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, c.calls());
    }
}

TEST_F(Calls, Csinit) {
    auto csinit = [](const Value& count) {
        return [&count] {
            xh::Call c;
            c.arg(count);
            return callsOf(c, "CSINIT");
        };
    };
    Value two = Value::num(2), negative = Value::num(-1);
    check({
        {"CSINIT(2)", csinit(two),
         seq({"__parnl __conNewArray __conPutC __conPutNL __conPutNL",
              times(3 + 2 * 3, "__conArrayPut"), "__conRelease __conRelease __conRelease",
              RETURN})},
        {"CSINIT(-1)", csinit(negative), "__parnl __ret"},
    });
}

TEST_F(Calls, Csstruct) {
    // CSSTRUCT(a, x [, nLength]) on a new descriptor of the given size; a
    // member it added is taken back afterwards, so nothing stays held.
    auto csstruct = [](long members, std::function<Value()> make, bool byRef,
                       const Value* length = nullptr) {
        return [=] {
            Value d = init(members);
            Value x = make();
            xh::Call c;
            c.arg(d);
            pass(c, x, byRef);
            if (length)
                c.arg(*length);
            std::string calls = callsOf(c, "CSSTRUCT");
            if (members > 0)
                extract(d);
            return calls;
        };
    };
    auto num = [] { return Value::num(7); };
    auto logical = [] { return Value::logical(true); };
    auto text = [] { return Value::str("abc"); };
    auto nil = [] { return Value(); };
    Value ten = Value::num(10);
    check({
        {"numeric", csstruct(1, num, false),
         seq({addUpTo(NO_LENGTH), "__conGetNL", RECORD, ADDED})},
        {"logical", csstruct(1, logical, false),
         seq({addUpTo(NO_LENGTH), "__conGetL", RECORD, ADDED})},
        {"character: read-locked until recorded", csstruct(1, text, false),
         seq({addUpTo(NO_LENGTH), "__conRLockC", RECORD, "__conUnlockC", ADDED})},
        {"numeric, nLength 10: read, then not used", csstruct(1, num, false, &ten),
         seq({addUpTo(A_LENGTH), "__conGetNL", RECORD, ADDED})},
        {"numeric by reference: a locked value cell", csstruct(1, num, true),
         seq({addUpTo(NO_LENGTH), "__conGetNL __momAlloc __momLock", RECORD, ADDED_REF})},
        {"logical by reference: a locked value cell", csstruct(1, logical, true),
         seq({addUpTo(NO_LENGTH), "__conGetL __momAlloc __momLock", RECORD, ADDED_REF})},
        {"character by reference: a write-locked copy", csstruct(1, text, true),
         seq({addUpTo(NO_LENGTH), "__conRLockC __conPutCL __conWLockC", RECORD, "__conUnlockC",
              ADDED_REF})},
        {"NIL: refused after the room test", csstruct(1, nil, false),
         seq({addUpTo(NO_LENGTH), ADDED})},
        {"full descriptor: refused at the row counter", csstruct(0, num, false),
         seq({DESCRIPTOR, NO_LENGTH, "__conParam __conType __conArrayGet __conSizeA", READ_NUMBER,
              ADDED})},
    });
    check({{"not an array",
            [] {
                xh::Call c;
                c.args(Value::str("x"), Value::num(5));
                return callsOf(c, "CSSTRUCT");
            },
            "__conParam __partype __conRelease __retl"}});
}

TEST_F(Calls, CsaccessAndCsextract) {
    // A descriptor of two members, 5 and then x; CSEXTRACT traced for member
    // `which`, the other member taken back untraced.
    auto csextract = [](std::function<Value()> make, bool byRef, int which, bool image = false) {
        return [=] {
            Value d = init(2);
            Value five = Value::num(5), x = make();
            add(d, five);
            add(d, x, byRef);
            std::string calls;
            for (int member = 1; member <= 2; ++member) {
                if (member != which) {
                    extract(d);
                    continue;
                }
                xh::Call c;
                c.arg(d);
                Value stored = d.at(1, 1);
                if (image)
                    c.arg(stored);
                calls = callsOf(c, "CSEXTRACT");
            }
            return calls;
        };
    };
    auto num = [] { return Value::num(7); };
    auto logical = [] { return Value::logical(true); };
    auto text = [] { return Value::str("abc"); };
    // Up to the member row: the descriptor, the parameter count, the image
    // read-locked, the full test, the row.
    const std::string row =
        seq({DESCRIPTOR, "__partype __conArrayGet __conRLockC", FULL, READ_ROW});
    const std::string withImage = seq(
        {DESCRIPTOR, "__partype __partype __conParam __conArrayPut __conRLockC", FULL, READ_ROW});
    // Image unlocked and released, descriptor released, the result handed back.
    const std::string done = seq({"__conUnlockC __conRelease __conRelease", RETURN});
    check({
        {"member 1, numeric", csextract(num, false, 1),
         seq({row, MOVE_COUNTER, "__conPutNL", done})},
        {"member 2, numeric: one length summed", csextract(num, false, 2),
         seq({row, READ_NUMBER, MOVE_COUNTER, "__conPutNL", done})},
        {"member 2, logical", csextract(logical, false, 2),
         seq({row, READ_NUMBER, MOVE_COUNTER, "__conPutL", done})},
        {"member 2, character", csextract(text, false, 2),
         seq({row, READ_NUMBER, MOVE_COUNTER, "__conPutCL", done})},
        {"member 2, numeric by reference: the cell given up", csextract(num, true, 2),
         seq({row, READ_NUMBER, MOVE_COUNTER, "__momUnlock __momFree __conPutNL", done})},
        {"member 2, character by reference: the copy given up", csextract(text, true, 2),
         seq({row, READ_NUMBER, MOVE_COUNTER,
              "__conUnlockC __conRLockC __conPutCL __conUnlockC __conRelease", done})},
        {"member 1 from cImage", csextract(num, false, 1, true),
         seq({withImage, MOVE_COUNTER, "__conPutNL", done})},
    });
    check({
        {"CSEXTRACT of a descriptor not full",
         [] {
             Value d = init(2), five = Value::num(5);
             add(d, five);
             xh::Call c;
             c.arg(d);
             return callsOf(c, "CSEXTRACT");
         },
         seq({DESCRIPTOR, "__partype __conArrayGet __conRLockC __conSizeA", READ_NUMBER,
              READ_NUMBER, "__conUnlockC __conRelease __conRelease __ret"})},
        {"CSEXTRACT(5)",
         [] {
             xh::Call c;
             c.arg(Value::num(5));
             return callsOf(c, "CSEXTRACT");
         },
         seq({DESCRIPTOR, "__conRelease __ret"})},
        {"CSACCESS",
         [] {
             Value d = init(0);
             xh::Call c;
             c.arg(d);
             return callsOf(c, "CSACCESS");
         },
         seq({DESCRIPTOR, "__conArrayGet __conRelease", RETURN})},
        {"CSACCESS(5)",
         [] {
             xh::Call c;
             c.arg(Value::num(5));
             return callsOf(c, "CSACCESS");
         },
         seq({DESCRIPTOR, "__conRelease __ret"})},
    });
}

// --- the readers and the pointer functions

// Memory the readers read: "AB", a zero byte, "CD", then a pointer array of
// two elements and its terminating 0.
const char TEXT[] = "AB\0CD";
unsigned long elements[3] = {0x10, 0x20, 0};

Value address(const void* p) {
    return Value::real(static_cast<double>(reinterpret_cast<unsigned long>(p)));
}

// An operation called by name with these arguments.
std::function<std::string()> calling(const char* name, std::function<void(xh::Call&)> args) {
    return [name, args] {
        xh::Call c;
        args(c);
        return callsOf(c, name);
    };
}

// A runtime function called by name: its result container, then the call.
const std::string RUNTIME_CALL = "__conNew __conCall";
// SUBSTR(buffer, position, 4), the width released, then BIN2U, the bytes released.
const std::string CUT_POINTER =
    seq({"__conPutNL", RUNTIME_CALL, "__conRelease", RUNTIME_CALL, "__conRelease"});
// A number read from a container (the read fails for any other type).
const std::string NUMBER = "__conGetND";
// STRINGOF(address, 4) of a numeric address, then BIN2U, bytes released.
const std::string WORD_AT = seq({"__conPutCL", RUNTIME_CALL, "__conRelease"});

TEST_F(Calls, Readers) {
    Value text = address(TEXT), zero = Value::num(0), five = Value::num(5), x = Value::str("x"),
          big = Value::num(300);
    check({
        {"STRINGOF(a)", calling("STRINGOF", [&](xh::Call& c) { c.arg(text); }),
         seq({"__partype __parnd __partype __conPutC", RETURN})},
        {"STRINGOF(a, 5)", calling("STRINGOF", [&](xh::Call& c) { c.args(text, five); }),
         seq({"__partype __parnd __partype __parnd __conPutCL", RETURN})},
        {"STRINGOF(0, 5): the length not looked at",
         calling("STRINGOF", [&](xh::Call& c) { c.args(zero, five); }),
         seq({"__partype __parnd __conPutC", RETURN})},
        {"STRINGOF(\"x\")", calling("STRINGOF", [&](xh::Call& c) { c.arg(x); }), "__partype __ret"},
        {"BYTEOF(300)", calling("BYTEOF", [&](xh::Call& c) { c.arg(big); }),
         "__partype __parnd __retnl"},
        {"WORDOF(300)", calling("WORDOF", [&](xh::Call& c) { c.arg(big); }),
         "__partype __parnd __retnl"},
        {"LOGICOF(300)", calling("LOGICOF", [&](xh::Call& c) { c.arg(big); }),
         "__partype __parnl __retl"},
        {"BYTEOF(\"x\")", calling("BYTEOF", [&](xh::Call& c) { c.arg(x); }), "__partype __ret"},
    });
}

TEST_F(Calls, Pointers) {
    unsigned long at = reinterpret_cast<unsigned long>(elements);
    Value buffer = Value::str(std::string(reinterpret_cast<const char*>(&at), 4));
    Value empty = Value::str(std::string(4, '\0'));
    Value one = Value::num(1), two = Value::num(2), array = address(elements);
    long evaluated = 0;
    xh::Function counting([&](XppParamList) { ++evaluated; });
    Value block = counting.block();
    // The arguments taken, in order, and released after the work, in order.
    auto taking = [](int n) { return times(n, "__conParam"); };
    auto releasing = [](int n) { return times(n, "__conRelease"); };
    // One element of the walk: read and tested, the block evaluated, both
    // released; the address itself is held as a number.
    const std::string element = seq({WORD_AT, NUMBER, RUNTIME_CALL, "__conRelease __conRelease"});
    // The terminating element: read, found 0, released.
    const std::string end = seq({WORD_AT, NUMBER, "__conRelease"});
    // The first address: cut from the buffer, read, released.
    const std::string first = seq({CUT_POINTER, NUMBER, "__conRelease"});
    check({
        {"CSEXVALUE", calling("CSEXVALUE", [&](xh::Call& c) { c.args(buffer, one, two); }),
         seq({taking(3), RUNTIME_CALL, releasing(3), RETURN})},
        {"CSEXPOINTER", calling("CSEXPOINTER", [&](xh::Call& c) { c.args(buffer, one); }),
         seq({taking(2), CUT_POINTER, releasing(2), RETURN})},
        {"CSDEREFERENCE", calling("CSDEREFERENCE", [&](xh::Call& c) { c.arg(array); }),
         seq({"__partype __parnd", WORD_AT, RETURN})},
        {"CSDEREFERENCE(\"x\"): BIN2U of NIL fails",
         calling("CSDEREFERENCE", [&](xh::Call& c) { c.arg(Value::str("x")); }),
         seq({"__partype __conNew", RUNTIME_CALL, "__conRelease __conRelease __ret"})},
        {"CSEVALPTRARRAY over two elements",
         calling("CSEVALPTRARRAY", [&](xh::Call& c) { c.args(buffer, one, block); }),
         seq({taking(3), first, element, element, end, releasing(3), "__retnl"})},
        {"CSEVALPTRARRAY of address 0: no walk",
         calling("CSEVALPTRARRAY", [&](xh::Call& c) { c.args(empty, one, block); }),
         seq({taking(3), first, releasing(3), "__retnl"})},
    });
    EXPECT_EQ(2, evaluated);
}

// --- the callback bridge

typedef unsigned long(__stdcall* Ulong1)(unsigned long);
typedef unsigned long(__stdcall* Ulong10)(unsigned long, unsigned long, unsigned long,
                                          unsigned long, unsigned long, unsigned long,
                                          unsigned long, unsigned long, unsigned long,
                                          unsigned long);
typedef long(__stdcall* Long4)(unsigned long, unsigned long, unsigned long, unsigned long);
typedef short(__stdcall* Short3)(short, short, const char*);

class Callbacks : public Calls {
  protected:
    // CSCALLBACK(name, code), called as a program binds it: as a DLL function.
    static xh::Value cscallback(const Value& name, const Value& code, std::string* calls) {
        xh::Call c;
        c.args(name, code);
        std::optional<Value> result;
        *calls = xh::traced([&] { result.emplace(c.run(csxtest::operation("CSCALLBACK"))); });
        EXPECT_EQ(1, c.results());
        return std::move(*result);
    }
    static unsigned long select(const char* name, long code) {
        std::string ignored;
        return static_cast<unsigned long>(
            cscallback(Value::str(name), Value::num(code), &ignored).nd());
    }
    // The function the trampolines call: its one runtime call is its result.
    xh::Function function{"CALLSFUNCTION", [](XppParamList list) { __retnl(list, 3); }};
};

TEST_F(Callbacks, Cscallback) {
    std::string calls;
    cscallback(Value::str("CALLSFUNCTION"), Value::num(401), &calls);
    EXPECT_EQ("__partype __parc __partype __parnl __retnd", calls);
    cscallback(Value::str("CALLSFUNCTION"), Value::num(999), &calls);
    EXPECT_EQ("__partype __parc __partype __parnl __retnl", calls);
    cscallback(Value::num(5), Value::num(401), &calls);
    EXPECT_EQ("__partype __partype __parnl __retnl", calls);
}

TEST_F(Callbacks, Trampolines) {
    static const char abc[] = "abc";
    // The function's own call, inside __conCall.
    const std::string call = "__conCall __retnl";
    auto ulong1 = reinterpret_cast<Ulong1>(select("CALLSFUNCTION", 401));
    auto ulong10 = reinterpret_cast<Ulong10>(select("CALLSFUNCTION", 410));
    auto long4 = reinterpret_cast<Long4>(select("CALLSFUNCTION", 100));
    auto short3 = reinterpret_cast<Short3>(select("CALLSFUNCTION", 200));
    check({
        {"CallbackUlong1", [&] { return xh::traced([&] { EXPECT_EQ(3u, ulong1(1)); }); },
         seq({"__conNew __conPutND", call, "__conGetND", times(2, "__conRelease")})},
        {"CallbackUlong10",
         [&] { return xh::traced([&] { EXPECT_EQ(3u, ulong10(1, 2, 3, 4, 5, 6, 7, 8, 9, 10)); }); },
         seq({"__conNew", times(10, "__conPutND"), call, "__conGetND", times(11, "__conRelease")})},
        {"CallbackLong4", [&] { return xh::traced([&] { EXPECT_EQ(3, long4(1, 2, 3, 4)); }); },
         seq({"__conNew __conPutND __conPutND __conPutNL __conPutND", call, "__conGetNL",
              times(5, "__conRelease")})},
        {"CallbackShort3", [&] { return xh::traced([&] { EXPECT_EQ(3, short3(-5, 7, abc)); }); },
         seq({"__conNew __conPutNL __conPutNL __conPutC", call, "__conGetNL",
              times(4, "__conRelease")})},
    });
    // A function that cannot be called: nothing read, everything released.
    select("NOSUCHFUNCTION", 401);
    EXPECT_EQ("__conNew __conPutND __conCall __conRelease __conRelease",
              xh::traced([&] { EXPECT_EQ(0u, ulong1(1)); }));
    // No current callback name: no call at all.
    std::string calls;
    cscallback(Value::str(""), Value::num(401), &calls);
    EXPECT_EQ("", xh::traced([&] { EXPECT_EQ(0u, ulong1(1)); }));
}

} // namespace
