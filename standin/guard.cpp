// Guard pages (XPPRT1_GUARD=1): buffers whose last byte sits right before a
// page that is reserved but never committed, so one byte past them faults.
// VirtualAlloc reserves in 64 KiB steps, far too coarse for one reservation
// per buffer, so runs of pages are cut from large regions and reused.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

#include "standin/runtime.h"

namespace {

// Reserved at a time; a larger run gets a region of its own.
const SIZE_T REGION_BYTES = 16u << 20;
// A larger buffer could never be had in a 32-bit process, and its page
// arithmetic would wrap.
const unsigned long MAX_BYTES = 1ul << 30;
// Freed runs wait this long in line before reuse, so that an address used
// after its buffer ended still faults for a while.
const size_t RESTING_RUNS = 1024;

struct Run {
    char* start;  // the first committed page
    SIZE_T pages; // committed pages; the no-access page follows them
};

// A buffer handed out, for naming the one an access fault hit.
struct Held {
    char* bytes;
    unsigned long size;
    int kind;
    unsigned long owner;
};

struct Pool {
    std::mutex mutex;
    SIZE_T page = 0;
    SIZE_T granularity = 0;
    char* next = nullptr; // the unused rest of the newest region
    char* end = nullptr;
    std::deque<Run> resting;
    std::map<SIZE_T, std::vector<char*>> spare; // by page count, decommitted
    std::map<const char*, Held> held;           // by end: the no-access page
    // Read without the mutex by the report at process exit.
    std::atomic<long> buffers{0};
    std::atomic<long> live{0};
    std::atomic<long> peak{0};
};

// Never destroyed: pinned buffers stay valid while the process ends.
Pool& pool() {
    static Pool* p = [] {
        auto* made = new Pool;
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        made->page = info.dwPageSize;
        made->granularity = info.dwAllocationGranularity;
        return made;
    }();
    return *p;
}

SIZE_T pagesFor(const Pool& p, unsigned long size) {
    return (size + p.page - 1) / p.page;
}

// The first page of the run that holds a guarded buffer.
char* runOf(const Pool& p, void* bytes, unsigned long size) {
    return static_cast<char*>(bytes) + size - pagesFor(p, size) * p.page;
}

// A run of pages followed by a no-access page, not yet committed.
char* carve(Pool& p, SIZE_T pages) {
    SIZE_T bytes = (pages + 1) * p.page;
    auto& spare = p.spare[pages];
    if (!spare.empty()) {
        char* run = spare.back();
        spare.pop_back();
        return run;
    }
    if (static_cast<SIZE_T>(p.end - p.next) < bytes) {
        SIZE_T region =
            std::max(REGION_BYTES, (bytes + p.granularity - 1) / p.granularity * p.granularity);
        auto* start = static_cast<char*>(VirtualAlloc(nullptr, region, MEM_RESERVE, PAGE_NOACCESS));
        if (!start)
            return nullptr;
        p.next = start;
        p.end = start + region;
    }
    char* run = p.next;
    p.next += bytes;
    return run;
}

void rest(Pool& p, Run run) {
    p.resting.push_back(run);
    if (p.resting.size() <= RESTING_RUNS)
        return;
    Run oldest = p.resting.front();
    p.resting.pop_front();
    p.spare[oldest.pages].push_back(oldest.start);
}

void tally(Pool& p, long change) {
    long now = p.live.fetch_add(change) + change;
    if (change > 0)
        p.buffers.fetch_add(1);
    long seen = p.peak.load();
    while (now > seen && !p.peak.compare_exchange_weak(seen, now)) {
    }
}

// Each test program says how much it guarded, on stderr, for the run's summary.
// scripts/test.sh reads the fields by name and refuses a line of another shape.
struct Report {
    Report() = default;
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;
    ~Report() {
        if (!standin::guardPages)
            return;
        char text[128];
        Pool& p = pool();
        int n = std::snprintf(text, sizeof text, "XPPRT1 guard pages: buffers=%ld peak=%ld\n",
                              p.buffers.load(), p.peak.load());
        DWORD written;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(n), &written, nullptr);
    }
} report;

} // namespace

namespace standin {

bool switchedOn(const char* variable) {
    char value[8];
    DWORD n = GetEnvironmentVariableA(variable, value, sizeof value);
    return n == 1 && value[0] == '1';
}

extern const bool guardPages = switchedOn("XPPRT1_GUARD");
std::atomic<bool> hostGuard{false};

bool guarding() {
    return guardPages || hostGuard.load(std::memory_order_relaxed);
}

void* guardedAlloc(unsigned long size, int kind, unsigned long owner) {
    if (size > MAX_BYTES)
        return nullptr;
    Pool& p = pool();
    SIZE_T pages = pagesFor(p, size);
    std::lock_guard<std::mutex> held(p.mutex);
    char* run = carve(p, pages);
    if (!run)
        return nullptr;
    if (pages > 0 && !VirtualAlloc(run, pages * p.page, MEM_COMMIT, PAGE_READWRITE)) {
        p.spare[pages].push_back(run);
        return nullptr;
    }
    char* bytes = run + pages * p.page - size;
    try {
        p.held.emplace(bytes + size, Held{bytes, size, kind, owner});
    } catch (...) {
        if (pages > 0)
            VirtualFree(run, pages * p.page, MEM_DECOMMIT);
        p.spare[pages].push_back(run);
        return nullptr;
    }
    tally(p, 1);
    return bytes;
}

void guardedOwner(void* bytes, unsigned long size, unsigned long owner) {
    Pool& p = pool();
    std::lock_guard<std::mutex> held(p.mutex);
    auto found = p.held.find(static_cast<char*>(bytes) + size);
    if (found != p.held.end())
        found->second.owner = owner;
}

bool guardedProtect(void* bytes, unsigned long size, bool writable) {
    Pool& p = pool();
    SIZE_T pages = pagesFor(p, size);
    DWORD old;
    return pages == 0 || VirtualProtect(runOf(p, bytes, size), pages * p.page,
                                        writable ? PAGE_READWRITE : PAGE_READONLY, &old);
}

void guardedFree(void* bytes, unsigned long size) {
    if (!bytes)
        return;
    Pool& p = pool();
    SIZE_T pages = pagesFor(p, size);
    char* run = runOf(p, bytes, size);
    std::lock_guard<std::mutex> held(p.mutex);
    p.held.erase(static_cast<char*>(bytes) + size);
    // Decommitted at once: a stale address faults from now on.
    if (pages > 0)
        VirtualFree(run, pages * p.page, MEM_DECOMMIT);
    tally(p, -1);
    // Out of memory for the bookkeeping, the run is lost, nothing else.
    boundary([&] { rest(p, Run{run, pages}); });
}

} // namespace standin

extern "C" {

int XPPAPI xhGuardPages(void) {
    return standin::guarding() ? 1 : 0;
}

void XPPAPI xhSetGuardPages(int on) {
    standin::hostGuard.store(on != 0, std::memory_order_relaxed);
}

void* XPPAPI xhGuardAlloc(unsigned long size, unsigned long tag) {
    return standin::boundary<void*>(
        nullptr, [&] { return standin::guardedAlloc(size, XH_GUARD_HOST, tag); });
}

void XPPAPI xhGuardFree(void* bytes, unsigned long size) {
    standin::guardedFree(bytes, size);
}

// Called from an exception handler, perhaps on a thread that holds the
// pool's mutex: it never waits for it.
int XPPAPI xhGuardFind(const void* address, XhGuardBuffer* out) {
    if (!out)
        return 0;
    Pool& p = pool();
    std::unique_lock<std::mutex> held(p.mutex, std::try_to_lock);
    if (!held.owns_lock())
        return 0;
    const char* at = static_cast<const char*>(address);
    // The first buffer that ends above the address may hold it; the last
    // one that ends at or below it may be followed by it, in its no-access
    // page.
    auto after = p.held.upper_bound(at);
    if (after != p.held.end() && at >= after->second.bytes) {
        const Held& h = after->second;
        *out = XhGuardBuffer{h.bytes, h.size, h.kind, h.owner, 1};
        return 1;
    }
    if (after == p.held.begin() || at >= std::prev(after)->first + p.page)
        return 0;
    const Held& h = std::prev(after)->second;
    *out = XhGuardBuffer{h.bytes, h.size, h.kind, h.owner, 0};
    return 1;
}

void XPPAPI xhGetGuardCounts(XhGuardCounts* counts) {
    if (!counts)
        return;
    Pool& p = pool();
    counts->buffers = p.buffers.load();
    counts->live = p.live.load();
    counts->peak = p.peak.load();
}

} // extern "C"
