// What the host reads back: counts, faults, errors, and values as text.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "standin/numbers.h"
#include "standin/runtime.h"

using namespace standin;

namespace {

// Returns the full length of the text even when the buffer cuts it short or is null, so a caller
// can ask for the length first and come back with length + 1 bytes. With "hello" and size 4 the
// buffer gets "hel" and a terminator, and the result is 5.
unsigned long copyOut(const std::string& text, char* buffer, unsigned long size) {
    if (buffer && size > 0) {
        size_t n = std::min<size_t>(text.size(), size - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<unsigned long>(text.size());
}

void describeText(const std::string& bytes, std::string& out) {
    out += '"';
    for (unsigned char ch : bytes) {
        // The quote and the backslash are escaped too, so the closing quote can't be mistaken for
        // part of the text. A newline comes out as \x0A: two hex digits each time, which with the
        // prefix and terminator fit in the eight bytes.
        if (ch < 0x20 || ch > 0x7E || ch == '"' || ch == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", ch);
            out += escaped;
        } else {
            out += static_cast<char>(ch);
        }
    }
    out += '"';
}

void describe(const Value& v, std::vector<const ArrayData*>& path, std::string& out);

// An array already being described further out is a cycle: "{...}".
void describeArray(const ArrayData& a, std::vector<const ArrayData*>& path, std::string& out) {
    if (std::find(path.begin(), path.end(), &a) != path.end()) {
        out += "{...}";
        return;
    }
    // path holds just the arrays still open around this one, which is why each is popped when its
    // brace closes. An array that appears twice side by side is therefore written out in full both
    // times; only one nested in itself becomes "{...}".
    path.push_back(&a);
    out += '{';
    for (size_t i = 0; i < a.items.size(); ++i) {
        if (i > 0)
            out += ", ";
        describe(a.items[i], path, out);
    }
    out += '}';
    path.pop_back();
}

void describe(const Value& v, std::vector<const ArrayData*>& path, std::string& out) {
    char number[32];
    switch (v.kind) {
    case Kind::Integer:
        std::snprintf(number, sizeof number, "%ld", v.number);
        out += number;
        break;
    case Kind::Real:
        out += formatReal(v.real);
        break;
    case Kind::Logical:
        out += v.number ? ".T." : ".F.";
        break;
    case Kind::Character:
        describeText(v.text.str(), out);
        break;
    case Kind::Date:
        // Padded with zeros to eight digits, so a date number of 0 gives D"00000000".
        std::snprintf(number, sizeof number, "D\"%08ld\"", v.number);
        out += number;
        break;
    case Kind::Array:
        describeArray(*v.array, path, out);
        break;
    case Kind::Block:
        out += "{|| }";
        break;
    default:
        out += "NIL";
    }
}

// A fault for each heap of the process that fails validation: Wine's heap
// checking looks at a block when it is freed, but finds an overrun only when
// the heap is validated.
void checkHeaps() {
    HANDLE heaps[256];
    // The call returns how many heaps the process has, which can be more than the array holds; the
    // clamp keeps the loop inside it.
    DWORD n = std::min<DWORD>(GetProcessHeaps(256, heaps), 256);
    for (DWORD i = 0; i < n; ++i) {
        if (HeapValidate(heaps[i], 0, nullptr))
            continue;
        // fault() needs the lock. It is taken for each failing heap, not around the validation, so
        // other threads can keep using the runtime while the heaps are walked.
        Lock held = lock();
        fault("heap %p fails validation", heaps[i]);
    }
}

} // namespace

namespace standin {

extern const bool heapChecks = switchedOn("XPPRT1_HEAPCHECK");

} // namespace standin

extern "C" {

int XPPAPI xhHeapChecks(void) {
    return heapChecks ? 1 : 0;
}

unsigned long XPPAPI xhDescribe(ContainerHandle h, char* buffer, unsigned long size) {
    return boundary<unsigned long>(0, [&] {
        std::string text;
        {
            // The whole description is made under the lock, because a copied Value still shares
            // its array with the original and another thread could change the items. The copy is
            // also released before the lock is.
            Lock held = lock();
            Value v = valueOf("xhDescribe", h);
            std::vector<const ArrayData*> path;
            describe(v, path, text);
        }
        return copyOut(text, buffer, size);
    });
}

void XPPAPI xhGetCounts(XhCounts* counts) {
    if (!counts)
        return;
    // This has to come before the lock below: checkHeaps takes the same non-recursive mutex for
    // each fault and would deadlock. Running first also puts the faults it finds into the count
    // returned by this very call.
    if (heapChecks)
        boundary(checkHeaps);
    Lock held = lock();
    const State& s = state();
    // Containers and blocks retired while locked have left these tables, so they are not counted
    // as live.
    counts->containers = static_cast<long>(s.containers.size());
    counts->memoryBlocks = static_cast<long>(s.blocks.size());
    counts->stringLocks = s.stringLocks;
    counts->memoryLocks = s.memoryLocks;
    counts->faults = static_cast<long>(s.faults.size());
    counts->errors = s.errors;
    counts->calls = interfaceCalls.load();
}

// A lighter reading than xhGetCounts: it validates no heaps, and either pointer may be null when
// that count isn't wanted.
void XPPAPI xhGetRecordCounts(long* faults, long* functionErrors) {
    boundary([&] {
        Lock held = lock();
        const State& s = state();
        if (faults)
            *faults = static_cast<long>(s.faults.size());
        if (functionErrors)
            *functionErrors = s.functionErrors;
    });
}

unsigned long XPPAPI xhLastFunctionError(char* buffer, unsigned long size) {
    return boundary<unsigned long>(0, [&] {
        Lock held = lock();
        return copyOut(state().lastFunctionError, buffer, size);
    });
}

unsigned long XPPAPI xhFault(int index, char* buffer, unsigned long size) {
    return boundary<unsigned long>(0, [&] {
        Lock held = lock();
        const auto& all = state().faults;
        bool known = index >= 0 && static_cast<size_t>(index) < all.size();
        // An index out of range reads as an empty text: the result is 0 and the buffer, if there
        // is one, holds just the terminator.
        return copyOut(known ? all[static_cast<size_t>(index)] : std::string(), buffer, size);
    });
}

unsigned long XPPAPI xhLastError(char* buffer, unsigned long size) {
    return boundary<unsigned long>(0, [&] {
        Lock held = lock();
        return copyOut(state().lastError, buffer, size);
    });
}

// Resets the records only. Live containers, blocks, lock counts, the interface call count and
// failures armed by xhFailLater all stay. Indexes for xhFault and xhByRefRelease start again from
// 0.
void XPPAPI xhClearFaults(void) {
    Lock held = lock();
    State& s = state();
    s.faults.clear();
    s.errors = 0;
    s.lastError.clear();
    s.functionErrors = 0;
    s.lastFunctionError.clear();
    s.byRefReleases.clear();
}

int XPPAPI xhByRefReleaseCount(void) {
    Lock held = lock();
    return static_cast<int>(state().byRefReleases.size());
}

ContainerHandle XPPAPI xhByRefRelease(int index) {
    Lock held = lock();
    const auto& all = state().byRefReleases;
    return index >= 0 && static_cast<size_t>(index) < all.size() ? all[static_cast<size_t>(index)]
                                                                 : 0;
}

void XPPAPI xhFailLater(int operation, long skip) {
    Lock held = lock();
    // The operation is an index into failAfter, so anything outside the range is ignored. So is a
    // negative skip, which means this call can't disarm a failure with -1. A skip of 2 lets two
    // calls succeed before one fails.
    if (operation >= XH_FAIL_MOMALLOC && operation <= XH_FAIL_PUTCL && skip >= 0)
        state().failAfter[operation] = skip;
}

void XPPAPI xhFailNext(int operation) {
    xhFailLater(operation, 0);
}

void XPPAPI xhSetSseConversions(int on) {
    // An atomic switch for the whole process, not for one thread, so it needs no lock.
    sseConversions = on != 0;
}

void XPPAPI xhSetX87Copies(int on) {
    x87Copies = on != 0;
}

} // extern "C"
