/*
 * Prints the cookbook's report and writes C values as Xbase++ text; failed checks add to one count
 * for the whole process.
 */
#include "cookbook/app.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace app {

namespace {
int failed = 0;
}

void section(const std::string& title) {
    std::printf("\n== %s ==\n", title.c_str());
}

void note(const std::string& text) {
    std::printf("    %s\n", text.c_str());
}

bool check(bool ok, const std::string& what) {
    std::printf("    %s %s\n", ok ? "ok:    " : "FAILED:", what.c_str());
    if (!ok)
        ++failed;
    return ok;
}

int failures() {
    return failed;
}

std::string shown(double n) {
    char text[64];
    // Whole numbers below 1e15 print without decimals, so 3.0 gives 3; others get up to 15
    // significant digits.
    if (std::isfinite(n) && n == std::trunc(n) && std::fabs(n) < 1e15)
        std::snprintf(text, sizeof text, "%.0f", n);
    else
        std::snprintf(text, sizeof text, "%.15g", n);
    return text;
}

std::string logical(bool b) {
    return b ? ".T." : ".F.";
}

// The bits are read as signed: 0xFFFFFFFF gives -1.
std::string signed32(unsigned long raw) {
    return shown(static_cast<double>(static_cast<int32_t>(raw)));
}

} // namespace app
