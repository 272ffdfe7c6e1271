/*
 * Runs code under a chosen x87 control word and MXCSR and reports what it disturbed. runIn loads
 * the state, arms an exception handler that notes floating-point traps in the run's Outcome and
 * lets the code go on, then captures the state left behind and puts the caller's back. disturbance
 * turns that Outcome into text. The three public comparisons build lists of settings for
 * compareUnder, which takes each check's expected text from a run under the defaults. The handler
 * and runIn share two plain globals, so runs must not nest or overlap across threads.
 */
#include "hostile.h"

#include <windows.h>

#include <cstdio>

namespace fputest {

// Bits 0 to 5 mask one exception each, bits 8 and 9 choose the precision and bits 10 and 11 the
// rounding. 0x0A7F thus has all masks set, precision 2 (53-bit) and rounding 2 (up); 0x027E is the
// default with bit 0, invalid operation, unmasked.
const std::vector<State> hostileStates = {
    {0x007F, "24-bit precision, to nearest"},
    {0x047F, "24-bit precision, down"},
    {0x087F, "24-bit precision, up"},
    {0x0C7F, "24-bit precision, toward zero"},
    {0x027F, "53-bit precision, to nearest"},
    {0x067F, "53-bit precision, down"},
    {0x0A7F, "53-bit precision, up"},
    {0x0E7F, "53-bit precision, toward zero"},
    {0x027E, "invalid operation unmasked"},
    {0x027D, "denormal operand unmasked"},
    {0x027B, "zero divide unmasked"},
    {0x0277, "overflow unmasked"},
    {0x026F, "underflow unmasked"},
    {0x025F, "precision unmasked"},
    {0x0240, "all unmasked"},
    {0x0840, "24-bit precision, up, all unmasked"},
};

// A NaN is signalling when bit 51, the top fraction bit, is clear: 0xFFF4000000000000 signals,
// 0xFFF8000000000001 is quiet.
const std::vector<Number> specialNumbers = {
    {"signalling NaN", 0x7FF0000000000001ull},
    {"negative signalling NaN", 0xFFF4000000000000ull},
    {"quiet NaN", 0x7FF8000000000000ull},
    {"negative quiet NaN", 0xFFF8000000000001ull},
    {"smallest denormal", 0x0000000000000001ull},
    {"largest denormal", 0x000FFFFFFFFFFFFFull},
    {"negative denormal", 0x8000000000000001ull},
    {"+0", 0x0000000000000000ull},
    {"-0", 0x8000000000000000ull},
    {"+infinity", 0x7FF0000000000000ull},
    {"-infinity", 0xFFF0000000000000ull},
    {"2^63", 0x43E0000000000000ull},
    {"-2^63", 0xC3E0000000000000ull},
    {"2^64", 0x43F0000000000000ull},
    {"1e300", 0x7E37E43C8800759Cull},
    {"largest double", 0x7FEFFFFFFFFFFFFFull},
};

namespace {

// True only while runIn has its state loaded; otherwise noteTrap passes every exception on.
bool armed = false;
// Points at the traps of the running Outcome, which lives on runIn's stack, so it is reset before
// that returns.
std::vector<std::string>* noted = nullptr;

bool floatingPointTrap(DWORD code) {
    return (code >= EXCEPTION_FLT_DENORMAL_OPERAND && code <= EXCEPTION_FLT_UNDERFLOW) ||
           code == 0xC00002B4 || code == 0xC00002B5; // multiple faults, multiple traps
}

// Names an address as module file plus offset, which stays the same wherever the module is loaded.
// An address in no module keeps "?" and a null base, so 0x1234 gives "?+0x1234". The reference
// count is left alone, so there is no handle to free.
std::string where(DWORD address) {
    HMODULE module = nullptr;
    char path[MAX_PATH] = "?";
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(address), &module))
        GetModuleFileNameA(module, path, sizeof path);
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '\\' || *c == '/')
            name = c + 1;
    char text[MAX_PATH + 32];
    std::snprintf(text, sizeof text, "%s+0x%lx", name,
                  static_cast<unsigned long>(address - reinterpret_cast<DWORD>(module)));
    return text;
}

// Notes the trap with the instruction that raised it and clears the flags,
// so the waiting instruction that took an x87 trap runs on. An SSE
// exception is a fault in the instruction itself, which runs again: its
// exceptions are masked in MXCSR first, which shows afterwards.
LONG CALLBACK noteTrap(EXCEPTION_POINTERS* e) {
    DWORD code = e->ExceptionRecord->ExceptionCode;
    if (!armed || !floatingPointTrap(code))
        return EXCEPTION_CONTINUE_SEARCH;
    CONTEXT* c = e->ContextRecord;
    // The FXSAVE image, which Wine restores as well: status word at 2, MXCSR at 24.
    auto* fx = reinterpret_cast<unsigned char*>(c->ExtendedRegisters);
    auto* mxcsr = reinterpret_cast<unsigned long*>(fx + 24);
    // An MXCSR flag in bits 0 to 5 has its mask seven bits higher; a set flag with a clear mask
    // means SSE raised this. 0x1F01 shifted gives 0x3E, so bit 0 counts; 0x1F81 gives 0x3F and
    // nothing does.
    bool sse = (*mxcsr & 0x3F & ~(*mxcsr >> 7)) != 0;
    char text[64];
    std::snprintf(text, sizeof text, "0x%08lx%s at ", static_cast<unsigned long>(code),
                  sse ? " (SSE)" : "");
    // An x87 trap strikes at a later waiting instruction, so the exception address would name the
    // wrong one; ErrorOffset holds the instruction that failed.
    DWORD at = sse ? reinterpret_cast<DWORD>(e->ExceptionRecord->ExceptionAddress)
                   : c->FloatSave.ErrorOffset;
    // Traps past the eighth are still cleared and resumed, just not listed.
    if (noted && noted->size() < 8)
        noted->push_back(text + where(at));
    // Drops the exception flags, stack fault, error summary and busy bits but keeps the stack top
    // and condition codes, which the resumed code may need. The next line does the same to the
    // 16-bit copy.
    c->FloatSave.StatusWord &= ~0x80FFul;
    *reinterpret_cast<unsigned short*>(fx + 2) &= 0x7F00;
    if (sse)
        *mxcsr |= 0x1F80ul;
    *mxcsr &= ~0x3Ful;
    return EXCEPTION_CONTINUE_EXECUTION;
}

// The 28 bytes fnstenv writes in 32-bit code: three 16-bit words, each with 16 bits of filler,
// then four 32-bit words. Order and sizes must stay.
struct Environment {
    unsigned short control, r0, status, r1, tags, r2;
    unsigned long ip, cs, dp, ds;
};

const unsigned short STACK_TOP = 0x3800;

// At most limit of the lines, then how many there were.
std::string listed(const std::vector<std::string>& lines, size_t limit) {
    std::string report;
    for (size_t i = 0; i < lines.size() && i < limit; ++i)
        report += lines[i] + "\n";
    if (lines.size() > limit)
        report += "... " + std::to_string(lines.size()) + " findings in all\n";
    return report;
}

} // namespace

Outcome runIn(unsigned short control, const std::function<void()>& body) {
    unsigned long mxcsr = 0;
    __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
    return runIn(control, mxcsr, body);
}

Outcome runIn(unsigned short control, unsigned long mxcsr, const std::function<void()>& body) {
    // Registered once, ahead of other vectored handlers, and kept for the life of the process;
    // armed decides whether it acts.
    static PVOID handler = AddVectoredExceptionHandler(1, noteTrap);
    (void)handler;
    Outcome o{};
    unsigned short saved = 0, status = 0;
    unsigned long savedMxcsr = 0;
    Environment env{};
    __asm__ volatile("fnstcw %0\n\tstmxcsr %1" : "=m"(saved), "=m"(savedMxcsr) : : "memory");
    __asm__ volatile("fnstsw %0" : "=m"(status) : : "memory");
    o.topBefore = status & STACK_TOP;
    // Flags start clear, so any flag found afterwards was raised by body.
    o.mxcsrBefore = mxcsr & ~0x3Ful;
    noted = &o.traps;
    armed = true;
    // fnclex comes first: a flag left from before would otherwise trap once fldcw unmasks it.
    __asm__ volatile("fnclex\n\tfldcw %0\n\tldmxcsr %1"
                     :
                     : "m"(control), "m"(o.mxcsrBefore)
                     : "memory");
    // body must return normally, since the disarming and the restore follow it.
    body();
    // fnstenv waits for nothing and masks every exception: the state is read
    // as body left it, and no pending exception strikes here.
    __asm__ volatile("fnstenv %0\n\tstmxcsr %1" : "=m"(env), "=m"(o.mxcsrAfter) : : "memory");
    armed = false;
    noted = nullptr;
    // fninit empties the register stack and drops pending flags before the saved control word can
    // unmask them. Anything the caller held on the x87 stack is lost, so runIn needs it empty on
    // entry.
    __asm__ volatile("fninit\n\tfldcw %0\n\tldmxcsr %1" : : "m"(saved), "m"(savedMxcsr) : "memory");
    o.control = env.control;
    o.status = env.status;
    o.tags = env.tags;
    return o;
}

std::string disturbance(unsigned short control, const Outcome& o) {
    std::string found;
    char text[96];
    if (o.control != control) {
        std::snprintf(text, sizeof text, "; control word 0x%04x afterwards", o.control);
        found += text;
    }
    if (o.status & 0x00FF) {
        std::snprintf(text, sizeof text, "; exception flags 0x%02x set", o.status & 0xFF);
        found += text;
    }
    // Each register has two tag bits, 11 for empty. One value left behind after a start at top 0
    // gives tags 0x3FFF and top 7. The top is compared too because it can move while all tags read
    // empty.
    if (o.tags != 0xFFFF || (o.status & STACK_TOP) != o.topBefore) {
        std::snprintf(text, sizeof text, "; register stack not empty (tags 0x%04x, top %d)", o.tags,
                      (o.status & STACK_TOP) >> 11);
        found += text;
    }
    // This catches flags as well as masks: an inexact SSE result turns 0x1F80 into 0x1FA0.
    if (o.mxcsrAfter != o.mxcsrBefore) {
        std::snprintf(text, sizeof text, "; MXCSR 0x%08lx, was 0x%08lx", o.mxcsrAfter,
                      o.mxcsrBefore);
        found += text;
    }
    for (const std::string& trap : o.traps)
        found += "; trap " + trap;
    // Cuts the leading "; " of the first finding; an empty string is returned as it is, as
    // substr(2) would throw on it.
    return found.empty() ? found : found.substr(2);
}

xh::Value realOfBits(std::uint64_t bits) {
    // A double argument is two 32-bit words on the stack, low word first.
    using PutWords = ContainerHandle(__cdecl*)(ContainerHandle, unsigned long, unsigned long);
    // Called as if it took two integers, __conPutND finds the same stack layout as for a double.
    // Passing a real double could load it in the x87, which would turn a signalling NaN quiet.
    auto put = reinterpret_cast<PutWords>(reinterpret_cast<void (*)()>(&__conPutND));
    return xh::Value(
        put(0, static_cast<unsigned long>(bits), static_cast<unsigned long>(bits >> 32)));
}

const std::vector<SseState> unmaskedSseStates = {
    {0x1F00, "SSE invalid operation unmasked"},
    {0x0F80, "SSE precision unmasked"},
    {0x0000, "every SSE exception unmasked"},
};

namespace {

// One floating-point state a check runs under.
struct Setting {
    unsigned short control;
    unsigned long mxcsr;
    std::string name;
};

// Each check under the defaults and then under every setting: one line per
// difference from the default run and per disturbance. With x87Copies the
// settings run with the runtime copying doubles through the x87 stack, the
// default run without.
std::string compareUnder(const std::vector<Check>& checks, const std::vector<Setting>& settings,
                         size_t limit, bool x87Copies = false) {
    std::vector<std::string> lines;
    for (const Check& check : checks) {
        std::string expected;
        // prepare is called anew for each run and outside runIn, so no run sees values an earlier
        // one changed, and building them happens in the normal state.
        std::function<std::string()> run = check.prepare();
        Outcome o = runIn(DEFAULT_CONTROL, DEFAULT_MXCSR, [&] { expected = run(); });
        std::string d = disturbance(DEFAULT_CONTROL, o);
        if (!d.empty())
            lines.push_back(check.name + " under the default control word and MXCSR: " + d);
        for (const Setting& setting : settings) {
            std::string got;
            run = check.prepare();
            // Switched on after prepare and off right after the run, so that the copies affect
            // nothing but the run itself.
            xhSetX87Copies(x87Copies);
            o = runIn(setting.control, setting.mxcsr, [&] { got = run(); });
            xhSetX87Copies(0);
            std::string prefix = check.name + " under " + setting.name + ": ";
            if (got != expected)
                lines.push_back(prefix + "gave " + got + ", not " + expected);
            d = disturbance(setting.control, o);
            if (!d.empty())
                lines.push_back(prefix + d);
        }
    }
    return listed(lines, limit);
}

} // namespace

std::string compareUnderHostileStates(const std::vector<Check>& checks, size_t limit) {
    std::vector<Setting> settings;
    for (const State& state : hostileStates)
        settings.push_back({state.control, DEFAULT_MXCSR, state.name});
    return compareUnder(checks, settings, limit);
}

std::string compareUnderX87Copies(const std::vector<Check>& checks, size_t limit) {
    // The default control word comes first: there the x87 copies are the sole difference from the
    // expected run.
    std::vector<Setting> settings = {{DEFAULT_CONTROL, DEFAULT_MXCSR, "the default control word"}};
    for (const State& state : hostileStates)
        settings.push_back({state.control, DEFAULT_MXCSR, state.name});
    return compareUnder(checks, settings, limit, true);
}

std::string compareUnderUnmaskedSse(const std::vector<Check>& checks, size_t limit) {
    std::vector<Setting> settings;
    for (const SseState& state : unmaskedSseStates)
        settings.push_back({DEFAULT_CONTROL, state.mxcsr, state.name});
    return compareUnder(checks, settings, limit);
}

} // namespace fputest
