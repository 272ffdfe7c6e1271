// The runtime calls each operation makes, with their arguments, on each of
// its paths: exactly the steps of its algorithm, and nothing else. The
// expected calls are put together from named steps, so each call in them can
// be traced back to the step that needs it. Handles are named by role as
// xh::tracedCalls gives them: h1 is the first container handle the trace
// meets, h2 the next new one, m1 the first memory handle, L1 the parameter
// list; * is an address the call writes to.
//
// The order is fixed only where it is part of the rule (csxtest::sameCalls):
// the result last, with nothing after it but releases; every handle released
// once and after its last use; a slot used after it was filled and before it
// is filled again; an array element read and written in order; a lock held
// over the copy it guards (the orders a case names). Any other order, of the
// parameters read, the handles released or the steps that do not depend on
// each other, is the library's to choose.
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/calls.h"
#include "support/library.h"
#include "support/runtime_test.h"
#include "support/structs.h"
#include "support/trace.h"

namespace {

using xh::Value;

// Steps joined into one sequence of calls.
std::string seq(std::initializer_list<std::string> steps) {
    std::string all;
    for (const std::string& step : steps)
        if (!step.empty())
            all += (all.empty() ? "" : " ") + step;
    return all;
}

// One call: name(arguments), and =handle for the handle it handed out.
std::string call(const std::string& name, std::initializer_list<std::string> args,
                 const std::string& handedOut = "") {
    std::string all;
    for (const std::string& arg : args)
        all += (all.empty() ? "" : ",") + arg;
    return name + "(" + all + ")" + (handedOut.empty() ? "" : "=" + handedOut);
}

std::string n(long number) {
    return std::to_string(number);
}

const std::string L = "L1";
// An address the call writes to.
const std::string ADDRESS = "*";
const std::string RELEASE = "__conRelease";

std::string release(const std::string& h) {
    return call(RELEASE, {h});
}

// --- steps shared by the structure operations

// The descriptor's flags and markers, as the library stores them.
const long NUMERIC = XPP_NUMERIC, LOGICAL = XPP_LOGICAL, CHARACTER = XPP_CHARACTER;
const long CELL = 0x40000000, COPY = 0x20000000;

// Parameter 1 taken (as d) and its type tested.
std::string descriptor(const std::string& d) {
    return seq({call("__conParam", {L, "1", ADDRESS}, d), call("__partype", {L, "1"})});
}
// Element [row][element] of d read as a number into the operation's slot s;
// the first read makes s.
std::string readNumber(const std::string& d, const std::string& s, long row, int element,
                       bool first = false) {
    return seq({call("__conArrayGet", {d, first ? "0" : s, n(row), n(element)}, s),
                call("__conGetNL", {s, ADDRESS})});
}
// A member row's length read through s as a floating numeric, so that one
// that is not a whole number is refused.
std::string readLength(const std::string& d, const std::string& s, long row) {
    return seq({call("__conArrayGet", {d, s, n(row), "2"}, s), call("__conGetND", {s, ADDRESS})});
}
// A number written into element [row][element] of d through s.
std::string writeNumber(const std::string& d, const std::string& s, long row, int element,
                        long value) {
    return seq(
        {call("__conPutNL", {s, n(value)}, s), call("__conArrayPut", {d, s, n(row), n(element)})});
}
// CSSTRUCT's room test: the row counter (1 + filled rows), the next row's
// element count (it must exist and have all three) and flags (it must be
// empty).
std::string room(const std::string& d, const std::string& s, long counter) {
    return seq({readNumber(d, s, 1, 2, true), call("__conSizeA", {d, ADDRESS, n(counter + 1)}),
                readNumber(d, s, counter + 1, 1)});
}
// The image grown to grownTo bytes and the member's bytes copied in.
std::string append(const std::string& image, long grownTo) {
    return seq({call("__conSizeC", {image, ADDRESS}), call("__conResizeC", {image, n(grownTo)}),
                call("__conWLockC", {image, ADDRESS, ADDRESS}), call("__conUnlockC", {image})});
}
// Image stored back, counter raised to the row, row filled: flags and length
// as integers, the holder (none for a member by value: CSINIT's 0 stays) as a
// floating numeric.
std::string record(const std::string& d, const std::string& image, const std::string& s, long row,
                   long count, long flags, long length, const std::string& holder) {
    std::string held =
        holder == "0"
            ? ""
            : seq({call("__conPutND", {s, holder}, s), call("__conArrayPut", {d, s, n(row), "3"})});
    return seq({append(image, count), call("__conArrayPut", {d, image, "1", "1"}),
                writeNumber(d, s, 1, 2, row), writeNumber(d, s, row, 1, flags),
                writeNumber(d, s, row, 2, length), held});
}

using csxtest::Arg;
using csxtest::init;
using csxtest::pass;
using csxtest::tracedCall;
using csxtest::val;

void add(const Value& descriptor, const Value& value, bool byRef = false) {
    EXPECT_TRUE(csxtest::add({val(descriptor), pass(value, byRef)}));
}

void extract(const Value& descriptor) {
    csxtest::run("CSEXTRACT", {val(descriptor)});
}

class Calls : public csxtest::LibraryTest {};

struct Case {
    const char* what;
    std::function<std::string()> calls; // sets up, traces one call, cleans up
    std::string expected;
    std::vector<std::string> orders = {}; // orders of the rule beyond those sameCalls keeps
};

// An operation's calls: the expected ones, the result last.
void check(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string traced = c.calls();
        EXPECT_TRUE(csxtest::sameCalls(c.expected, traced, c.orders));
        EXPECT_TRUE(csxtest::resultLast(traced));
    }
}

// A trampoline's calls, where the function called back makes the result.
void checkTrampolines(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(csxtest::sameCalls(c.expected, c.calls(), c.orders));
    }
}

TEST_F(Calls, Csinit) {
    auto csinit = [](const Value& count) {
        return [&count] { return tracedCall("CSINIT", {val(count)}); };
    };
    Value two = Value::num(2), negative = Value::num(-1);
    // The array (h1), the image, the counter 1 and the 0 of every other element.
    std::string fill;
    for (int row = 2; row <= 3; ++row)
        for (int element = 1; element <= 3; ++element)
            fill = seq({fill, call("__conArrayPut", {"h1", "h4", n(row), n(element)})});
    check({
        {"CSINIT(2)", csinit(two),
         seq({call("__parnl", {L, "1"}), call("__conNewArray", {"2", "3", "3"}, "h1"),
              call("__conPutC", {"0", "\"\""}, "h2"), call("__conPutNL", {"0", "1"}, "h3"),
              call("__conPutNL", {"0", "0"}, "h4"), call("__conArrayPut", {"h1", "h2", "1", "1"}),
              call("__conArrayPut", {"h1", "h3", "1", "2"}),
              call("__conArrayPut", {"h1", "h4", "1", "3"}), fill, release("h2"), release("h3"),
              release("h4"), call("__conReturn", {L, "h1"}), release("h1")})},
        {"CSINIT(-1)", csinit(negative), seq({call("__parnl", {L, "1"}), call("__ret", {L})})},
    });
}

TEST_F(Calls, Csstruct) {
    // CSSTRUCT(a, x [, nLength]) on a descriptor of the given size with
    // `before` members added; a member it added is taken back afterwards, so
    // nothing stays held.
    auto csstruct = [](long members, std::function<Value()> make, bool byRef,
                       const Value* length = nullptr, int before = 0, int extracted = 0) {
        return [=] {
            Value d = init(members);
            Value five = Value::num(5);
            for (int i = 0; i < before; ++i)
                add(d, five);
            for (int i = 0; i < extracted; ++i)
                extract(d);
            Value x = make();
            std::vector<Arg> args = {val(d), pass(x, byRef)};
            if (length)
                args.push_back(val(*length));
            std::string calls = tracedCall("CSSTRUCT", args);
            for (long left = members; left > extracted; --left)
                extract(d);
            return calls;
        };
    };
    auto num = [] { return Value::num(7); };
    auto logical = [] { return Value::logical(true); };
    auto text = [] { return Value::str("abc"); };
    auto nil = [] { return Value(); };
    Value ten = Value::num(10);
    // The descriptor h1, the value h2 (a variable by reference is the
    // caller's own), its type, the image h3, the room test through the slot h4.
    const std::string start = seq({descriptor("h1"), call("__conParam", {L, "2", ADDRESS}, "h2"),
                                   call("__conType", {"h2", ADDRESS}),
                                   call("__conArrayGet", {"h1", "0", "1", "1"}, "h3")});
    const std::string upTo = seq({start, room("h1", "h4", 1)});
    // The first member row filled with a member of count bytes.
    auto first = [](long count, long flags, long length, const std::string& holder) {
        return record("h1", "h3", "h4", 2, count, flags, length, holder);
    };
    // Slot, image, value and descriptor released; a variable by reference is not.
    const std::string added = seq({release("h4"), release("h3"), release("h2"), release("h1")});
    const std::string addedRef = seq({release("h4"), release("h3"), release("h1")});
    auto result = [](bool added) { return call("__retl", {L, added ? "1" : "0"}); };
    const std::string readText = call("__conRLockC", {"h2", ADDRESS, ADDRESS});
    const std::string unlockText = call("__conUnlockC", {"h2"});
    // The orders a member's bytes need: the value read before the image is
    // written; a string read-locked over its copy into the image, nLength
    // read before the image grows.
    const std::string imageWritten = call("__conUnlockC", {"h3"});
    auto valueFirst = [&](const char* read) {
        return seq({call(read, {"h2", ADDRESS}), imageWritten});
    };
    auto textCopied = [&](long grownTo) {
        return std::vector<std::string>{
            seq({readText, call("__conWLockC", {"h3", ADDRESS, ADDRESS}), imageWritten,
                 unlockText}),
            seq({call("__parnl", {L, "3"}), call("__conResizeC", {"h3", n(grownTo)})})};
    };
    check({
        {"numeric",
         csstruct(1, num, false),
         seq({upTo, call("__conGetNL", {"h2", ADDRESS}), first(4, NUMERIC, 4, "0"), added,
              result(true)}),
         {valueFirst("__conGetNL")}},
        {"logical",
         csstruct(1, logical, false),
         seq({upTo, call("__conGetL", {"h2", ADDRESS}), first(4, LOGICAL, 4, "0"), added,
              result(true)}),
         {valueFirst("__conGetL")}},
        {"character: read-locked until recorded; nLength read", csstruct(1, text, false),
         seq({upTo, readText, call("__parnl", {L, "3"}), first(3, CHARACTER, 3, "0"), unlockText,
              added, result(true)}),
         textCopied(3)},
        {"character, nLength 10", csstruct(1, text, false, &ten),
         seq({upTo, readText, call("__parnl", {L, "3"}), first(10, CHARACTER, 10, "0"), unlockText,
              added, result(true)}),
         textCopied(10)},
        {"numeric, nLength 10: not read",
         csstruct(1, num, false, &ten),
         seq({upTo, call("__conGetNL", {"h2", ADDRESS}), first(4, NUMERIC, 4, "0"), added,
              result(true)}),
         {valueFirst("__conGetNL")}},
        {"numeric by reference: a locked value cell m1", csstruct(1, num, true),
         seq({upTo, call("__conGetNL", {"h2", ADDRESS}), call("__momAlloc", {"4"}, "m1"),
              call("__momLock", {"m1"}), first(4, NUMERIC | CELL, 4, "m1"), addedRef,
              result(true)})},
        {"logical by reference: a locked value cell m1", csstruct(1, logical, true),
         seq({upTo, call("__conGetL", {"h2", ADDRESS}), call("__momAlloc", {"4"}, "m1"),
              call("__momLock", {"m1"}), first(4, LOGICAL | CELL, 4, "m1"), addedRef,
              result(true)})},
        {"character by reference: a write-locked copy h5",
         csstruct(1, text, true),
         seq({upTo, readText, call("__conPutCL", {"0", ADDRESS, "3"}, "h5"),
              call("__conWLockC", {"h5", ADDRESS, ADDRESS}), first(4, CHARACTER | COPY, 4, "h5"),
              unlockText, addedRef, result(true)}),
         {seq({readText, call("__conPutCL", {"0", ADDRESS, "3"}, "h5"), unlockText})}},
        {"second member: row 3", csstruct(2, num, false, nullptr, 1),
         seq({start, room("h1", "h4", 2), call("__conGetNL", {"h2", ADDRESS}),
              record("h1", "h3", "h4", 3, 8, NUMERIC, 4, "0"), added, result(true)})},
        {"NIL: refused after the room test", csstruct(1, nil, false),
         seq({upTo, added, result(false)})},
        {"full descriptor: refused at the missing row", csstruct(0, num, false),
         seq({start, readNumber("h1", "h4", 1, 2, true), call("__conSizeA", {"h1", ADDRESS, "2"}),
              added, result(false)})},
        {"being extracted: refused at the filled row", csstruct(2, num, false, nullptr, 2, 1),
         seq({start, room("h1", "h4", 2), added, result(false)})},
    });
    check({{"not an array",
            [] {
                return tracedCall("CSSTRUCT", {csxtest::str("x"), csxtest::num(5)});
            },
            seq({descriptor("h1"), release("h1"), result(false)})}});
}

TEST_F(Calls, CsaccessAndCsextract) {
    // A descriptor of two members, 5 and then x; CSEXTRACT traced for member
    // `which`, the other member taken back untraced. unmade: the traced call
    // cannot make the member's string, which is then taken back untraced.
    auto csextract = [](std::function<Value()> make, bool byRef, int which, bool image = false,
                        bool unmade = false) {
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
                Value stored = d.at(1, 1);
                std::vector<Arg> args = {val(d)};
                if (image)
                    args.push_back(val(stored));
                if (unmade)
                    xhFailNext(XH_FAIL_PUTCL);
                calls = tracedCall("CSEXTRACT", args);
                if (unmade)
                    extract(d);
            }
            return calls;
        };
    };
    auto num = [] { return Value::num(7); };
    auto logical = [] { return Value::logical(true); };
    auto text = [] { return Value::str("abc"); };
    // The descriptor h1, no cImage, the stored image h2 read-locked; then the
    // row count, the row counter (into the slot h3) and the last row's flags:
    // the test for a full descriptor whose counter names a member row.
    const std::string image = seq({descriptor("h1"), call("__partype", {L, "2"}),
                                   call("__conArrayGet", {"h1", "0", "1", "1"}, "h2")});
    const std::string imageGiven =
        seq({descriptor("h1"), call("__partype", {L, "2"}), call("__conParam", {L, "2", "0"}, "h2"),
             call("__conArrayPut", {"h1", "h2", "1", "1"})});
    const std::string full =
        seq({call("__conRLockC", {"h2", ADDRESS, ADDRESS}), call("__conSizeA", {"h1", ADDRESS}),
             readNumber("h1", "h3", 1, 2, true), readNumber("h1", "h3", 3, 1)});
    // Member 1 (row 2): its flags and length, nothing before it; member 2 is
    // the last row, whose flags are known: its length, the length before it.
    const std::string member1 = seq({full, readNumber("h1", "h3", 2, 1), readLength("h1", "h3", 2),
                                     writeNumber("h1", "h3", 1, 2, 2)});
    auto member2 = [&](bool holder) {
        return seq({full, readLength("h1", "h3", 3),
                    holder ? seq({call("__conArrayGet", {"h1", "h3", "3", "3"}, "h3"),
                                  call("__conGetND", {"h3", ADDRESS})})
                           : "",
                    readLength("h1", "h3", 2), writeNumber("h1", "h3", 1, 2, 1)});
    };
    // Image unlocked and released, descriptor released; a number handed back
    // after the slot's release, a string from the slot itself.
    const std::string done = seq({call("__conUnlockC", {"h2"}), release("h2"), release("h1")});
    auto number = [&](const char* name, long value) {
        return seq({done, release("h3"), call(name, {L, n(value)})});
    };
    const std::string string = seq({done, call("__conReturn", {L, "h3"}), release("h3")});
    const std::string nil = seq({done, release("h3"), call("__ret", {L})});
    // A string member made while what it is copied from is read-locked: the
    // image, or the copy h4 of a member by reference.
    auto copiedUnder = [](const std::string& locked, const std::string& made) {
        return std::vector<std::string>{
            seq({call("__conRLockC", {locked, ADDRESS, ADDRESS}),
                 call("__conPutCL", {"h3", ADDRESS, "3"}, made), call("__conUnlockC", {locked})})};
    };
    check({
        {"member 1, numeric", csextract(num, false, 1),
         seq({image, member1, number("__retnl", 5)})},
        {"member 2, numeric: one length summed", csextract(num, false, 2),
         seq({image, member2(false), number("__retnl", 7)})},
        {"member 2, logical", csextract(logical, false, 2),
         seq({image, member2(false), number("__retl", 1)})},
        {"member 2, character: made in the slot", csextract(text, false, 2),
         seq({image, member2(false), call("__conPutCL", {"h3", ADDRESS, "3"}, "h3"), string}),
         copiedUnder("h2", "h3")},
        {"member 2, numeric by reference: the cell given up", csextract(num, true, 2),
         seq({image, member2(true), call("__momUnlock", {"m1"}), call("__momFree", {"m1"}),
              number("__retnl", 7)})},
        {"member 2, character by reference: read-locked on its write lock, the copy h4 given up",
         csextract(text, true, 2),
         seq({image, member2(true), call("__conRLockC", {"h4", ADDRESS, ADDRESS}),
              call("__conPutCL", {"h3", ADDRESS, "3"}, "h3"), call("__conUnlockC", {"h4"}),
              call("__conUnlockC", {"h4"}), release("h4"), string}),
         copiedUnder("h4", "h3")},
        {"member 1 from cImage", csextract(num, false, 1, true),
         seq({imageGiven, member1, number("__retnl", 5)})},
        {"member 2, character not made: the counter put back",
         csextract(text, false, 2, false, true),
         seq({image, member2(false), call("__conPutCL", {"h3", ADDRESS, "3"}, "0"),
              writeNumber("h1", "h3", 1, 2, 2), nil}),
         copiedUnder("h2", "0")},
        {"member 2, character by reference not made: the copy h4 kept write-locked",
         csextract(text, true, 2, false, true),
         seq({image, member2(true), call("__conRLockC", {"h4", ADDRESS, ADDRESS}),
              call("__conPutCL", {"h3", ADDRESS, "3"}, "0"), call("__conUnlockC", {"h4"}),
              writeNumber("h1", "h3", 1, 2, 2), nil}),
         copiedUnder("h4", "0")},
    });
    check({
        {"CSEXTRACT of a descriptor not full",
         [] {
             Value d = init(2), five = Value::num(5);
             add(d, five);
             return tracedCall("CSEXTRACT", {val(d)});
         },
         seq({image, full, nil})},
        {"CSEXTRACT(5)", [] { return tracedCall("CSEXTRACT", {csxtest::num(5)}); },
         seq({descriptor("h1"), release("h1"), call("__ret", {L})})},
        {"CSACCESS",
         [] {
             Value d = init(0);
             return tracedCall("CSACCESS", {val(d)});
         },
         seq({descriptor("h1"), call("__conArrayGet", {"h1", "0", "1", "1"}, "h2"), release("h1"),
              call("__conReturn", {L, "h2"}), release("h2")})},
        {"CSACCESS(5)", [] { return tracedCall("CSACCESS", {csxtest::num(5)}); },
         seq({descriptor("h1"), release("h1"), call("__ret", {L})})},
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
std::function<std::string()> calling(const char* name, const std::vector<Arg>& args) {
    return [name, args] { return tracedCall(name, args); };
}

// Container handles in the order a trace meets them: h1, h2, ...
struct Handles {
    int met = 0;
    std::string next() { return "h" + n(++met); }
};

// A value handed back and released.
std::string handBack(const std::string& h) {
    return seq({call("__conReturn", {L, h}), release(h)});
}

// A runtime function called by name with these argument handles: its result
// container first, then the call. result gets the container.
std::string runtimeCall(Handles& h, const char* name, std::initializer_list<std::string> args,
                        std::string* result) {
    *result = h.next();
    std::string all = *result + ",\"" + name + "\"," + n(static_cast<long>(args.size()));
    for (const std::string& arg : args)
        all += "," + arg;
    return seq({call("__conNew", {"0"}, *result), "__conCall(" + all + ")"});
}

// SUBSTR(buffer, position, 4), the width released, then BIN2U of the bytes,
// the bytes released; pointer gets BIN2U's result.
std::string cutPointer(Handles& h, const std::string& buffer, const std::string& position,
                       std::string* pointer) {
    std::string width = h.next(), bytes;
    std::string substr = runtimeCall(h, "SUBSTR", {buffer, position, width}, &bytes);
    return seq({call("__conPutNL", {"0", "4"}, width), substr, release(width),
                runtimeCall(h, "BIN2U", {bytes}, pointer), release(bytes)});
}

// STRINGOF(address, 4) of a numeric address, then BIN2U, the bytes released.
std::string wordAt(Handles& h, std::string* word) {
    std::string bytes = h.next();
    return seq({call("__conPutCL", {"0", ADDRESS, "4"}, bytes),
                runtimeCall(h, "BIN2U", {bytes}, word), release(bytes)});
}

// A number read from a container (the read fails for any other type).
std::string number(const std::string& h) {
    return call("__conGetND", {h, ADDRESS});
}

std::string param(int i, const std::string& h) {
    return call("__conParam", {L, n(i), "0"}, h);
}

TEST_F(Calls, Readers) {
    Value text = address(TEXT), zero = Value::num(0), five = Value::num(5), x = Value::str("x"),
          big = Value::num(300);
    auto type = [](int i) { return call("__partype", {L, n(i)}); };
    auto raw = [](int i) { return call("__parnd", {L, n(i)}); };
    check({
        {"STRINGOF(a): up to the zero byte", calling("STRINGOF", {val(text)}),
         seq({type(1), raw(1), type(2), call("__conPutC", {"0", "\"AB\""}, "h1"), handBack("h1")})},
        {"STRINGOF(a, 5)", calling("STRINGOF", {val(text), val(five)}),
         seq({type(1), raw(1), type(2), raw(2), call("__conPutCL", {"0", ADDRESS, "5"}, "h1"),
              handBack("h1")})},
        {"STRINGOF(0, 5): the length not looked at", calling("STRINGOF", {val(zero), val(five)}),
         seq({type(1), raw(1), call("__conPutC", {"0", "\"\""}, "h1"), handBack("h1")})},
        {"STRINGOF(\"x\")", calling("STRINGOF", {val(x)}), seq({type(1), call("__ret", {L})})},
        {"BYTEOF(300)", calling("BYTEOF", {val(big)}),
         seq({type(1), raw(1), call("__retnl", {L, "44"})})},
        {"WORDOF(300)", calling("WORDOF", {val(big)}),
         seq({type(1), raw(1), call("__retnl", {L, "300"})})},
        {"LOGICOF(300)", calling("LOGICOF", {val(big)}),
         seq({type(1), call("__parnl", {L, "1"}), call("__retl", {L, "1"})})},
        {"BYTEOF(\"x\")", calling("BYTEOF", {val(x)}), seq({type(1), call("__ret", {L})})},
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
    // The arguments taken as h1, h2, ... and released after the work, in order.
    auto taking = [](int count) {
        std::string all;
        for (int i = 1; i <= count; ++i)
            all = seq({all, param(i, "h" + n(i))});
        return all;
    };
    auto releasing = [](int count) {
        std::string all;
        for (int i = 1; i <= count; ++i)
            all = seq({all, release("h" + n(i))});
        return all;
    };
    std::string exvalue, expointer, dereference, walk, noWalk;
    {
        Handles h{3};
        std::string part;
        exvalue = seq({taking(3), runtimeCall(h, "SUBSTR", {"h1", "h2", "h3"}, &part), releasing(3),
                       handBack(part)});
    }
    {
        Handles h{2};
        std::string pointer;
        expointer =
            seq({taking(2), cutPointer(h, "h1", "h2", &pointer), releasing(2), handBack(pointer)});
    }
    {
        Handles h;
        std::string word;
        dereference = seq({call("__partype", {L, "1"}), call("__parnd", {L, "1"}), wordAt(h, &word),
                           handBack(word)});
    }
    // The first address cut from the buffer and read; each element read and
    // tested, the block evaluated with it, both released; the terminating
    // element read, found 0, released.
    auto elementsWalked = [&](int count) {
        Handles h{3};
        std::string first;
        std::string all = seq({cutPointer(h, "h1", "h2", &first), number(first), release(first)});
        for (int i = 0; i < count; ++i) {
            std::string word, ignored;
            std::string read = wordAt(h, &word);
            all = seq({all, read, number(word), runtimeCall(h, "EVAL", {"h3", word}, &ignored),
                       release(word), release(ignored)});
        }
        if (count > 0) {
            std::string word;
            std::string read = wordAt(h, &word);
            all = seq({all, read, number(word), release(word)});
        }
        return all;
    };
    walk = seq({taking(3), elementsWalked(2), releasing(3), call("__retnl", {L, "2"})});
    noWalk = seq({taking(3), elementsWalked(0), releasing(3), call("__retnl", {L, "0"})});
    check({
        {"CSEXVALUE", calling("CSEXVALUE", {val(buffer), val(one), val(two)}), exvalue},
        {"CSEXPOINTER", calling("CSEXPOINTER", {val(buffer), val(one)}), expointer},
        {"CSDEREFERENCE", calling("CSDEREFERENCE", {val(array)}), dereference},
        {"CSDEREFERENCE(\"x\"): BIN2U of NIL fails", calling("CSDEREFERENCE", {csxtest::str("x")}),
         seq({call("__partype", {L, "1"}), call("__conNew", {"0"}, "h1"),
              call("__conNew", {"0"}, "h2"), "__conCall(h2,\"BIN2U\",1,h1)", release("h2"),
              release("h1"), call("__ret", {L})})},
        {"CSEVALPTRARRAY over two elements",
         calling("CSEVALPTRARRAY", {val(buffer), val(one), val(block)}), walk},
        {"CSEVALPTRARRAY of address 0: no walk",
         calling("CSEVALPTRARRAY", {val(empty), val(one), val(block)}), noWalk},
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
        EXPECT_EQ(0, csxtest::bindCallback());
        Value result;
        *calls = tracedCall("CSCALLBACK", {val(name), val(code)}, &result);
        return result;
    }
    static unsigned long callbackAddress(const char* name, long code) {
        std::string ignored;
        return static_cast<unsigned long>(
            cscallback(Value::str(name), Value::num(code), &ignored).nd());
    }
    // The function the trampolines call: its one runtime call is its result.
    xh::Function function{"CALLSFUNCTION", [](XppParamList list) { __retnl(list, 3); }};
};

TEST_F(Callbacks, Cscallback) {
    std::string calls;
    // The name read into its buffer of 255 characters, and the code.
    const std::string name =
        seq({call("__partype", {L, "1"}), call("__parc", {ADDRESS, "255", L, "1"}),
             call("__partype", {L, "2"}), call("__parnl", {L, "2"})});
    auto expectCalls = [&](const std::string& expected) {
        EXPECT_TRUE(csxtest::sameCalls(expected, calls));
        EXPECT_TRUE(csxtest::resultLast(calls));
    };
    Value got = cscallback(Value::str("CALLSFUNCTION"), Value::num(401), &calls);
    expectCalls(seq({name, call("__retnd", {L, n(static_cast<long>(got.nd()))})}));
    cscallback(Value::str("CALLSFUNCTION"), Value::num(999), &calls);
    expectCalls(seq({name, call("__retnl", {L, "0"})}));
    cscallback(Value::num(5), Value::num(401), &calls);
    expectCalls(seq({call("__partype", {L, "1"}), call("__partype", {L, "2"}),
                     call("__parnl", {L, "2"}), call("__retnl", {L, "0"})}));
}

TEST_F(Callbacks, Trampolines) {
    static const char abc[] = "abc";
    // The result h1, then each argument as the next handle; the call of the
    // function with them; its own result in a list of its own; the result
    // read after the call; result and arguments released.
    auto roundTrip = [](std::initializer_list<std::string> puts, const char* read) {
        std::string made = call("__conNew", {"0"}, "h1"), named = "\"CALLSFUNCTION\"", released;
        std::string handles;
        int i = 1;
        for (const std::string& put : puts) {
            std::string h = "h" + n(++i);
            made = seq({made, put + "=" + h});
            handles += "," + h;
        }
        for (int k = 1; k <= i; ++k)
            released = seq({released, release("h" + n(k))});
        return seq(
            {made,
             "__conCall(h1," + named + "," + n(static_cast<long>(puts.size())) + handles + ")",
             call("__retnl", {L, "3"}), call(read, {"h1", ADDRESS}), released});
    };
    auto real = [](long v) { return call("__conPutND", {"0", n(v)}); };
    auto integer = [](long v) { return call("__conPutNL", {"0", n(v)}); };
    auto ulong1 = reinterpret_cast<Ulong1>(callbackAddress("CALLSFUNCTION", 401));
    auto ulong10 = reinterpret_cast<Ulong10>(callbackAddress("CALLSFUNCTION", 410));
    auto long4 = reinterpret_cast<Long4>(callbackAddress("CALLSFUNCTION", 100));
    auto short3 = reinterpret_cast<Short3>(callbackAddress("CALLSFUNCTION", 200));
    checkTrampolines({
        {"CallbackUlong1", [&] { return xh::tracedCalls([&] { EXPECT_EQ(3u, ulong1(1)); }); },
         roundTrip({real(1)}, "__conGetND")},
        {"CallbackUlong10",
         [&] {
             return xh::tracedCalls([&] { EXPECT_EQ(3u, ulong10(1, 2, 3, 4, 5, 6, 7, 8, 9, 10)); });
         },
         roundTrip({real(1), real(2), real(3), real(4), real(5), real(6), real(7), real(8), real(9),
                    real(10)},
                   "__conGetND")},
        {"CallbackLong4: the third argument signed",
         [&] { return xh::tracedCalls([&] { EXPECT_EQ(3, long4(1, 2, 3, 4)); }); },
         roundTrip({real(1), real(2), integer(3), real(4)}, "__conGetNL")},
        {"CallbackShort3",
         [&] { return xh::tracedCalls([&] { EXPECT_EQ(3, short3(-5, 7, abc)); }); },
         roundTrip({integer(-5), integer(7), call("__conPutC", {"0", "\"abc\""})}, "__conGetNL")},
    });
    // A function that cannot be called: nothing read, everything released.
    callbackAddress("NOSUCHFUNCTION", 401);
    EXPECT_TRUE(csxtest::sameCalls(
        seq({call("__conNew", {"0"}, "h1"), call("__conPutND", {"0", "1"}, "h2"),
             "__conCall(h1,\"NOSUCHFUNCTION\",1,h2)", release("h1"), release("h2")}),
        xh::tracedCalls([&] { EXPECT_EQ(0u, ulong1(1)); })));
    // No current callback name: no call at all.
    std::string calls;
    cscallback(Value::str(""), Value::num(401), &calls);
    EXPECT_EQ("", xh::tracedCalls([&] { EXPECT_EQ(0u, ulong1(1)); }));
}

} // namespace
