// Traces: the runtime interface calls one thread makes, each with its
// arguments and, for a call that hands out a handle, the handle. Handles are
// written #hex (container), @hex (memory block) and &hex (parameter list);
// xh::tracedCalls names them by role.
#include <cstdio>

#include "standin/runtime.h"

namespace standin {

std::atomic<long> interfaceCalls{0};
std::atomic<long> tracingThreads{0};

namespace {

struct Entry {
    const char* name; // the function's own name: a static string
    std::string call; // name(arguments)=handle
};

// Trivially destructible on purpose: with MinGW, a thread_local's destructor
// runs after the thread's storage is freed (Wine's heap checking saw a free
// of 0xFEEEFEEE at thread exit). So a thread that traced keeps its entries
// until the process ends.
struct Trace {
    bool on;
    std::vector<Entry>* entries;
};
thread_local Trace trace = {false, nullptr};

std::string hex(char mark, unsigned long value) {
    char text[16];
    std::snprintf(text, sizeof text, "%c%lX", mark, value);
    return text;
}

// The kind of an issued handle, or 0 for a value that never was one.
char handleMark(unsigned long h) {
    Lock held = lock();
    State& s = state();
    if (h < FIRST_HANDLE || h >= s.next || s.next - h > KIND_WINDOW)
        return 0;
    return s.issued[(h - FIRST_HANDLE) % KIND_WINDOW] == HandleKind::Memory ? '@' : '#';
}

} // namespace

bool tracing() {
    return trace.on;
}

long traceEntry(const char* name, const std::string& arguments) {
    return boundary<long>(-1, [&] {
        trace.entries->push_back({name, std::string(name) + "(" + arguments + ")"});
        return static_cast<long>(trace.entries->size()) - 1;
    });
}

void traceResult(long entry, const std::string& result) {
    if (entry < 0 || !trace.on || static_cast<size_t>(entry) >= trace.entries->size())
        return;
    boundary([&] { (*trace.entries)[static_cast<size_t>(entry)].call += "=" + result; });
}

namespace trace_args {

std::string handle(ContainerHandle h) {
    return h ? hex('#', h) : "0";
}

std::string block(MomHandle m) {
    return m ? hex('@', m) : "0";
}

std::string paramList(XppParamList list) {
    return hex('&', static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(list)));
}

std::string out(const void* p) {
    return p ? "*" : "0";
}

std::string number(long n) {
    return std::to_string(n);
}

std::string count(unsigned long n) {
    return std::to_string(n);
}

// A whole number that is an issued handle's value, as the structure
// operations store a holder, is written as that handle.
std::string real(double d) {
    long long whole = static_cast<long long>(d);
    if (static_cast<double>(whole) == d) {
        unsigned long h = static_cast<unsigned long>(whole);
        if (char mark = handleMark(h))
            return hex(mark, h);
        return std::to_string(whole);
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", d);
    return text;
}

// Quoted; the space, bytes outside 0x20-0x7E and the marks \ " # @ & as \xHH.
std::string text(const char* bytes) {
    if (!bytes)
        return "0";
    std::string quoted = "\"";
    for (const char* at = bytes; *at; ++at) {
        unsigned char c = static_cast<unsigned char>(*at);
        bool plain =
            c > 0x20 && c <= 0x7E && c != '\\' && c != '"' && c != '#' && c != '@' && c != '&';
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
        quoted += plain ? std::string(1, static_cast<char>(c)) : std::string(escaped);
    }
    return quoted + "\"";
}

} // namespace trace_args

} // namespace standin

using namespace standin;

extern "C" {

void XPPAPI xhTraceBegin(void) {
    if (!trace.entries)
        trace.entries = new (std::nothrow) std::vector<Entry>;
    if (!trace.entries)
        return;
    if (!trace.on)
        tracingThreads.fetch_add(1);
    trace.on = true;
    trace.entries->clear();
}

int XPPAPI xhTraceEnd(void) {
    if (trace.on)
        tracingThreads.fetch_sub(1);
    trace.on = false;
    return trace.entries ? static_cast<int>(trace.entries->size()) : 0;
}

const char* XPPAPI xhTraceName(int index) {
    size_t count = trace.entries ? trace.entries->size() : 0;
    bool known = index >= 0 && static_cast<size_t>(index) < count;
    return known ? (*trace.entries)[static_cast<size_t>(index)].name : nullptr;
}

const char* XPPAPI xhTraceCall(int index) {
    size_t count = trace.entries ? trace.entries->size() : 0;
    bool known = index >= 0 && static_cast<size_t>(index) < count;
    return known ? (*trace.entries)[static_cast<size_t>(index)].call.c_str() : nullptr;
}

} // extern "C"
