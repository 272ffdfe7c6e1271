// What the stand-in runtime's own tests share: their fixture, the last fault
// recorded, and a handle written as faults write it.
#ifndef CSX_TESTS_STANDIN_STANDIN_H
#define CSX_TESTS_STANDIN_STANDIN_H

#include <cstdio>
#include <string>

#include "support/runtime_test.h"

namespace csxtest {

class Standin : public RuntimeTest {};

inline std::string lastFault() {
    XhCounts c = xh::counts();
    return c.faults > 0 ? xh::fault(c.faults - 1) : std::string();
}

// A handle as "0x80000012".
inline std::string handleText(unsigned long h) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", h);
    return text;
}

} // namespace csxtest

#endif
