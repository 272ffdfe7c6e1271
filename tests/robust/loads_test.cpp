// csx.dll loaded and unloaded many times over, with threads starting and
// ending in between and some alive across a load or an unload: every
// registration ends, and no thread-local slot, handle or memory is lost.
// Refused loads leave nothing behind either.
#include <windows.h>

#include <malloc.h>
#include <psapi.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "support/calls.h"
#include "support/runtime_test.h"

namespace {

using xh::Value;

// What the process holds, as its figures show it.
struct Figures {
    long handles;
    long memoryKiB;
    long freeSlots;
};

// The handles this process holds. Wine's GetProcessHandleCount answers 0, so
// each handle value is asked about instead, up to a long run of unused ones
// past the highest in use (Wine hands out the lowest free value first). Not
// the system's handle list: Wine 8's wineserver can crash walking the handle
// tables of processes that are starting or ending meanwhile, which takes down
// every program of the prefix.
long handleCount() {
    DWORD count = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &count) && count)
        return static_cast<long>(count);
    const ULONG_PTR STEP = 4, UNUSED_RUN = 4096 * STEP, LAST = 1u << 26;
    long open = 0;
    ULONG_PTR highest = 0;
    for (ULONG_PTR value = STEP; value <= LAST && value - highest <= UNUSED_RUN; value += STEP) {
        DWORD flags;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
            ++open;
            highest = value;
        }
    }
    return open;
}

// Private memory; Wine leaves PrivateUsage 0 and reports it as PagefileUsage.
long memoryKiB() {
    PROCESS_MEMORY_COUNTERS_EX m{};
    m.cb = sizeof m;
    K32GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&m),
                            sizeof m);
    SIZE_T bytes = m.PrivateUsage ? m.PrivateUsage : m.PagefileUsage;
    return static_cast<long>(bytes / 1024);
}

long freeSlots() {
    std::vector<DWORD> taken;
    for (DWORD slot; (slot = TlsAlloc()) != TLS_OUT_OF_INDEXES;)
        taken.push_back(slot);
    for (DWORD slot : taken)
        TlsFree(slot);
    return static_cast<long>(taken.size());
}

Figures figures() {
    return {handleCount(), memoryKiB(), freeSlots()};
}

// Growth a loop may show without having lost anything: a heap growing by one
// step (64 KiB under Wine), a handle the system opens lazily. A buffer lost
// on each of a thousand cycles is over 256 KiB, on each of 600 refused loads
// over 150 KiB.
const long MEMORY_SLACK_KIB = 96;
const long HANDLE_SLACK = 4;

void expectFlat(const Figures& before, const Figures& after, const char* what) {
    EXPECT_EQ(before.freeSlots, after.freeSlots) << what << ": thread-local slots lost";
    EXPECT_LE(after.handles - before.handles, HANDLE_SLACK)
        << what << ": handles " << before.handles << " -> " << after.handles;
    EXPECT_LE(after.memoryKiB - before.memoryKiB, MEMORY_SLACK_KIB)
        << what << ": private memory " << before.memoryKiB << " -> " << after.memoryKiB << " KiB";
}

// The registration at index: of this instance, twelve entries, its first
// callback answered; active while loaded, and once unloaded its second
// callback answered too.
void expectRegistration(int index, HMODULE instance, bool loaded, long cycle) {
    XhRegistration r{};
    ASSERT_EQ(0, xhGetRegistration(index, &r)) << "cycle " << cycle;
    EXPECT_EQ(instance, r.instance) << "cycle " << cycle;
    EXPECT_EQ(12u, r.entries) << "cycle " << cycle;
    EXPECT_EQ(loaded, r.active != 0) << "cycle " << cycle;
    EXPECT_EQ(1, r.firstCallbackResult) << "cycle " << cycle;
    EXPECT_EQ(loaded ? -1 : 1, r.secondCallbackResult) << "cycle " << cycle;
}

// Whether CSINIT can be called by name now.
bool registered() {
    csxtest::PreparedCall call("CSINIT", {csxtest::num(0)});
    call.call();
    return call.status() == 0;
}

// A thread that runs one task when it starts and another when it is told to
// end; the constructor returns once the first has run, so the thread is past
// its start-up (a thread still starting when csx.dll loads would get its
// thread attach after all).
class Lingering {
  public:
    explicit Lingering(std::function<void()> first) {
        std::future<void> running = started_.get_future();
        thread_ = std::thread([this, first = std::move(first)] {
            first();
            started_.set_value();
            told_.get()();
        });
        running.wait();
    }
    Lingering(const Lingering&) = delete;
    Lingering& operator=(const Lingering&) = delete;
    ~Lingering() {
        end([] {});
    }
    // Runs last on the thread, lets it end and waits for it.
    void end(std::function<void()> last) {
        if (!thread_.joinable())
            return;
        last_.set_value(std::move(last));
        thread_.join();
    }

  private:
    std::promise<void> started_;
    std::promise<std::function<void()>> last_;
    std::future<std::function<void()>> told_ = last_.get_future();
    std::thread thread_;
};

using Ulong1 = unsigned long(__stdcall*)(unsigned long);

// The loaded instance: CSCALLBACK reached through its export, as a program
// binds a DLL function (a binding would end with each unload).
struct Loaded {
    HMODULE module;
    // CSCALLBACK(name, 401) as an address; 0 when it gave 0.
    unsigned long callbackAddress(const char* name) const {
        auto op = reinterpret_cast<XhOperation>(
            reinterpret_cast<void*>(GetProcAddress(module, "CSCALLBACK")));
        if (!op)
            return 0;
        xh::Call call;
        call.args(Value::str(name), Value::num(401));
        return static_cast<unsigned long>(call.run(op).nd());
    }
};

// A callback function that counts its calls and answers its argument plus base.
struct Counted {
    std::atomic<long> calls{0};
    xh::Function function;
    Counted(const char* name, long base)
        : function(name, [this, base](XppParamList list) {
              ++calls;
              __retnd(list, __parnd(list, 1) + base);
          }) {}
};

// The block of the C runtime's heap that holds an address.
struct HeapBlock {
    std::uintptr_t start = 0;
    std::size_t size = 0;
    bool used = false;
    bool operator==(const HeapBlock& o) const {
        return start == o.start && size == o.size && used == o.used;
    }
};
HeapBlock blockAt(std::uintptr_t address) {
    _HEAPINFO entry{};
    while (_heapwalk(&entry) == _HEAPOK) {
        auto start = reinterpret_cast<std::uintptr_t>(entry._pentry);
        if (start <= address && address < start + entry._size)
            return {start, entry._size, entry._useflag == _USEDENTRY};
    }
    return {};
}

// Whether the address lies in a block of the C runtime's heap that is in use.
bool inUse(std::uintptr_t address) {
    return blockAt(address).used;
}
bool inUse(const char* p) {
    return inUse(reinterpret_cast<std::uintptr_t>(p));
}

// Each buffer is filled with a mark of its own before the unload. A buffer
// outlived the unload when its very block is still in use and still holds its
// mark: a block the heap carved out of the freed one for someone else (the
// loader allocates while it unloads) differs in start or size, or holds its
// owner's bytes.
char markOf(int i) {
    return static_cast<char>('a' + i);
}
bool stillMarked(const char* buffer, unsigned long size, char mark) {
    for (unsigned long i = 0; i + 1 < size; ++i)
        if (buffer[i] != mark)
            return false;
    return true;
}

// What the two loops saw, printed once at the end for the notes: the
// handles and memory after warm-up and at the end, the free slots before the
// first loop and after the last.
struct Report : ::testing::Environment {
    long cycles = 0, threads = 0, refused = 0;
    Figures cyclesBefore{}, cyclesAfter{}, refusedBefore{}, refusedAfter{};
    long slotsBefore = -1, slotsAfter = -1;
    void TearDown() override {
        std::printf("[figures] loads: %ld cycles, %ld threads started, %ld refused loads, handles "
                    "%ld→%ld, private memory %ld→%ld KiB, slots free %ld/%ld; refused loads "
                    "alone: handles %ld→%ld, private memory %ld→%ld KiB\n",
                    cycles, threads, refused, cyclesBefore.handles, cyclesAfter.handles,
                    cyclesBefore.memoryKiB, cyclesAfter.memoryKiB, slotsBefore, slotsAfter,
                    refusedBefore.handles, refusedAfter.handles, refusedBefore.memoryKiB,
                    refusedAfter.memoryKiB);
    }
    void slots(long before, long after) {
        if (slotsBefore < 0)
            slotsBefore = before;
        slotsAfter = after;
    }
};
Report* report = static_cast<Report*>(::testing::AddGlobalTestEnvironment(new Report));

class Loads : public csxtest::RuntimeTest {
  protected:
    Counted main{"LOADS_MAIN", 1000};
    Counted passing{"LOADS_PASSING", 2000};
    Counted across{"LOADS_ACROSS", 3000};
    Counted early{"LOADS_EARLY", 4000};

    // Calls CSCALLBACK(name) and its trampoline on the calling thread.
    static void callBack(const Loaded& csx, const char* name, unsigned long argument,
                         unsigned long expected) {
        unsigned long address = csx.callbackAddress(name);
        ASSERT_NE(0u, address) << name;
        EXPECT_EQ(expected, reinterpret_cast<Ulong1>(address)(argument)) << name;
    }
};

} // namespace

TEST_F(Loads, CyclesWithThreadsBetweenThemLeaveNothingBehind) {
    // Even, so that the same threads are alive when the figures are taken.
    const long cycles = (csxtest::rounds(1000) + 1) / 2 * 2;
    const long warmUp = 50;
    long slotsAtStart = freeSlots();
    Figures before{}, after{};
    std::unique_ptr<Lingering> aliveAtUnload, aliveAtLoad;
    long passingThreads = 0, earlyThreads = 0;

    for (long i = 0;; ++i) {
        if (i == warmUp)
            before = figures();
        if (i == warmUp + cycles) {
            after = figures();
            break;
        }
        int index = xhRegistrationCount();
        Loaded csx{LoadLibraryA("csx.dll")};
        ASSERT_NE(nullptr, csx.module) << "cycle " << i;
        ASSERT_EQ(index + 1, xhRegistrationCount()) << "cycle " << i;
        expectRegistration(index, csx.module, true, i);

        // A thread that was running before this load has no buffer: no name
        // is stored and a trampoline calls nothing. It ends while loaded.
        if (aliveAtLoad) {
            unsigned long address = csx.callbackAddress("LOADS_MAIN");
            aliveAtLoad->end([&] {
                EXPECT_EQ(0u, csx.callbackAddress("LOADS_EARLY")) << "cycle " << i;
                EXPECT_EQ(0u, reinterpret_cast<Ulong1>(address)(i)) << "cycle " << i;
            });
            aliveAtLoad.reset();
            ++earlyThreads;
        }
        // On every other cycle the thread that was alive at the last unload
        // ends while this instance is loaded.
        aliveAtUnload.reset();

        callBack(csx, "LOADS_MAIN", i, i + 1000);
        xh::Call init;
        init.arg(Value::num(1));
        EXPECT_EQ("{{\"\", 1, 0}, {0, 0, 0}}", csxtest::callWithOneResult(init, "CSINIT").text());
        if (i % 2 == 0) {
            std::thread([&] { callBack(csx, "LOADS_PASSING", i, i + 2000); }).join();
            ++passingThreads;
        }
        aliveAtUnload =
            std::make_unique<Lingering>([&] { callBack(csx, "LOADS_ACROSS", i, i + 3000); });

        ASSERT_TRUE(FreeLibrary(csx.module)) << "cycle " << i;
        expectRegistration(index, csx.module, false, i);
        EXPECT_FALSE(registered()) << "cycle " << i;
        EXPECT_EQ(1, xhForgetRegistrations()) << "cycle " << i;
        if (i % 2) {
            aliveAtUnload.reset(); // ends with no csx.dll loaded
            aliveAtLoad = std::make_unique<Lingering>([] {});
        }
    }
    aliveAtUnload.reset();
    aliveAtLoad.reset();

    EXPECT_EQ(warmUp + cycles, main.calls.load());
    EXPECT_EQ(passingThreads, passing.calls.load());
    EXPECT_EQ(warmUp + cycles, across.calls.load());
    EXPECT_EQ(0, early.calls.load()) << "a thread without a buffer called back";
    EXPECT_EQ(slotsAtStart, after.freeSlots);
    expectFlat(before, after, "load cycles");
    report->cycles = warmUp + cycles;
    report->threads = warmUp + cycles + passingThreads + earlyThreads;
    report->cyclesBefore = before;
    report->cyclesAfter = after;
    report->slots(slotsAtStart, after.freeSlots);
}

TEST_F(Loads, RefusedLoadsLeaveNothingBehind) {
    const long refusals = csxtest::rounds(600);
    // Wine's heap checking holds back freed blocks until its queue is full.
    const long warmUp = 200;
    int registrations = xhRegistrationCount();
    long slotsAtStart = freeSlots();
    Figures before{};
    for (long i = 0; i < warmUp + refusals; ++i) {
        if (i == warmUp)
            before = figures();
        xhFailNext(XH_FAIL_REGISTERDLL);
        EXPECT_EQ(nullptr, LoadLibraryA("csx.dll")) << "refusal " << i;
        EXPECT_EQ(nullptr, GetModuleHandleA("csx.dll")) << "refusal " << i;
        ASSERT_EQ(registrations, xhRegistrationCount()) << "refusal " << i;
        if (i % 50 == 0) {
            // A refused load spoils no later one.
            HMODULE csx = LoadLibraryA("csx.dll");
            EXPECT_NE(nullptr, csx) << "after refusal " << i;
            EXPECT_TRUE(registered());
            FreeLibrary(csx);
            EXPECT_EQ(1, xhForgetRegistrations());
        }
    }
    Figures after = figures();
    EXPECT_FALSE(registered());
    EXPECT_EQ(slotsAtStart, after.freeSlots);
    expectFlat(before, after, "refused loads");
    report->refused = warmUp + refusals;
    report->refusedBefore = before;
    report->refusedAfter = after;
    report->slots(slotsAtStart, after.freeSlots);
}

TEST_F(Loads, BuffersOfThreadsRunningAtTheUnloadAreFreed) {
    // The probe is the library's own frame with its buffer accessor exported.
    int index = xhRegistrationCount();
    HMODULE probe = LoadLibraryA("csx_probe.dll");
    ASSERT_NE(nullptr, probe);
    auto buffer = reinterpret_cast<char*(__cdecl*)()>(
        reinterpret_cast<void*>(GetProcAddress(probe, "csxProbeBuffer")));
    ASSERT_NE(nullptr, buffer);
    const int count = 4;
    std::vector<char*> theirs(count);
    std::vector<std::unique_ptr<Lingering>> threads;
    for (int i = 0; i < count; ++i)
        threads.push_back(std::make_unique<Lingering>([&, i] { theirs[i] = buffer(); }));
    theirs.push_back(buffer());
    for (size_t i = 0; i < theirs.size(); ++i) {
        ASSERT_NE(nullptr, theirs[i]) << "thread " << i;
        ASSERT_TRUE(inUse(theirs[i])) << "thread " << i << ": the heap walk does not find it";
    }

    // Wine's heap checking holds freed blocks back for a while, and the walk
    // then shows them in use; the load cycles see any such loss in the figures.
    void* control = std::malloc(256);
    auto controlAddress = reinterpret_cast<std::uintptr_t>(control);
    std::free(control);
    bool walkSeesFrees = !inUse(controlAddress);

    auto bufferSize = reinterpret_cast<unsigned long(__cdecl*)()>(
        reinterpret_cast<void*>(GetProcAddress(probe, "csxProbeBufferSize")));
    ASSERT_NE(nullptr, bufferSize);
    const unsigned long size = bufferSize();
    HeapBlock blocks[count + 1];
    for (int i = 0; i <= count; ++i) {
        std::memset(theirs[i], markOf(i), size - 1);
        theirs[i][size - 1] = '\0';
        blocks[i] = blockAt(reinterpret_cast<std::uintptr_t>(theirs[i]));
    }

    ASSERT_TRUE(FreeLibrary(probe));
    // Walked before anything else runs: a failure's message could take a freed block.
    bool kept[count + 1];
    for (int i = 0; i <= count; ++i)
        kept[i] = blockAt(reinterpret_cast<std::uintptr_t>(theirs[i])) == blocks[i] &&
                  stillMarked(theirs[i], size, markOf(i));
    expectRegistration(index, probe, false, 0);
    EXPECT_EQ(1, xhForgetRegistrations());
    threads.clear();
    if (!walkSeesFrees)
        GTEST_SKIP() << "this heap holds freed blocks back";
    for (int i = 0; i < count; ++i)
        EXPECT_FALSE(kept[i]) << "the buffer of running thread " << i << " outlived the unload";
    EXPECT_FALSE(kept[count]) << "the unloading thread's buffer outlived the unload";
}
