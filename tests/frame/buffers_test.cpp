// The per-thread buffers, watched through the probe DLL built from the
// library's own objects.
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "support/runtime_test.h"

namespace {

using BufferFn = char*(__cdecl*)();
using SizeFn = unsigned long(__cdecl*)();
using EntryFn = BOOL(__cdecl*)(DWORD);

// A name the DLL does not export comes back as null, which load() checks for all three functions
// at once.
template <typename F> F probe(HMODULE m, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(m, name)));
}

// Each test calls load() itself, so it decides which threads exist before the DLL arrives. The
// fixture owns the module handle: a test that unloads the DLL must set module to null.
class Buffers : public csxtest::RuntimeTest {
  protected:
    void load() {
        module = LoadLibraryA("csx_probe.dll");
        ASSERT_NE(nullptr, module);
        buffer = probe<BufferFn>(module, "csxProbeBuffer");
        size = probe<SizeFn>(module, "csxProbeBufferSize");
        entry = probe<EntryFn>(module, "csxProbeEntry");
        ASSERT_TRUE(buffer && size && entry);
    }
    // Unloads the DLL first, so its detach has already run when the base fixture tears down.
    void TearDown() override {
        if (module)
            FreeLibrary(module);
        csxtest::RuntimeTest::TearDown();
    }
    HMODULE module = nullptr;
    BufferFn buffer = nullptr;
    SizeFn size = nullptr;
    EntryFn entry = nullptr;
};

// A gate a thread waits at until the test opens it.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    // Counts arrivals and never goes down, so a gate serves for one round only.
    int arrived = 0;
    void wait() {
        std::unique_lock<std::mutex> lock(m);
        ++arrived;
        // Waiting threads and waitFor() share cv, so an arrival has to wake them all; each then
        // rechecks its own condition.
        cv.notify_all();
        cv.wait(lock, [this] { return open; });
    }
    // Returns only while the count equals threads exactly, so pass the full number that will
    // arrive.
    void waitFor(int threads) {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return arrived == threads; });
    }
    // The gate stays open: a thread that reaches wait() after this passes straight through.
    void release() {
        std::lock_guard<std::mutex> lock(m);
        open = true;
        cv.notify_all();
    }
};

} // namespace

TEST_F(Buffers, LoadingThreadGetsAnEmpty256ByteBuffer) {
    load();
    char* mine = buffer();
    ASSERT_NE(nullptr, mine);
    EXPECT_EQ(256u, size());
    EXPECT_EQ('\0', mine[0]) << "a new buffer holds no callback name";
    memset(mine, 'x', 256);
    EXPECT_EQ(mine, buffer()) << "the same buffer on every call";
}

TEST_F(Buffers, ThreadsStartedAfterLoadingGetTheirOwnBuffers) {
    load();
    const int count = 4;
    std::vector<char*> first(count), second(count);
    Gate gate;
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&, i] {
            first[i] = buffer();
            // A thread without a buffer must still reach the gate, or waitFor(count) would never
            // return; the null is reported after the join.
            if (first[i])
                memset(first[i], 'a' + i, 256);
            gate.wait();
            second[i] = buffer();
        });
    // No thread may end (and free its buffer) before all hold theirs.
    gate.waitFor(count);
    gate.release();
    for (auto& t : threads)
        t.join();

    // Starts with the loading thread's own buffer, so four threads must give five distinct
    // addresses.
    std::set<char*> distinct{buffer()};
    for (int i = 0; i < count; ++i) {
        ASSERT_NE(nullptr, first[i]);
        EXPECT_EQ(first[i], second[i]) << "thread " << i << " saw its buffer change";
        distinct.insert(first[i]);
    }
    EXPECT_EQ(size_t(count + 1), distinct.size()) << "two threads share a buffer";
}

TEST_F(Buffers, ThreadRunningBeforeTheLoadHasNone) {
    // The thread must be running, past its own start-up, before the load:
    // a thread that starts later gets its thread attach.
    Gate running, loaded;
    // A non-null start value, so the final null can only have come from buffer().
    char* seen = reinterpret_cast<char*>(1);
    std::thread early([&] {
        running.release();
        loaded.wait();
        seen = buffer();
    });
    running.wait();
    load();
    loaded.release();
    early.join();
    EXPECT_EQ(nullptr, seen);
}

TEST_F(Buffers, TableIsUnregisteredBeforeTheSlotIsGivenBack) {
    load();
    // The hook is a lambda without captures, so it reaches these through statics.
    static BufferFn accessor;
    static char* seenAtUnregister;
    accessor = buffer;
    seenAtUnregister = nullptr;
    char* mine = buffer();
    // Runs inside FreeLibrary below, while the DLL's code is still mapped and can be called.
    xhSetUnregisterHook([](void*, void*) { seenAtUnregister = accessor(); }, nullptr);
    ASSERT_TRUE(FreeLibrary(module));
    // Keeps TearDown from freeing the module a second time.
    module = nullptr;
    xhSetUnregisterHook(nullptr, nullptr);
    EXPECT_EQ(mine, seenAtUnregister) << "the buffer was gone when the table was unregistered";
}

TEST_F(Buffers, UnknownReasonCodeChangesNothing) {
    load();
    char* mine = buffer();
    int registrations = xhRegistrationCount();
    // Windows passes reasons 0 to 3 to a DLL's entry point; 7 and 0xFFFFFFFF lie outside them.
    EXPECT_TRUE(entry(7));
    EXPECT_TRUE(entry(0xFFFFFFFFu));
    EXPECT_EQ(mine, buffer());
    EXPECT_EQ(registrations, xhRegistrationCount());
}
