/*
 * Gets callback addresses from CSCALLBACK and turns what a callback delivers into text a test can
 * compare. callbackAddress goes through cscallback, which binds the function before calling it.
 * someArguments supplies C arguments to fit a signature code, and parameters renders the list a
 * host function received.
 */
#include "support/callbacks.h"

#include <cmath>
#include <cstdio>

#include "support/library.h"

namespace csxtest {

const Signature signatures[12] = {
    {100, 4}, {200, 3}, {401, 1}, {402, 2}, {403, 3}, {404, 4},
    {405, 5}, {406, 6}, {407, 7}, {408, 8}, {409, 9}, {410, 10},
};

xh::Value cscallback(const std::vector<Arg>& args) {
    EXPECT_EQ(0, bindCallback()) << "CSCALLBACK cannot be bound";
    return run("CSCALLBACK", args);
}

unsigned long callbackAddress(const char* name, long code) {
    xh::Value result = cscallback({str(name), num(code)});
    EXPECT_TRUE(result.type() & XPP_NUMERIC) << "CSCALLBACK gave " << result.text();
    double address = result.nd();
    // The range check keeps the cast to 32 bits below well defined, and the floor comparison
    // rejects fractions.
    EXPECT_TRUE(address >= 0 && address <= 4294967295.0 && address == std::floor(address))
        << "CSCALLBACK gave " << result.text();
    return static_cast<unsigned long>(address);
}

std::vector<unsigned long> someArguments(long code) {
    // Static, so the pointer handed out for code 200 stays valid after the return.
    static const char text[] = "x";
    if (code == 200)
        return {1, 2, reinterpret_cast<unsigned long>(text)};
    std::vector<unsigned long> slots;
    // Codes from 401 up carry their argument count above 400: 407 gives seven slots, holding 1 to
    // 7.
    int count = code == 100 ? 4 : static_cast<int>(code - 400);
    for (int i = 1; i <= count; ++i)
        slots.push_back(static_cast<unsigned long>(i));
    return slots;
}

namespace {

std::string render(XppParamList list, int index) {
    unsigned long type = static_cast<unsigned long>(__partype(list, index));
    if (type & XPP_NUMERIC) {
        char text[64];
        // Seventeen significant digits tell any two doubles apart, while whole numbers still print
        // without a decimal point.
        std::snprintf(text, sizeof text, "%.17g", __parnd(list, index));
        return text;
    }
    if (type & XPP_CHARACTER) {
        char text[512] = "";
        __parc(text, sizeof text - 1, list, index);
        return std::string("\"") + text + "\"";
    }
    char text[32];
    std::snprintf(text, sizeof text, "type 0x%lx", type);
    return text;
}

} // namespace

std::vector<std::string> parameters(XppParamList list) {
    std::vector<std::string> all;
    // Index 0 asks for the number of parameters; the parameters themselves count from 1.
    int count = __partype(list, 0);
    for (int i = 1; i <= count; ++i)
        all.push_back(render(list, i));
    return all;
}

} // namespace csxtest
