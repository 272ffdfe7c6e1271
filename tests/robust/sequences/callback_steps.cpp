// CSCALLBACK, and the trampolines called as C code calls them; steps on
// another thread.
#include <cctype>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sequence.h"
#include "support/fpu.h"
#include "support/library.h"
#include "support/native.h"

namespace sequences {

namespace {

// The trampoline at address called with the call's C arguments, as C does:
// a string argument is the address of the call's text, or none; the result
// as C reads it.
unsigned long callTrampoline(unsigned long address, const TrampolineCall& call) {
    const csxtest::Signature& s = csxtest::signatures[call.index];
    std::vector<unsigned long> slots = call.slots;
    if (int text = s.textArgument())
        slots[text - 1] = call.textGiven ? reinterpret_cast<unsigned long>(call.text.c_str()) : 0;
    csxtest::NativeResult r = csxtest::callNative(address, slots, csxtest::currentControlWord());
    EXPECT_EQ(4L * s.arguments(), r.removed) << "code " << call.code;
    return csxtest::resultAsC(s, r.eax);
}

} // namespace

// A new current name for this thread: the callback's own (now and then in
// lower case), a name no function has, an empty one, or none that is a
// string; with a code of the twelve, or now and then any number.
void Sequence::chooseCallback() {
    int form = static_cast<int>(rng_.below(8));
    Value name;
    std::string stored;
    if (form <= 3) {
        std::string n = CALLBACK_NAME;
        if (form == 1)
            for (char& c : n)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        name = Value::str(n);
        stored = n;
    } else if (form == 4) {
        name = Value::str("NOSUCHFUNCTION");
        stored = "NOSUCHFUNCTION";
    } else if (form == 5) {
        name = Value::str("");
    } else if (form == 6) {
        name = Value::num(123);
    }
    long code = rng_.chance(85) ? csxtest::signatures[rng_.below(csxtest::SIGNATURE_COUNT)].code
                                : rng_.range(0, 500);
    note("CSCALLBACK(" + name.text() + ", " + std::to_string(code) + ")");
    Value got = csxtest::run("CSCALLBACK", {csxtest::val(name), csxtest::num(code)});
    callbackName_ = stored;
    int index = csxtest::signatureIndex(code);
    if (stored.empty() || index < 0) {
        EXPECT_EQ("0", got.text()) << history();
        return;
    }
    double address = got.nd();
    EXPECT_GT(address, 0) << got.text() << "\n" << history();
    unsigned long a = static_cast<unsigned long>(address);
    if (addresses_[index]) {
        EXPECT_EQ(addresses_[index], a) << "code " << code << " moved\n" << history();
    }
    addresses_[index] = a;
}

// Some code whose trampoline's address is known; -1 when none is.
int Sequence::knownTrampoline() {
    std::vector<int> known;
    for (int i = 0; i < static_cast<int>(csxtest::SIGNATURE_COUNT); ++i) {
        if (addresses_[i])
            known.push_back(i);
    }
    if (known.empty())
        return -1;
    return known[rng_.below(known.size())];
}

// The C arguments, any 32 bits; code 200's string, or now and then none; the
// function's answer, and whether it takes a step of its own while C waits,
// as an enumeration callback that builds or reads structures does.
TrampolineCall Sequence::drawCall(int index) {
    TrampolineCall call{};
    call.index = index;
    const csxtest::Signature& s = csxtest::signatures[index];
    call.code = s.code;
    for (int i = 0; i < s.arguments(); ++i)
        call.slots.push_back(rng_.chance(30) ? rng_.below(1000) : rng_.word());
    call.text = rng_.bytes(rng_.below(8));
    call.textGiven = s.textArgument() != 0 && !rng_.chance(10);
    call.reply = static_cast<int>(rng_.below(4));
    call.nested = rng_.chance(20) ? static_cast<int>(1 + rng_.below(4)) : 0;
    call.replyInt = asSigned(rng_.word());
    call.replyReal = static_cast<double>(asSigned(rng_.word())) + 0.5 * (rng_.chance(50) ? 1 : -1);
    return call;
}

// The callback function: notes what it received, takes its step, answers.
void Sequence::answer(XppParamList list, const TrampolineCall& call, Received* got) {
    ++got->calls;
    ++tally.callbacks;
    int n = __partype(list, 0);
    for (int i = 1; i <= n; ++i) {
        got->types.push_back(static_cast<unsigned long>(__partype(list, i)));
        if (i == csxtest::signatures[call.index].textArgument()) {
            char buffer[64] = "";
            __parc(buffer, sizeof buffer - 1, list, i);
            got->text = buffer;
        } else {
            got->args.push_back(__parnd(list, i));
        }
    }
    nestedStep(call.nested);
    if (call.reply == 0)
        __retnl(list, call.replyInt);
    else if (call.reply == 1)
        __retnd(list, call.replyReal);
    else if (call.reply == 2)
        __retl(list, 1);
    else
        __ret(list);
}

void Sequence::checkCall(const TrampolineCall& call, bool found, const Received& got,
                         unsigned long result) {
    EXPECT_EQ(expectedResult(call, found), result) << history();
    EXPECT_EQ(found ? 1 : 0, got.calls) << history();
    if (!found)
        return;
    std::vector<double> args = expectedArguments(call);
    EXPECT_EQ(args.size(), got.args.size()) << history();
    for (size_t i = 0; i < got.args.size() && i < args.size(); ++i) {
        EXPECT_EQ(args[i], got.args[i]) << "argument " << i + 1 << "\n" << history();
    }
    int text = csxtest::signatures[call.index].textArgument();
    for (size_t i = 0; i < got.types.size(); ++i) {
        EXPECT_EQ(static_cast<int>(i) + 1 == text ? XPP_CHARACTER : XPP_NUMERIC,
                  got.types[i] & 0x6u)
            << "argument " << i + 1 << "\n"
            << history();
    }
    if (text) {
        EXPECT_EQ(expectedText(call), got.text) << history();
    }
}

// Now and then a new current name, or none; then some trampoline whose
// address is known, called as C calls it. An unknown name is the runtime's
// error, raised once per call.
void Sequence::stepCallback(bool mayChoose) {
    ASSERT_EQ(0, csxtest::bindCallback()) << "CSCALLBACK cannot be bound";
    if (mayChoose && (rng_.chance(40) || callbackName_.empty()))
        chooseCallback();
    int index = knownTrampoline();
    if (index < 0)
        return;
    TrampolineCall call = drawCall(index);
    Received got;
    xh::Function f(CALLBACK_NAME, [&](XppParamList list) { answer(list, call, &got); });
    bool calling = !callbackName_.empty();
    bool found = calling && sameName(callbackName_, CALLBACK_NAME);
    note("trampoline " + std::to_string(call.code) + " on name \"" + callbackName_ +
         "\", reply form " + std::to_string(call.reply));
    long errorsBefore = xh::counts().errors;
    unsigned long result = callTrampoline(addresses_[index], call);
    checkCall(call, found, got, result);
    long errors = xh::counts().errors - errorsBefore;
    EXPECT_EQ(calling && !found ? 1 : 0, errors) << history();
    errorsExpected_ += errors;
}

// The steps a callback function or a code block may take while C waits,
// forms 1 to 4.
void Sequence::nestedStep(int form) {
    static void (*const steps[4])(Sequence&) = {
        [](Sequence& s) { s.stepAdd(0); },
        [](Sequence& s) { s.stepExtract(false); },
        [](Sequence& s) { s.stepAccess(); },
        [](Sequence& s) { s.stepReaders(); },
    };
    if (form >= 1 && form <= 4)
        steps[form - 1](*this);
}

// A step on another thread while this one waits: a descriptor is used by one
// thread at a time, not always the same one. The new thread has no callback
// name of its own until it chooses one, whatever this thread chose.
void Sequence::stepElsewhere() {
    int form = static_cast<int>(rng_.below(6));
    note("on another thread, form " + std::to_string(form));
    std::string mine = callbackName_;
    std::thread([&] {
        callbackName_.clear();
        if (form <= 3)
            nestedStep(form + 1);
        else
            stepCallback(form == 5);
    }).join();
    callbackName_ = mine;
}

} // namespace sequences
