// Every operation called with every kind of argument in every position, and
// with one argument too many: the neutral result where the operation tests
// its arguments, the runtime's own answer where it passes them on untested,
// and after every single call no fault, and no container, lock or memory block
// left behind.
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/calls.h"
#include "support/codes.h"
#include "support/library.h"
#include "support/rules.h"
#include "support/runtime_test.h"

namespace {

using xh::Value;

// Memory the address positions may name. STRINGOF and CSDEREFERENCE read at
// any nonzero address without checking, as C does, so a numeric there is
// either a number whose low 32 bits are 0 (0, NaN, 1e300, -Inf, 2^32), which
// they answer without reading, or the address of this buffer held three ways:
// as an integer, with a fraction, and minus 2^32.
const char readable[8] = {'A', 'B', '\0', 'C', 'D', '\xFF', '\xFF', '\0'};

// The pointer array that the pointer buffers hold the address of: one
// element, then the terminating 0.
const unsigned long pointerArray[2] = {0x12345678ul, 0};

using csxtest::addressNumber;
using csxtest::fromLe32;
using csxtest::le32;
using csxtest::low32;
using csxtest::signed32;

// ---- Argument kinds -------------------------------------------------------

// SHORT_ROW and NUMBER_IMAGE start like an empty descriptor: the first has a
// member row of one element instead of three, the second the number 5 where
// the image belongs.
enum Shape {
    MISSING,
    NIL,
    NUMBER,
    LOGICAL,
    TEXT,
    DATE,
    ARRAY,
    EMPTY_DESCRIPTOR,
    FULL_DESCRIPTOR,
    SHORT_ROW,
    NUMBER_IMAGE,
    BLOCK
};

// One entry of a position's table: what the argument is, for the
// expectations, and the argument itself, made afresh for every call.
struct Kind {
    Shape shape = MISSING;
    csxtest::Arg arg;
    std::string shown; // for messages: arg.show(), worked out once
};

// What a position holds, which decides the numbers and strings that are safe there.
enum Role {
    PLAIN,          // a value, a count or a position: any number, any string
    ADDRESS,        // memory is read at it: 0 or readable (see above)
    LENGTH,         // a byte count read at an ADDRESS: at most sizeof readable
    POINTER_BUFFER, // a string whose bytes hold an address the operation walks
};

Kind kind(Shape shape, const csxtest::Arg& arg) {
    Kind k;
    k.shape = shape;
    k.arg = arg;
    return k;
}

Kind integer(long n) {
    return kind(NUMBER, csxtest::num(n));
}

Kind real(double d) {
    return kind(NUMBER, csxtest::real(d));
}

Kind text(const std::string& s) {
    return kind(TEXT, csxtest::str(s));
}

Kind logical(bool b) {
    return kind(LOGICAL, csxtest::logical(b));
}

Value emptyArray();
Value emptyDescriptor();
Value fullDescriptor();
Value shortRow();
Value numberImage();
Value block();

// A kind that is no plain value, made afresh for every call by maker.
Kind made(Shape shape, Value (*maker)()) {
    return kind(shape, csxtest::made(maker));
}

const double NaN = std::nan("");
const double TWO_32 = 4294967296.0;

// Plain numbers: zero, -1 (all 32 bits), a callback code, a fraction, NaN,
// huge ones, and 2^31 just past the signed 32-bit range. Addresses and
// lengths: see readable; a length is at most 3 bytes, 3 - 2^32 among them.
std::vector<Kind> numbersFor(Role role) {
    const double b = addressNumber(readable);
    switch (role) {
    case ADDRESS:
        return {integer(0),      real(NaN),       real(1e300),
                real(-INFINITY), real(TWO_32),    integer(addressNumber(readable)),
                real(b + 0.75),  real(b - TWO_32)};
    case LENGTH:
        return {integer(0),  integer(3),      real(2.5),    real(NaN),
                real(1e300), real(-INFINITY), real(TWO_32), real(3 - TWO_32)};
    default:
        // 1.5 and not 2.5: as a SUBSTR position it stays at the first byte of a
        // pointer buffer (2 would read an address off by one byte).
        return {integer(0), integer(-1), integer(401),    real(1.5),
                real(NaN),  real(1e300), real(-INFINITY), real(2147483648.0)};
    }
}

// Five bytes holding the pointer array's address and a zero byte: every cut of
// up to 4 bytes that SUBSTR makes at the plain positions holds 0 or that address.
std::string pointerHolder() {
    return le32(addressNumber(pointerArray)) + std::string(1, '\0');
}

// Raw bytes: zero bytes at both ends, bytes above 0x7F, no usable name.
const char binary[] = {'\0', '\xFF', 'z', '\x80', '\0'};

std::vector<Kind> textsFor(Role role) {
    if (role == POINTER_BUFFER)
        return {text(""), text(std::string(5, '\0')), text(pointerHolder())};
    return {text(""), text("abc"), text(std::string(binary, sizeof binary))};
}

// Missing, then every kind by value, then every kind by reference.
std::vector<Kind> buildKinds(Role role) {
    std::vector<Kind> byValue = {kind(NIL, csxtest::nil()),
                                 logical(true),
                                 logical(false),
                                 kind(DATE, csxtest::date(20261223)),
                                 made(ARRAY, emptyArray),
                                 made(EMPTY_DESCRIPTOR, emptyDescriptor),
                                 made(FULL_DESCRIPTOR, fullDescriptor),
                                 made(SHORT_ROW, shortRow),
                                 made(NUMBER_IMAGE, numberImage),
                                 made(BLOCK, block)};
    for (const Kind& k : numbersFor(role))
        byValue.push_back(k);
    for (const Kind& k : textsFor(role))
        byValue.push_back(k);
    std::vector<Kind> all = {Kind()};
    for (Kind& k : byValue)
        k.shown = k.arg.show();
    all.insert(all.end(), byValue.begin(), byValue.end());
    for (Kind k : byValue) {
        k.arg.byRef = true;
        k.shown = k.arg.show();
        all.push_back(k);
    }
    return all;
}

const std::vector<Kind>& kinds(Role role) {
    static const std::vector<Kind> table[] = {buildKinds(PLAIN), buildKinds(ADDRESS),
                                              buildKinds(LENGTH), buildKinds(POINTER_BUFFER)};
    return table[role];
}

// The block kind notes the argument of every evaluation.
std::vector<std::string> blockArguments;

xh::Function& blockBody() {
    static xh::Function body([](XppParamList list) {
        blockArguments.push_back(Value(__conParam(list, 1, nullptr)).text());
        __ret(list);
    });
    return body;
}

void put(const Value& array, int row, int element, const Value& v) {
    if (element)
        __conArrayPut(array.handle(), v.handle(), row, element, 0);
    else
        __conArrayPut(array.handle(), v.handle(), row, 0);
}

// A descriptor as CSINIT(1) makes it, or the same with its one member, the
// number 5 by value, added.
Value descriptor(bool full) {
    Value d(__conNewArray(2, 2, 3));
    Value zero = Value::num(0);
    Value four = Value::num(4);
    put(d, 1, 1, Value::str(full ? le32(5) : ""));
    put(d, 1, 2, Value::num(full ? 2 : 1));
    put(d, 1, 3, zero);
    put(d, 2, 1, full ? four : zero);
    put(d, 2, 2, full ? four : zero);
    Value holder = Value::real(0);
    put(d, 2, 3, full ? holder : zero);
    return d;
}

// Arrays that start like an empty descriptor but are not one.
Value lookalike(Shape shape) {
    Value d = descriptor(false);
    Value zero = Value::num(0);
    if (shape == SHORT_ROW)
        put(d, 2, 0, Value::array({&zero}));
    else
        put(d, 1, 1, Value::num(5));
    return d;
}

Value emptyArray() {
    return Value::array({});
}
Value emptyDescriptor() {
    return descriptor(false);
}
Value fullDescriptor() {
    return descriptor(true);
}
Value shortRow() {
    return lookalike(SHORT_ROW);
}
Value numberImage() {
    return lookalike(NUMBER_IMAGE);
}
Value block() {
    return blockBody().block();
}

// ---- Expected results -----------------------------------------------------

// One call as the expectations see it: the kinds given for the operation's
// positions, and the call with its arguments made.
struct Given {
    std::vector<const Kind*> kinds;
    const csxtest::PreparedCall& call;
};

const Kind& kindAt(const Given& a, size_t i) {
    static const Kind missing;
    return i < a.kinds.size() ? *a.kinds[i] : missing;
}

// Argument i as the operation passes it on to a runtime function: the value
// given, or NIL for one left out.
csxtest::Arg passedAt(const Given& a, size_t i) {
    return i < a.kinds.size() ? csxtest::val(a.call.passed(i)) : csxtest::nil();
}

struct Expected {
    std::string text;            // the result, as xh::describe writes it
    long errors = 0;             // runtime errors raised inside the call
    long blockCalls = 0;         // evaluations of the block kind
    bool firstUnchanged = false; // argument 1 reads the same afterwards
    std::string extracted;       // CSEXTRACT of argument 1 afterwards ("": not run)
    bool safe = true;            // false: the call would read memory the test does not own
};

const std::string NIL_TEXT = "NIL";

Expected result(const std::string& text) {
    Expected e;
    e.text = text;
    return e;
}

Expected unsafe() {
    Expected e;
    e.safe = false;
    return e;
}

using csxtest::ResultAndErrors;

// BIN2U(SUBSTR(buffer, position, 4)): NIL when SUBSTR refuses its arguments.
ResultAndErrors pointerIn(const Given& a) {
    ResultAndErrors cut =
        csxtest::resultAndErrors("SUBSTR", {passedAt(a, 0), passedAt(a, 1), csxtest::num(4)});
    if (cut.errors)
        return {Value(), cut.errors};
    return csxtest::resultAndErrors("BIN2U", {csxtest::val(cut.value)});
}

// CSINIT passes its count to __parnl untested: 0 for anything not numeric.
Expected expectInit(const Given& a) {
    const Kind& n = kindAt(a, 0);
    long members = n.shape == NUMBER ? signed32(n.arg.number) : 0;
    if (members < 0)
        return result(NIL_TEXT);
    std::string text = R"({{"", 1, 0})";
    for (long i = 0; i < members; ++i)
        text += ", {0, 0, 0}";
    return result(text + "}");
}

// What CSEXTRACT gives back for a member CSSTRUCT adds from v; false when
// CSSTRUCT adds nothing for it: a value of no member kind, or a string by
// value that lays down no bytes.
bool memberOf(const Kind& v, const Value* nLength, std::string* extracted) {
    if (v.shape == NUMBER) {
        *extracted = Value::num(signed32(v.arg.number)).text();
        return true;
    }
    if (v.shape == LOGICAL) {
        *extracted = Value::logical(v.arg.number != 0).text();
        return true;
    }
    if (v.shape != TEXT)
        return false;
    std::string bytes = v.arg.byRef ? v.arg.text : csxtest::textMember(v.arg.text, nLength);
    *extracted = Value::str(bytes).text();
    return !bytes.empty() || v.arg.byRef;
}

// CSSTRUCT: .T. only for an empty descriptor and a numeric, logical or
// character member (an empty string by value needs an nLength of at least 1).
Expected expectStruct(const Given& a) {
    const Value* nLength = a.kinds.size() > 2 ? &a.call.passed(2) : nullptr;
    std::string extracted;
    bool added =
        kindAt(a, 0).shape == EMPTY_DESCRIPTOR && memberOf(kindAt(a, 1), nLength, &extracted);
    Expected e = result(added ? ".T." : ".F.");
    e.firstUnchanged = !added;
    if (added)
        e.extracted = extracted;
    return e;
}

// CSACCESS: the image of a descriptor, NIL for anything else. It reads only
// header element 1, so the lookalikes give what they hold there.
Expected expectAccess(const Given& a) {
    Shape d = kindAt(a, 0).shape;
    Expected e = result(NIL_TEXT);
    if (d == EMPTY_DESCRIPTOR || d == SHORT_ROW)
        e.text = Value::str("").text();
    if (d == NUMBER_IMAGE)
        e.text = Value::num(5).text();
    if (d == FULL_DESCRIPTOR)
        e.text = Value::str(le32(5)).text();
    e.firstUnchanged = true;
    return e;
}

// CSEXTRACT: the member (5) of the full descriptor, read from cImage when
// that is a string; NIL for anything else and for a cImage too short for it.
Expected expectExtract(const Given& a) {
    const Kind& image = kindAt(a, 1);
    if (kindAt(a, 0).shape != FULL_DESCRIPTOR) {
        Expected e = result(NIL_TEXT);
        e.firstUnchanged = image.shape != TEXT;
        return e;
    }
    if (image.shape != TEXT)
        return result(Value::num(5).text());
    if (image.arg.text.size() < 4)
        return result(NIL_TEXT);
    return result(Value::num(static_cast<long>(fromLe32(image.arg.text))).text());
}

// STRINGOF: NIL unless the address is numeric; "" for address 0.
Expected expectStringOf(const Given& a) {
    const Kind& address = kindAt(a, 0);
    if (address.shape != NUMBER)
        return result(NIL_TEXT);
    unsigned long raw = low32(address.arg.number);
    if (raw == 0)
        return result(Value::str("").text());
    if (raw != addressNumber(readable))
        return unsafe();
    const Kind& length = kindAt(a, 1);
    if (length.shape != NUMBER)
        return result(Value::str(readable).text());
    unsigned long count = low32(length.arg.number);
    if (count > sizeof readable)
        return unsafe();
    return result(Value::str(std::string(readable, count)).text());
}

// BYTEOF and WORDOF: the 32 bits modulo 2^8 or 2^16.
Expected lowBits(const Given& a, unsigned long modulus) {
    const Kind& v = kindAt(a, 0);
    if (v.shape != NUMBER)
        return result(NIL_TEXT);
    return result(Value::num(static_cast<long>(low32(v.arg.number) % modulus)).text());
}

Expected expectByteOf(const Given& a) {
    return lowBits(a, 256);
}

Expected expectWordOf(const Given& a) {
    return lowBits(a, 65536);
}

Expected expectLogicOf(const Given& a) {
    const Kind& v = kindAt(a, 0);
    if (v.shape != NUMBER)
        return result(NIL_TEXT);
    return result(Value::logical(low32(v.arg.number) != 0).text());
}

// CSEXVALUE passes its arguments to SUBSTR untested: SUBSTR's answer, its
// argument error (BASE/1110) and NIL included.
Expected expectExValue(const Given& a) {
    ResultAndErrors cut =
        csxtest::resultAndErrors("SUBSTR", {passedAt(a, 0), passedAt(a, 1), passedAt(a, 2)});
    Expected e = result(cut.value.text());
    e.errors = cut.errors;
    return e;
}

// CSEXPOINTER: BIN2U of SUBSTR(buffer, position, 4); NIL after SUBSTR's error.
Expected expectExPointer(const Given& a) {
    ResultAndErrors pointer = pointerIn(a);
    Expected e = result(pointer.value.text());
    e.errors = pointer.errors;
    return e;
}

// CSDEREFERENCE: BIN2U of STRINGOF(address, 4): 0 for address 0, and NIL
// after BIN2U's argument error when the address is not numeric.
Expected expectDereference(const Given& a) {
    const Kind& address = kindAt(a, 0);
    if (address.shape != NUMBER) {
        Expected e = result(NIL_TEXT);
        e.errors = 1;
        return e;
    }
    unsigned long raw = low32(address.arg.number);
    if (raw != 0 && raw != addressNumber(readable))
        return unsafe();
    unsigned long value = raw ? fromLe32(std::string(readable, 4)) : 0;
    return result(Value::num(static_cast<long>(value)).text());
}

// CSEVALPTRARRAY: 0 and no error when the buffer holds 0 at the position;
// 0 after SUBSTR's error; 1 for the pointer array, with one evaluation of the
// block, or EVAL's error (BASE/1004) when the third argument is not a block.
Expected expectEvalPtrArray(const Given& a) {
    ResultAndErrors pointer = pointerIn(a);
    Expected e = result(Value::num(0).text());
    e.errors = pointer.errors;
    if (pointer.errors)
        return e;
    double address = pointer.value.nd();
    if (address == 0)
        return e;
    if (address != addressNumber(pointerArray))
        return unsafe();
    e.text = Value::num(1).text();
    bool block = kindAt(a, 2).shape == BLOCK;
    e.blockCalls = block ? 1 : 0;
    e.errors = block ? 0 : 1;
    return e;
}

// What CSCALLBACK gives for a usable name and code 401.
std::string trampolineText;

bool isCallbackCode(long code) {
    return csxtest::isSignatureCode(code);
}

// CSCALLBACK: the trampoline's address for a name that does not start with a
// zero byte and one of the codes; 0 for anything else.
Expected expectCallback(const Given& a) {
    const Kind& name = kindAt(a, 0);
    const Kind& code = kindAt(a, 1);
    bool stored = name.shape == TEXT && !name.arg.text.empty() && name.arg.text[0] != '\0';
    bool selected = code.shape == NUMBER && isCallbackCode(signed32(code.arg.number));
    return result(stored && selected ? trampolineText : Value::num(0).text());
}

struct Operation {
    const char* name;
    std::vector<Role> positions;
    Expected (*expect)(const Given&);
};

void PrintTo(const Operation& op, std::ostream* out) {
    *out << op.name;
}

const Operation operations[] = {
    {"CSINIT", {PLAIN}, expectInit},
    {"CSSTRUCT", {PLAIN, PLAIN, PLAIN}, expectStruct},
    {"CSACCESS", {PLAIN}, expectAccess},
    {"CSEXTRACT", {PLAIN, PLAIN}, expectExtract},
    {"STRINGOF", {ADDRESS, LENGTH}, expectStringOf},
    {"BYTEOF", {PLAIN}, expectByteOf},
    {"WORDOF", {PLAIN}, expectWordOf},
    {"LOGICOF", {PLAIN}, expectLogicOf},
    {"CSEXVALUE", {PLAIN, PLAIN, PLAIN}, expectExValue},
    {"CSEXPOINTER", {PLAIN, PLAIN}, expectExPointer},
    {"CSDEREFERENCE", {ADDRESS}, expectDereference},
    {"CSEVALPTRARRAY", {POINTER_BUFFER, PLAIN, PLAIN}, expectEvalPtrArray},
    {"CSCALLBACK", {PLAIN, PLAIN}, expectCallback},
};

// ---- Running the cases ----------------------------------------------------

long callsMade = 0;
int operationsRun = 0;

class Figures : public ::testing::Environment {
  public:
    void TearDown() override {
        std::printf("[figures] inputs: %ld calls over %d operations\n", callsMade, operationsRun);
    }
};

const ::testing::Environment* const figures = ::testing::AddGlobalTestEnvironment(new Figures);

std::string shown(const char* name, const std::vector<const Kind*>& chosen, const Kind* extra) {
    std::string text = std::string(name) + "(";
    for (size_t i = 0; i < chosen.size(); ++i)
        text += (i ? ", " : "") + chosen[i]->shown;
    if (extra)
        text += (chosen.empty() ? "" : ", ") + extra->shown;
    return text + ")";
}

std::string newFaults(long from) {
    std::string all;
    for (long i = from; i < xh::counts().faults; ++i)
        all += " [" + xh::fault(static_cast<int>(i)) + "]";
    return all;
}

struct Outcome {
    long wrong = 0;
    std::vector<std::string> first; // the first problems, for the message
    void note(const std::string& call, const std::string& problem) {
        if (++wrong <= 20)
            first.push_back(call + ": " + problem);
    }
};

// Checks one call's result and what it changed; returns what is wrong, "" if nothing.
std::string check(const Expected& want, const csxtest::PreparedCall& c, const Value& got,
                  long errors, const std::string& firstBefore) {
    if (c.status() != 0 || c.results() != 1)
        return "status " + std::to_string(c.status()) + ", " + std::to_string(c.results()) +
               " results, expected one result";
    if (got.text() != want.text)
        return "expected " + want.text + ", got " + got.text();
    if (errors != want.errors)
        return "expected " + std::to_string(want.errors) + " runtime errors, got " +
               std::to_string(errors) + " (last: " + xh::lastError() + ")";
    std::vector<std::string> element(static_cast<size_t>(want.blockCalls),
                                     Value::num(static_cast<long>(pointerArray[0])).text());
    if (blockArguments != element)
        return "expected " + std::to_string(want.blockCalls) + " block evaluations with " +
               Value::num(static_cast<long>(pointerArray[0])).text() + ", got " +
               std::to_string(blockArguments.size());
    if (want.firstUnchanged && c.passed(0).text() != firstBefore)
        return "argument 1 changed from " + firstBefore + " to " + c.passed(0).text();
    if (!want.extracted.empty()) {
        csxtest::PreparedCall extract("CSEXTRACT", {csxtest::val(c.passed(0))});
        Value member = extract.call();
        if (member.text() != want.extracted)
            return "CSEXTRACT afterwards gave " + member.text() + ", expected " + want.extracted;
    }
    return "";
}

void runCase(const Operation& op, const std::vector<const Kind*>& chosen, const Kind* extraKind,
             Outcome* outcome) {
    XhCounts before = xh::counts();
    const std::string call = shown(op.name, chosen, extraKind);
    {
        std::vector<csxtest::Arg> args;
        for (const Kind* k : chosen)
            args.push_back(k->arg);
        if (extraKind)
            args.push_back(extraKind->arg);
        csxtest::PreparedCall c(op.name, args);
        Expected want = op.expect({chosen, c});
        want.firstUnchanged = want.firstUnchanged && !chosen.empty();
        if (!want.safe) {
            outcome->note(call, "not called: it would read memory the test does not own");
            return;
        }
        std::string firstBefore = want.firstUnchanged ? c.passed(0).text() : "";
        blockArguments.clear();
        long errorsBefore = xh::counts().errors;
        Value got = c.call();
        ++callsMade;
        std::string problem = check(want, c, got, xh::counts().errors - errorsBefore, firstBefore);
        if (!problem.empty())
            outcome->note(call, problem);
    }
    XhCounts after = xh::counts();
    if (after.faults != before.faults)
        outcome->note(call, "runtime faults:" + newFaults(before.faults));
    if (after.containers != before.containers || after.memoryBlocks != before.memoryBlocks ||
        after.stringLocks != before.stringLocks || after.memoryLocks != before.memoryLocks)
        outcome->note(
            call, "left behind " + std::to_string(after.containers - before.containers) +
                      " containers, " + std::to_string(after.memoryBlocks - before.memoryBlocks) +
                      " memory blocks, " + std::to_string(after.stringLocks - before.stringLocks) +
                      " string locks, " + std::to_string(after.memoryLocks - before.memoryLocks) +
                      " memory locks");
}

// Spreads consecutive case numbers apart (Knuth's multiplicative hash).
unsigned long mix(unsigned long index) {
    return ((index * 2654435761ul) & 0xFFFFFFFFul) >> 12;
}

// In the slow checking modes a spread-out share of the cases runs.
bool sampled(unsigned long index, unsigned long total) {
    unsigned long share =
        total / static_cast<unsigned long>(csxtest::rounds(static_cast<long>(total)));
    return share <= 1 || mix(index) % share == 0;
}

// The kind of a position: list[0] is missing, list[1..n] the kinds by value,
// list[n + 1..2n] the same by reference.
const Kind* pick(const std::vector<Kind>& list, unsigned long digit, bool byRef) {
    unsigned long n = (static_cast<unsigned long>(list.size()) - 1) / 2;
    return &list[digit && byRef ? digit + n : digit];
}

// Every combination of kinds by value over the operation's positions, each
// run twice: once with every argument by value, once with a subset of them by
// reference (cycling through all nonempty subsets, so that every kind goes by
// reference in every position). A missing argument is followed only by
// missing ones (one left out in the middle is NIL, a kind of its own). Calls
// with every position given get one extra trailing argument, whose kind
// cycles through the plain kinds, missing and by reference among them.
void runAll(const Operation& op, Outcome* outcome) {
    std::vector<const std::vector<Kind>*> lists;
    unsigned long total = 1;
    for (Role role : op.positions) {
        lists.push_back(&kinds(role));
        total *= (static_cast<unsigned long>(kinds(role).size()) + 1) / 2;
    }
    const std::vector<Kind>& extras = kinds(PLAIN);
    for (unsigned long index = 0; index < total; ++index) {
        std::vector<unsigned long> digits;
        bool gap = false;
        unsigned long rest = index;
        for (const std::vector<Kind>* list : lists) {
            unsigned long size = (static_cast<unsigned long>(list->size()) + 1) / 2;
            unsigned long digit = rest % size;
            rest /= size;
            gap = gap || (!digits.empty() && digits.back() == 0 && digit != 0);
            digits.push_back(digit);
        }
        if (gap)
            continue;
        unsigned long given = 0;
        while (given < digits.size() && digits[given] != 0)
            ++given;
        unsigned long subsets = (1ul << given) - 1;
        for (unsigned long run = 0; run < (given ? 2 : 1); ++run) {
            unsigned long refs = run ? 1 + mix(index) % subsets : 0;
            unsigned long number = 2 * index + run;
            if (!sampled(number, 2 * total))
                continue;
            std::vector<const Kind*> chosen;
            for (unsigned long i = 0; i < given; ++i)
                chosen.push_back(pick(*lists[i], digits[i], (refs >> i) & 1));
            const Kind* extra = nullptr;
            if (given == lists.size())
                extra = &extras[number % extras.size()];
            if (extra && extra->shape == MISSING)
                extra = nullptr;
            runCase(op, chosen, extra, outcome);
        }
    }
}

class Inputs : public csxtest::LibraryTest, public ::testing::WithParamInterface<Operation> {
  protected:
    static void SetUpTestSuite() {
        csxtest::LibraryTest::SetUpTestSuite();
        ASSERT_EQ(0, csxtest::bindCallback());
        trampolineText =
            csxtest::run("CSCALLBACK", {csxtest::str("abc"), csxtest::num(401)}).text();
        ASSERT_NE(Value::num(0).text(), trampolineText);
    }
};

} // namespace

TEST_P(Inputs, EveryKindInEveryPosition) {
    const Operation& op = GetParam();
    Outcome outcome;
    long before = callsMade;
    runAll(op, &outcome);
    ++operationsRun;
    std::string first;
    for (const std::string& line : outcome.first)
        first += "\n  " + line;
    EXPECT_EQ(0, outcome.wrong) << op.name << ": " << outcome.wrong << " of " << callsMade - before
                                << " calls wrong; the first:" << first;
}

INSTANTIATE_TEST_SUITE_P(AllOperations, Inputs, ::testing::ValuesIn(operations),
                         [](const ::testing::TestParamInfo<Operation>& info) {
                             return std::string(info.param.name);
                         });
