// Every operation under hostile x87 states, with every kind of special number
// wherever a number enters it: the same results as under the default control
// word, the control word kept, nothing raised, the register stack empty.
#include <memory>

#include "hostile.h"
#include "support/bytes.h"
#include "support/callbacks.h"
#include "support/calls.h"
#include "support/library.h"
#include "support/runtime_test.h"
#include "support/structs.h"

namespace {

using csxtest::Arg;
using csxtest::num;
using csxtest::PreparedCall;
using csxtest::str;
using csxtest::val;
using fputest::Check;

class Operations : public csxtest::LibraryTest {};

// Each step's result as text, joined: what a run of the steps gave.
std::string transcript(std::vector<std::unique_ptr<PreparedCall>>& steps) {
    std::string text;
    for (auto& step : steps)
        text += (text.empty() ? "" : " ") + step->run().text();
    return text;
}

struct Step {
    const char* operation;
    std::vector<Arg> args;
};

// Steps run in order; the descriptor, when made, is the first argument of
// every step that names it with descriptor().
Check steps(std::string name, std::vector<Step> list, long members = 0,
            std::function<void(const xh::Value&)> arrange = nullptr) {
    return {name, [list, members, arrange] {
                auto descriptor = std::make_shared<xh::Value>();
                if (members)
                    *descriptor = csxtest::init(members);
                if (arrange)
                    arrange(*descriptor);
                auto prepared = std::make_shared<std::vector<std::unique_ptr<PreparedCall>>>();
                for (const Step& s : list) {
                    std::vector<Arg> args = s.args;
                    if (members)
                        args.insert(args.begin(), val(*descriptor));
                    prepared->push_back(std::make_unique<PreparedCall>(s.operation, args));
                }
                return [descriptor, prepared] { return transcript(*prepared); };
            }};
}

const char text[] = "text at an address";

// A by-reference member whose holder a program replaced with number: refused
// while it is there, the member given once the holder is put back.
Check replacedHolder(const std::string& name, const xh::Value* number) {
    return {"CSEXTRACT(a) with by-reference holder " + name, [number] {
                auto d = std::make_shared<xh::Value>(csxtest::init(1));
                auto variable = std::make_shared<xh::Value>(xh::Value::num(-7));
                EXPECT_TRUE(csxtest::add({val(*d), csxtest::ref(*variable)}));
                auto held =
                    std::make_shared<xh::Value>(xh::Value::real(csxtest::row(*d, 2).holder));
                __conArrayPut(d->handle(), number->handle(), 2, 3, 0);
                auto refused =
                    std::make_shared<PreparedCall>("CSEXTRACT", std::vector<Arg>{val(*d)});
                auto given = std::make_shared<PreparedCall>("CSEXTRACT", std::vector<Arg>{val(*d)});
                return [d, variable, held, refused, given] {
                    std::string first = refused->run().text();
                    __conArrayPut(d->handle(), held->handle(), 2, 3, 0);
                    return first + " " + given->run().text();
                };
            }};
}

using Comparison = std::string (*)(const std::vector<Check>&, size_t);

// Every operation with every special number wherever a number enters it,
// compared as compare does.
void specialNumbersHold(Comparison compare) {
    csxtest::callbackAddress("F", 100); // binds CSCALLBACK as a program does
    unsigned long pointers[] = {0x11, 0x80000000ul, 0xFFFFFFFFul, 0};
    long visits = 0;
    csxtest::Block block([&](XppParamList list) {
        ++visits;
        __ret(list);
    });
    std::vector<xh::Value> numbers;
    for (const fputest::Number& n : fputest::specialNumbers)
        numbers.push_back(fputest::realOfBits(n.bits));

    std::vector<Check> checks;
    for (size_t i = 0; i < numbers.size(); ++i) {
        std::string n = fputest::specialNumbers[i].name;
        Arg v = val(numbers[i]);
        Arg ref = csxtest::ref(numbers[i]);
        for (const char* reader : {"BYTEOF", "WORDOF", "LOGICOF", "STRINGOF", "CSDEREFERENCE"})
            checks.push_back(steps(reader + ("(" + n + ")"), {{reader, {v}}}));
        checks.push_back(
            steps("STRINGOF(text, " + n + ")", {{"STRINGOF", {csxtest::address(text), v}}}));
        checks.push_back(
            steps("CSEXVALUE(s, " + n + ", 3)", {{"CSEXVALUE", {str("ABCDEF"), v, num(3)}}}));
        checks.push_back(
            steps("CSEXVALUE(s, 2, " + n + ")", {{"CSEXVALUE", {str("ABCDEF"), num(2), v}}}));
        checks.push_back(steps("CSEXPOINTER(s, " + n + ")",
                               {{"CSEXPOINTER", {str(csxtest::le32(0x87654321) + "AB"), v}}}));
        checks.push_back(
            steps("CSEVALPTRARRAY(s, " + n + ", b)",
                  {{"CSEVALPTRARRAY",
                    {str(csxtest::le32(csxtest::addressNumber(pointers))), v, val(block.value)}}}));
        checks.push_back(steps("CSINIT(" + n + ")", {{"CSINIT", {v}}}));
        checks.push_back(steps("CSCALLBACK(\"F\", " + n + ")", {{"CSCALLBACK", {str("F"), v}}}));
        checks.push_back(steps("CSSTRUCT(a, " + n + ")",
                               {{"CSSTRUCT", {v}}, {"CSACCESS", {}}, {"CSEXTRACT", {}}}, 1));
        // By reference the image holds the value cell's address: not shown.
        checks.push_back(
            steps("CSSTRUCT(a, @" + n + ")", {{"CSSTRUCT", {ref}}, {"CSEXTRACT", {}}}, 1));
        checks.push_back(steps("CSSTRUCT(a, \"abc\", " + n + ")",
                               {{"CSSTRUCT", {str("abc"), v}}, {"CSACCESS", {}}, {"CSEXTRACT", {}}},
                               1));
        // A program may write anything into a row; the holder is read as a number.
        const xh::Value* held = &numbers[i];
        checks.push_back(replacedHolder(n, held));
        checks.push_back(steps("CSEXTRACT(a) with length " + n, {{"CSEXTRACT", {}}}, 1,
                               [held](const xh::Value& descriptor) {
                                   EXPECT_TRUE(csxtest::addValues(
                                       descriptor, csxtest::values(xh::Value::num(5))));
                                   __conArrayPut(descriptor.handle(), held->handle(), 2, 2, 0);
                               }));
        checks.push_back(steps("CSEXTRACT(a) with holder " + n, {{"CSEXTRACT", {}}}, 1,
                               [held](const xh::Value& descriptor) {
                                   EXPECT_TRUE(csxtest::addValues(
                                       descriptor, csxtest::values(xh::Value::num(5))));
                                   __conArrayPut(descriptor.handle(), held->handle(), 2, 3, 0);
                               }));
    }
    EXPECT_EQ("", compare(checks, 400));
    EXPECT_LT(0, visits);
}

} // namespace

TEST_F(Operations, SpecialNumbersUnderHostileStates) {
    specialNumbersHold(fputest::compareUnderHostileStates);
}

// A runtime compiled for the x87 hands its doubles back through st(0), where
// a signalling NaN or a denormal raises under the caller's control word:
// every read of one (a member's length and holder, an address, a result)
// runs masked, and leaves no flag behind.
TEST_F(Operations, SpecialNumbersThroughX87Copies) {
    // The stand-in itself raises, called directly: the checks mean something.
    xh::Value signalling = fputest::realOfBits(0x7FF0000000000001ull);
    xhSetX87Copies(1);
    fputest::Outcome direct = fputest::runIn(0x027E, [&] {
        double d;
        __conGetND(signalling.handle(), &d);
    });
    xhSetX87Copies(0);
    EXPECT_FALSE(direct.traps.empty()) << "__conGetND(signalling NaN) raised nothing";
    specialNumbersHold(fputest::compareUnderX87Copies);
}

// A runtime built for SSE converts with cvttsd2si under its caller's MXCSR,
// which raises for NaN, out of range or a fraction when the caller unmasked
// that. Every operation that asks the runtime for a 32-bit number gives the
// same results under an MXCSR with exceptions unmasked as under the default,
// raises nothing and leaves MXCSR as it was, flags included.
TEST_F(Operations, RuntimeConversionsUnderUnmaskedSse) {
    csxtest::callbackAddress("F", 100);
    std::vector<xh::Value> numbers;
    std::vector<std::string> names;
    for (const fputest::Number& n : fputest::specialNumbers) {
        numbers.push_back(fputest::realOfBits(n.bits));
        names.push_back(n.name);
    }
    for (double d : {3.9, -0.5, 1e10, 2147483648.0}) {
        numbers.push_back(xh::Value::real(d));
        names.push_back(std::to_string(d));
    }
    std::vector<Check> checks;
    for (size_t i = 0; i < numbers.size(); ++i) {
        const std::string& n = names[i];
        Arg v = val(numbers[i]);
        const xh::Value* number = &numbers[i];
        checks.push_back(steps("CSINIT(" + n + ")", {{"CSINIT", {v}}}));
        checks.push_back(steps("LOGICOF(" + n + ")", {{"LOGICOF", {v}}}));
        checks.push_back(steps("CSCALLBACK(\"F\", " + n + ")", {{"CSCALLBACK", {str("F"), v}}}));
        checks.push_back(steps("CSSTRUCT(a, " + n + ")",
                               {{"CSSTRUCT", {v}}, {"CSACCESS", {}}, {"CSEXTRACT", {}}}, 1));
        checks.push_back(steps("CSSTRUCT(a, @" + n + ")",
                               {{"CSSTRUCT", {csxtest::ref(numbers[i])}}, {"CSEXTRACT", {}}}, 1));
        checks.push_back(steps("CSSTRUCT(a, \"abc\", " + n + ")",
                               {{"CSSTRUCT", {str("abc"), v}}, {"CSACCESS", {}}}, 1));
        // A program may write anything into the row counter or a row's flags.
        for (int element : {1, 2}) {
            unsigned long row = element == 2 ? 1 : 2;
            std::string what = element == 2 ? "row counter " : "flags ";
            checks.push_back(steps("CSSTRUCT and CSEXTRACT with " + what + n,
                                   {{"CSSTRUCT", {num(5)}}, {"CSEXTRACT", {}}}, 1,
                                   [number, row, element](const xh::Value& descriptor) {
                                       __conArrayPut(descriptor.handle(), number->handle(), row,
                                                     element, 0);
                                   }));
        }
    }
    xhSetSseConversions(1);
    // The stand-in itself raises, called directly: the checks mean something.
    xh::Value nan = fputest::realOfBits(0x7FF8000000000000ull);
    fputest::Outcome direct = fputest::runIn(fputest::DEFAULT_CONTROL, 0x1F00, [&] {
        long n = 0;
        __conGetNL(nan.handle(), &n);
    });
    EXPECT_FALSE(direct.traps.empty()) << "__conGetNL(NaN) raised nothing in the SSE mode";
    std::string found = fputest::compareUnderUnmaskedSse(checks, 400);
    xhSetSseConversions(0);
    EXPECT_EQ("", found);
}
