// CSCALLBACK, and the trampolines called as C code calls them; steps on
// another thread.
#include <cctype>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sequence.h"
#include "support/library.h"

namespace sequences {

namespace {

template <size_t> using Slot = unsigned long;

template <size_t... I>
unsigned long callUlong(unsigned long address, const unsigned long* a, std::index_sequence<I...>) {
    using F = unsigned long(__stdcall*)(Slot<I>...);
    return reinterpret_cast<F>(address)(a[I]...);
}

template <size_t N> unsigned long callUlongN(unsigned long address, const unsigned long* a) {
    return callUlong(address, a, std::make_index_sequence<N>());
}

using Caller = unsigned long (*)(unsigned long, const unsigned long*);
const Caller ULONG_CALLERS[10] = {callUlongN<1>, callUlongN<2>, callUlongN<3>, callUlongN<4>,
                                  callUlongN<5>, callUlongN<6>, callUlongN<7>, callUlongN<8>,
                                  callUlongN<9>, callUlongN<10>};

// The trampoline at address called with the call's C arguments, as C does.
unsigned long callTrampoline(unsigned long address, const TrampolineCall& call) {
    const std::vector<unsigned long>& slots = call.slots;
    if (call.code == 100) {
        using F = long(__stdcall*)(unsigned long, unsigned long, unsigned long, unsigned long);
        return static_cast<unsigned long>(
            reinterpret_cast<F>(address)(slots[0], slots[1], slots[2], slots[3]));
    }
    if (call.code == 200) {
        using F = short(__stdcall*)(short, short, const char*);
        const char* text = call.textGiven ? call.text.c_str() : nullptr;
        return static_cast<unsigned long>(static_cast<long>(reinterpret_cast<F>(address)(
            static_cast<short>(slots[0]), static_cast<short>(slots[1]), text)));
    }
    return ULONG_CALLERS[slots.size() - 1](address, slots.data());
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
    long code = rng_.chance(85) ? CODES[rng_.below(12)] : rng_.range(0, 500);
    note("CSCALLBACK(" + name.text() + ", " + std::to_string(code) + ")");
    Value got = csxtest::run("CSCALLBACK", {csxtest::val(name), csxtest::num(code)});
    callbackName_ = stored;
    int index = codeIndex(code);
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
    for (int i = 0; i < 12; ++i) {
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
    call.code = CODES[index];
    for (int i = 0; i < argumentCount(call.code); ++i)
        call.slots.push_back(rng_.chance(30) ? rng_.below(1000) : rng_.word());
    call.text = rng_.bytes(rng_.below(8));
    call.textGiven = call.code == 200 && !rng_.chance(10);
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
        if (call.code == 200 && i == 3) {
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
    for (size_t i = 0; i < got.types.size(); ++i) {
        EXPECT_EQ(call.code == 200 && i == 2 ? XPP_CHARACTER : XPP_NUMERIC, got.types[i] & 0x6u)
            << "argument " << i + 1 << "\n"
            << history();
    }
    if (call.code == 200) {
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
