// Hostile x87 states: the control words a caller of the library may run with,
// code run under each of them with every trap it raises caught and noted, and
// numbers made from their bits so that the test itself loads none of them.
#ifndef CSX_TESTS_FPU_HOSTILE_H
#define CSX_TESTS_FPU_HOSTILE_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "standin/xh.h"

namespace fputest {

// The Windows default: 53-bit precision, round to nearest, all masked.
const unsigned short DEFAULT_CONTROL = 0x027F;

struct State {
    unsigned short control;
    const char* name;
};
// 24-bit and 53-bit precision in all four rounding modes; each exception
// unmasked alone; all unmasked together.
extern const std::vector<State> hostileStates;

// MXCSR as a Windows thread starts: every SSE exception masked, no flag set.
const unsigned long DEFAULT_MXCSR = 0x1F80;

struct SseState {
    unsigned long mxcsr;
    const char* name;
};
// SSE exceptions unmasked: invalid operation, precision, all of them.
extern const std::vector<SseState> unmaskedSseStates;

// What body left behind, read right after it with fnstenv and stmxcsr.
struct Outcome {
    unsigned short control;
    unsigned short status;
    unsigned short tags;
    unsigned short topBefore;
    unsigned long mxcsrBefore;
    unsigned long mxcsrAfter;
    std::vector<std::string> traps; // "0xc0000090 at csx.dll+0x1a2b", one per trap
};

// Runs body with the control word set to control and the exception flags
// clear. A floating-point trap inside is caught, noted, its flags cleared
// and body resumed. The caller's x87 and SSE state is back when it returns.
Outcome runIn(unsigned short control, const std::function<void()>& body);
// The same with MXCSR set to mxcsr as well (its flags clear); the caller's
// MXCSR is back when it returns.
Outcome runIn(unsigned short control, unsigned long mxcsr, const std::function<void()>& body);

// "" when body kept the control word, raised nothing (no trap, no flag),
// left the register stack empty and MXCSR as it was; else what it did.
std::string disturbance(unsigned short control, const Outcome& outcome);

// A floating numeric of exactly these bits, made without the FPU.
xh::Value realOfBits(std::uint64_t bits);

struct Number {
    const char* name;
    std::uint64_t bits;
};
// Signalling and quiet NaNs, denormals, zeros, infinities and magnitudes of
// 2^63 and more: each truncates to 0, so it is safe as an address too.
extern const std::vector<Number> specialNumbers;

// One call or short sequence, prepared outside the hostile state: prepare()
// makes every value it needs and gives the run, which only calls and
// describes what it got.
struct Check {
    std::string name;
    std::function<std::function<std::string()>()> prepare;
};

// Runs every check under the default control word and under every hostile
// state. Gives one line per difference from the default run and per
// disturbance, at most limit of them and then a count.
std::string compareUnderHostileStates(const std::vector<Check>& checks, size_t limit = 25);

// The same with the runtime copying every double it hands back through the
// x87 stack (xhSetX87Copies), under the default control word and every
// hostile state, against the run under the default without it.
std::string compareUnderX87Copies(const std::vector<Check>& checks, size_t limit = 25);

// The same under every state of unmaskedSseStates (the x87 control word the
// default), against the run under the default control word and MXCSR.
std::string compareUnderUnmaskedSse(const std::vector<Check>& checks, size_t limit = 25);

} // namespace fputest

#endif
