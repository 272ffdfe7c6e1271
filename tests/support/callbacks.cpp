/*
 * Calls CSCALLBACK by name and checks the address it returns, builds C arguments to suit a
 * signature code, and turns a host function's parameters into text. callbackAddress goes through
 * cscallback, which binds the function before running it. The argument shapes come from the
 * signatures table.
 */
#include "support/callbacks.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "support/library.h"

namespace csxtest {

xh::Value cscallback(const std::vector<Arg>& args) {
    EXPECT_EQ(0, bindCallback()) << "CSCALLBACK cannot be bound";
    return run("CSCALLBACK", args);
}

unsigned long callbackAddress(const char* name, long code) {
    xh::Value result = cscallback({str(name), num(code)});
    EXPECT_TRUE(result.type() & XPP_NUMERIC) << "CSCALLBACK gave " << result.text();
    double address = result.nd();
    EXPECT_TRUE(address >= 0 && address <= 4294967295.0 && address == std::floor(address))
        << "CSCALLBACK gave " << result.text();
    return static_cast<unsigned long>(address);
}

std::vector<unsigned long> someArguments(long code) {
    // Static because the slots carry its address out of this function.
    static const char text[] = "x";
    int index = signatureIndex(code);
    EXPECT_LE(0, index) << "code " << code << " is not in the list";
    std::vector<unsigned long> slots;
    // EXPECT_LE records the failure but does not return, so -1 must be kept from indexing the
    // table.
    if (index < 0)
        return slots;
    const Signature& s = signatures[index];
    // Code 200, kinds "sst", gives 1, 2 and the address of "x".
    for (int i = 0; i < s.arguments(); ++i)
        slots.push_back(s.kind(i) == 't' ? reinterpret_cast<unsigned long>(text)
                                         : static_cast<unsigned long>(i + 1));
    return slots;
}

std::vector<HeaderCode> headerCodes() {
    static const HeaderCode rows[] = {
#include "header_codes.inc"
    };
    return std::vector<HeaderCode>(std::begin(rows), std::end(rows));
}

namespace {

std::string render(XppParamList list, int index) {
    unsigned long type = static_cast<unsigned long>(__partype(list, index));
    if (type & XPP_NUMERIC) {
        char text[64];
        // Seventeen significant digits tell any two doubles apart, and %g drops trailing zeros, so
        // 3.5 stays "3.5".
        std::snprintf(text, sizeof text, "%.17g", __parnd(list, index));
        return text;
    }
    if (type & XPP_CHARACTER) {
        char text[512] = "";
        // The last byte of the zero-filled array is held back, so 511 copied characters still end
        // in a zero.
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
    // Index 0 yields the parameter count; the parameters themselves start at 1.
    int count = __partype(list, 0);
    for (int i = 1; i <= count; ++i)
        all.push_back(render(list, i));
    return all;
}

} // namespace csxtest
