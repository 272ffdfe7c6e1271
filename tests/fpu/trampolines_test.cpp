// Every trampoline under hostile x87 states, with every kind of special
// number as the function's result: the same value handed to C and the same
// arguments handed to the function as under the default control word, the
// caller's control word kept, nothing raised, the register stack empty.
#include <memory>

#include "hostile.h"
#include "support/callbacks.h"
#include "support/fpu.h"
#include "support/native.h"
#include "support/runtime_test.h"

namespace {

using fputest::Check;

class Trampolines : public csxtest::RuntimeTest {
  public:
    // What the function received, as text, and the value it hands back.
    std::string received;
    const xh::Value* answer = nullptr;
    xh::Function function{"FPUANSWER", [this](XppParamList list) {
                              for (int i = 1; i <= __partype(list, 0); ++i) {
                                  xh::Value p(__conParam(list, i, nullptr));
                                  received += " " + p.text();
                              }
                              if (answer)
                                  __conReturn(list, answer->handle());
                              else
                                  __ret(list);
                          }};
};

// C arguments for the code: the unsigned ones 2^32 - 1, 2^31, 0xDDDDDDDD and
// 2^31 - 1 by position, then 2^32 - 1 - i * 0x11111111; a signed one past
// its range (2^32 - 1, saturated); 16-bit numbers and strings as
// someArguments gives them.
std::vector<unsigned long> arguments(long code) {
    const csxtest::Signature& s = csxtest::signatures[csxtest::signatureIndex(code)];
    const unsigned long edges[] = {0xFFFFFFFFul, 0x80000000ul, 0xDDDDDDDDul, 0x7FFFFFFFul};
    std::vector<unsigned long> slots = csxtest::someArguments(code);
    for (int i = 0; i < s.arguments(); ++i) {
        unsigned long n = static_cast<unsigned long>(i);
        if (s.kind(i) == 'l')
            slots[i] = 0xFFFFFFFFul;
        else if (s.kind(i) == 'u')
            slots[i] = i < 4 ? edges[i] : 0xFFFFFFFFul - 0x11111111ul * n;
    }
    return slots;
}

// Every kind of special number and a few ordinary ones, as the function's result.
std::vector<std::pair<std::string, xh::Value>> specialAnswers() {
    std::vector<std::pair<std::string, xh::Value>> answers;
    for (const fputest::Number& n : fputest::specialNumbers)
        answers.emplace_back(n.name, fputest::realOfBits(n.bits));
    answers.emplace_back("3.9", xh::Value::real(3.9));
    answers.emplace_back("-3.9", xh::Value::real(-3.9));
    answers.emplace_back("2^32 - 1", xh::Value::real(4294967295.0));
    answers.emplace_back("2^31 + 0.5", xh::Value::real(2147483648.5));
    answers.emplace_back("integer -7", xh::Value::num(-7));
    answers.emplace_back("a string", xh::Value::str("12"));
    answers.emplace_back("NIL", xh::Value());
    return answers;
}

using Answers = std::vector<std::pair<std::string, xh::Value>>;

// One check per signature code and answer: the value handed to C, the bytes
// the trampoline removed and the arguments the function got.
std::vector<Check> answerChecks(Trampolines* t, const Answers& answers) {
    std::vector<Check> checks;
    for (const csxtest::Signature& s : csxtest::signatures) {
        for (const auto& a : answers) {
            long code = s.code;
            const xh::Value* value = &a.second;
            checks.push_back(
                {"code " + std::to_string(code) + " answered " + a.first, [t, &s, value] {
                     unsigned long address = csxtest::callbackAddress("FPUANSWER", s.code);
                     return [t, &s, value, address] {
                         t->answer = value;
                         t->received.clear();
                         csxtest::NativeResult r = csxtest::callNative(
                             address, arguments(s.code), csxtest::currentControlWord());
                         unsigned long got = csxtest::resultAsC(s, r.eax);
                         return std::to_string(got) + ", " + std::to_string(r.removed) +
                                " bytes removed, got" + t->received;
                     };
                 }});
        }
    }
    return checks;
}

} // namespace

TEST_F(Trampolines, SpecialResultsUnderHostileStates) {
    Answers answers = specialAnswers();
    EXPECT_EQ("", fputest::compareUnderHostileStates(answerChecks(this, answers), 400));
}

// The same answers handed back by a runtime that copies doubles through the
// x87 stack: codes 401-410 read their result as a double.
TEST_F(Trampolines, SpecialResultsThroughX87Copies) {
    Answers answers = specialAnswers();
    EXPECT_EQ("", fputest::compareUnderX87Copies(answerChecks(this, answers), 400));
}

// The same answers under an MXCSR with exceptions unmasked, the runtime
// converting with SSE as a runtime built for it does: the codes with a long
// or short result ask the runtime for it as a 32-bit number.
TEST_F(Trampolines, SpecialResultsUnderUnmaskedSse) {
    Answers answers = specialAnswers();
    std::vector<Check> checks = answerChecks(this, answers);
    xhSetSseConversions(1);
    std::string found = fputest::compareUnderUnmaskedSse(checks, 400);
    xhSetSseConversions(0);
    EXPECT_EQ("", found);
}
