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

} // namespace

TEST_F(Operations, SpecialNumbersUnderHostileStates) {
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
        checks.push_back(steps("CSEXTRACT(a) with holder " + n, {{"CSEXTRACT", {}}}, 1,
                               [held](const xh::Value& descriptor) {
                                   EXPECT_TRUE(csxtest::addValues(
                                       descriptor, csxtest::values(xh::Value::num(5))));
                                   __conArrayPut(descriptor.handle(), held->handle(), 2, 3, 0);
                               }));
    }
    EXPECT_EQ("", fputest::compareUnderHostileStates(checks, 400));
    EXPECT_LT(0, visits);
}
