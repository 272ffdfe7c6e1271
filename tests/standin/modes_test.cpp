// The runtime's checking modes. Guard pages: with XPPRT1_GUARD=1 every
// address the runtime hands out ends right before a no-access page. A probe
// reads or writes one byte; a vectored handler turns its access violation
// into a result, so a test sees the fault without dying of it. Heap checks:
// with XPPRT1_HEAPCHECK=1 a corrupted heap is a fault. A test in the normal
// run runs each mode's tests again in a child process with the mode on.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/runtime_test.h"

// The faulting instruction of each probe is two bytes long, at a known label.
extern "C" int __cdecl csx_probe_read(const volatile void* at);
extern "C" void __cdecl csx_probe_write(volatile void* at, int value);
extern "C" const char csx_probe_read_at[];
extern "C" const char csx_probe_write_at[];
__asm__(".text\n"
        ".globl _csx_probe_read\n"
        ".globl _csx_probe_read_at\n"
        "_csx_probe_read:\n"
        "    movl 4(%esp), %ecx\n"
        "    xorl %eax, %eax\n"
        "_csx_probe_read_at:\n"
        "    movb (%ecx), %al\n"
        "    ret\n"
        ".globl _csx_probe_write\n"
        ".globl _csx_probe_write_at\n"
        "_csx_probe_write:\n"
        "    movl 4(%esp), %ecx\n"
        "    movl 8(%esp), %edx\n"
        "_csx_probe_write_at:\n"
        "    movb %dl, (%ecx)\n"
        "    ret\n");

namespace {

using csxtest::RuntimeTest;
using xh::Value;

// What readByte gives when the read faulted.
const int FAULTED = -1;

// The address of the last probe's fault; the probe's thread only.
thread_local const void* faultedAt = nullptr;

LONG CALLBACK skipProbeFault(EXCEPTION_POINTERS* e) {
    CONTEXT* context = e->ContextRecord;
    auto at = reinterpret_cast<const char*>(context->Eip);
    bool probe = at == csx_probe_read_at || at == csx_probe_write_at;
    if (e->ExceptionRecord->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || !probe)
        return EXCEPTION_CONTINUE_SEARCH;
    faultedAt = reinterpret_cast<const void*>(e->ExceptionRecord->ExceptionInformation[1]);
    context->Eip += 2;
    return EXCEPTION_CONTINUE_EXECUTION;
}

// The byte at p, or FAULTED.
int readByte(const void* p) {
    faultedAt = nullptr;
    int got = csx_probe_read(p);
    return faultedAt == p ? FAULTED : got;
}

bool readFaults(const void* p) {
    return readByte(p) == FAULTED;
}

bool writeFaults(void* p, int value = '!') {
    faultedAt = nullptr;
    csx_probe_write(p, value);
    return faultedAt == p;
}

const DWORD CHILD_MILLISECONDS = 30000;

// Runs this program's tests that match filter in a child process with these
// variables in its environment; the child's exit code.
DWORD runChild(const char* filter, std::initializer_list<std::pair<const char*, const char*>> set) {
    char self[MAX_PATH];
    if (!GetModuleFileNameA(nullptr, self, sizeof self))
        return GetLastError();
    std::string command =
        std::string("\"") + self + "\" --gtest_also_run_disabled_tests --gtest_filter=" + filter;
    std::vector<std::pair<std::string, std::string>> saved;
    for (const auto& variable : set) {
        char old[256];
        DWORD n = GetEnvironmentVariableA(variable.first, old, sizeof old);
        saved.emplace_back(variable.first, n > 0 && n < sizeof old ? old : "");
        SetEnvironmentVariableA(variable.first, variable.second);
    }
    STARTUPINFOA start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION child{};
    BOOL made = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                               &start, &child);
    DWORD code = made ? 1 : GetLastError();
    for (const auto& variable : saved)
        SetEnvironmentVariableA(variable.first.c_str(),
                                variable.second.empty() ? nullptr : variable.second.c_str());
    if (!made)
        return code;
    // A child that hangs must not outlive the test and hold its output open.
    if (WaitForSingleObject(child.hProcess, CHILD_MILLISECONDS) != WAIT_OBJECT_0)
        TerminateProcess(child.hProcess, WAIT_TIMEOUT);
    WaitForSingleObject(child.hProcess, INFINITE);
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return code;
}

class GuardPages : public RuntimeTest {
  protected:
    static void SetUpTestSuite() { handler_ = AddVectoredExceptionHandler(1, skipProbeFault); }
    static void TearDownTestSuite() { RemoveVectoredExceptionHandler(handler_); }
    void SetUp() override {
        RuntimeTest::SetUp();
        xhGetGuardCounts(&guardStart_);
    }
    void TearDown() override {
        XhGuardCounts end{};
        xhGetGuardCounts(&end);
        EXPECT_EQ(guardStart_.live + guardedHeld_, end.live) << "guarded buffers left over";
        RuntimeTest::TearDown();
    }
    // Guarded buffers the test means to keep (pinned ones).
    void expectGuardedHeld(long n) { guardedHeld_ = n; }

    static bool on() { return xhGuardPages() != 0; }

  private:
    static PVOID handler_;
    XhGuardCounts guardStart_{};
    long guardedHeld_ = 0;
};

PVOID GuardPages::handler_ = nullptr;

const unsigned long LENGTHS[] = {0, 1, 3, 4094, 4095, 4096, 5000, 70000};

TEST_F(GuardPages, ModeFollowsTheEnvironmentAtLoad) {
    char value[8] = "";
    DWORD n = GetEnvironmentVariableA("XPPRT1_GUARD", value, sizeof value);
    EXPECT_EQ(n == 1 && value[0] == '1', on()) << "XPPRT1_GUARD=" << value;
}

// In both modes: the bytes, their zero byte, one address for all locks.
TEST_F(GuardPages, LockedStringsEndInTheirZeroByte) {
    for (unsigned long length : LENGTHS) {
        Value s = Value::str(std::string(length, 'a'));
        char* read = nullptr;
        char* write = nullptr;
        unsigned long got = 0;
        ASSERT_EQ(0, __conRLockC(s.handle(), &read, &got));
        ASSERT_EQ(0, __conWLockC(s.handle(), &write, &got));
        EXPECT_EQ(read, write) << length;
        EXPECT_EQ(length, got);
        EXPECT_EQ(0, readByte(read + length)) << length;
        if (length > 0) {
            EXPECT_EQ('a', readByte(read));
            EXPECT_EQ('a', readByte(read + length - 1));
        }
        EXPECT_EQ(0, __conUnlockC(s.handle()));
        EXPECT_EQ(0, __conUnlockC(s.handle()));
    }
}

TEST_F(GuardPages, AByteAfterALockedStringsZeroByteFaults) {
    if (!on()) {
        GTEST_SKIP() << "guard pages are off";
    }
    for (unsigned long length : LENGTHS) {
        Value s = Value::str(std::string(length, 'a'));
        char* bytes = nullptr;
        unsigned long got = 0;
        ASSERT_EQ(0, __conWLockC(s.handle(), &bytes, &got));
        EXPECT_TRUE(readFaults(bytes + length + 1)) << length;
        EXPECT_TRUE(writeFaults(bytes + length + 1)) << length;
        EXPECT_FALSE(writeFaults(bytes + length, 0)) << length;
        EXPECT_EQ(0, __conUnlockC(s.handle()));
        // Gone at the last unlock: a stale address faults too.
        EXPECT_TRUE(readFaults(bytes + length)) << length;
    }
}

// A string under read locks alone cannot be written; a write lock makes it
// writable until the last unlock.
TEST_F(GuardPages, ReadLockedBytesAreReadOnly) {
    if (!on()) {
        GTEST_SKIP() << "guard pages are off";
    }
    Value s = Value::str(std::string(5000, 'r'));
    char* bytes = nullptr;
    unsigned long length = 0;
    ASSERT_EQ(0, __conRLockC(s.handle(), &bytes, &length));
    ASSERT_EQ(0, __conRLockC(s.handle(), &bytes, &length));
    EXPECT_TRUE(writeFaults(bytes));
    EXPECT_TRUE(writeFaults(bytes + length - 1));
    EXPECT_EQ('r', readByte(bytes + length - 1));
    ASSERT_EQ(0, __conWLockC(s.handle(), &bytes, &length));
    EXPECT_FALSE(writeFaults(bytes, 'w'));
    EXPECT_FALSE(writeFaults(bytes + length - 1, 'w'));
    EXPECT_EQ(0, __conUnlockC(s.handle()));
    EXPECT_FALSE(writeFaults(bytes + 1, 'w')) << "an unlock does not say which lock it ends";
    EXPECT_EQ(0, __conUnlockC(s.handle()));
    EXPECT_EQ(0, __conUnlockC(s.handle()));
    EXPECT_EQ("ww" + std::string(4997, 'r') + "w", s.bytes());

    // Written first, then read-locked: still writable.
    ASSERT_EQ(0, __conWLockC(s.handle(), &bytes, &length));
    ASSERT_EQ(0, __conRLockC(s.handle(), &bytes, &length));
    EXPECT_FALSE(writeFaults(bytes + 2, 'w'));
    EXPECT_EQ(0, __conUnlockC(s.handle()));
    EXPECT_EQ(0, __conUnlockC(s.handle()));
    EXPECT_EQ("www" + std::string(4996, 'r') + "w", s.bytes());
}

TEST_F(GuardPages, AByteAfterAMemoryBlockFaults) {
    if (!on()) {
        GTEST_SKIP() << "guard pages are off";
    }
    for (unsigned long size : LENGTHS) {
        MomHandle m = __momAlloc(size);
        ASSERT_NE(0ul, m);
        auto* p = static_cast<unsigned char*>(__momLock(m));
        ASSERT_NE(nullptr, p);
        if (size > 0) {
            EXPECT_EQ(0xCD, readByte(p));
            EXPECT_EQ(0xCD, readByte(p + size - 1));
            EXPECT_FALSE(writeFaults(p + size - 1));
        }
        EXPECT_TRUE(readFaults(p + size)) << size;
        EXPECT_TRUE(writeFaults(p + size)) << size;
        // The block keeps its bytes between locks, and loses them when freed.
        __momUnlock(m);
        EXPECT_EQ(p, __momLock(m));
        __momUnlock(m);
        __momFree(m);
        if (size > 0) {
            EXPECT_TRUE(readFaults(p)) << size;
        }
    }
}

// Sizes the heap refuses without a word, since the heap run fails on any
// heap warning, "Could not allocate" among them.
TEST_F(GuardPages, BlocksThatCannotBeHadGiveZero) {
    for (unsigned long size : {0xFFFFFFFFul, 0xFFFFF000ul})
        EXPECT_EQ(0ul, __momAlloc(size)) << size;
}

// In both modes: what is written through a lock is the value, while the
// lock is held and after it.
TEST_F(GuardPages, WritesThroughALockAreTheValue) {
    Value s = Value::str("abcd");
    char* bytes = nullptr;
    unsigned long length = 0;
    ASSERT_EQ(0, __conWLockC(s.handle(), &bytes, &length));
    bytes[0] = 'X';
    EXPECT_EQ("\"Xbcd\"", s.text());
    xh::Call c;
    c.ref(s);
    xh::Function seen("GuardSeen", [&](XppParamList list) {
        char text[8] = "";
        __parc(text, sizeof text - 1, list, 1);
        __retnl(list, text[0]);
    });
    EXPECT_EQ('X', c.run("GuardSeen").nl());
    bytes[3] = 'Y';
    EXPECT_EQ(0, __conUnlockC(s.handle()));
    EXPECT_EQ("XbcY", s.bytes());
}

TEST_F(GuardPages, AZeroByteWrittenOverIsAFaultAtTheLastUnlock) {
    Value s = Value::str("abc");
    char* bytes = nullptr;
    unsigned long length = 0;
    ASSERT_EQ(0, __conWLockC(s.handle(), &bytes, &length));
    ASSERT_EQ(0, __conRLockC(s.handle(), &bytes, &length));
    bytes[3] = '!';
    EXPECT_EQ(0, __conUnlockC(s.handle()));
    EXPECT_EQ(0, xh::counts().faults) << "only the last unlock checks";
    EXPECT_EQ(0, __conUnlockC(s.handle()));
    ASSERT_EQ(1, xh::counts().faults);
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", s.handle());
    EXPECT_EQ(std::string("__conUnlockC: handle ") + text + " was written past its 3 bytes",
              xh::fault(0));
    // The bytes are kept, and the zero byte is back.
    EXPECT_EQ("abc", s.bytes());
    ASSERT_EQ(0, __conRLockC(s.handle(), &bytes, &length));
    EXPECT_EQ(0, bytes[3]);
    EXPECT_EQ(0, __conUnlockC(s.handle()));
    xhClearFaults();
}

// Released or freed while locked: the pages stay, guard and all.
TEST_F(GuardPages, PinnedBuffersKeepTheirGuard) {
    if (!on()) {
        GTEST_SKIP() << "guard pages are off";
    }
    ContainerHandle h = __conPutC(0, "pinned");
    char* bytes = nullptr;
    unsigned long length = 0;
    ASSERT_EQ(0, __conWLockC(h, &bytes, &length));
    MomHandle m = __momAlloc(4);
    auto* p = static_cast<unsigned char*>(__momLock(m));
    __conRelease(h);
    __momFree(m);
    EXPECT_EQ(2, xh::counts().faults);
    xhClearFaults();
    EXPECT_FALSE(writeFaults(bytes + length - 1));
    EXPECT_TRUE(readFaults(bytes + length + 1));
    EXPECT_FALSE(writeFaults(p + 3));
    EXPECT_TRUE(readFaults(p + 4));
    expectGuardedHeld(2);
}

// The host's switch guards what is locked or made while it is on, in every
// run; xhGuardFind names the buffer an address lies in or just after.
TEST_F(GuardPages, TheHostsSwitchGuardsWhatIsMadeWhileOnAndNamesIt) {
    bool byEnvironment = on();
    Value early = Value::str("early");
    char* earlyBytes = nullptr;
    unsigned long length = 0;
    ASSERT_EQ(0, __conWLockC(early.handle(), &earlyBytes, &length));
    xhSetGuardPages(1);
    EXPECT_TRUE(on());
    Value s = Value::str("abcd");
    char* bytes = nullptr;
    ASSERT_EQ(0, __conWLockC(s.handle(), &bytes, &length));
    MomHandle m = __momAlloc(4);
    auto* cell = static_cast<unsigned char*>(__momLock(m));
    auto* host = static_cast<char*>(xhGuardAlloc(9, 77));
    ASSERT_NE(nullptr, host);
    char* again = nullptr;
    ASSERT_EQ(0, __conWLockC(early.handle(), &again, &length));
    EXPECT_EQ(earlyBytes, again) << "a string locked before keeps its bytes";
    xhSetGuardPages(0);
    EXPECT_EQ(byEnvironment, on());

    EXPECT_TRUE(writeFaults(bytes + 5));
    EXPECT_TRUE(writeFaults(cell + 4));
    EXPECT_TRUE(writeFaults(host + 9));
    struct Case {
        const void* address;
        int kind;
        unsigned long owner;
        unsigned long size;
        int inside;
    } cases[] = {
        {bytes + 5, XH_GUARD_STRING, s.handle(), 5, 0},
        {bytes + 4, XH_GUARD_STRING, s.handle(), 5, 1},
        {bytes, XH_GUARD_STRING, s.handle(), 5, 1},
        {cell + 4, XH_GUARD_BLOCK, m, 4, 0},
        {cell + 4095, XH_GUARD_BLOCK, m, 4, 0},
        {cell + 3, XH_GUARD_BLOCK, m, 4, 1},
        {host + 9, XH_GUARD_HOST, 77, 9, 0},
    };
    for (const Case& c : cases) {
        XhGuardBuffer found{};
        ASSERT_EQ(1, xhGuardFind(c.address, &found)) << c.address;
        EXPECT_EQ(c.kind, found.kind) << c.address;
        EXPECT_EQ(c.owner, found.owner) << c.address;
        EXPECT_EQ(c.size, found.size) << c.address;
        EXPECT_EQ(c.inside, found.inside) << c.address;
    }
    XhGuardBuffer none{};
    EXPECT_EQ(0, xhGuardFind(&none, &none)) << "the stack is no buffer";
    if (!byEnvironment) {
        EXPECT_EQ(0, xhGuardFind(earlyBytes, &none)) << "a string locked before is not guarded";
    }
    xhGuardFree(host, 9);
    EXPECT_EQ(0, xhGuardFind(host + 9, &none)) << "freed";
    EXPECT_EQ(0, __conUnlockC(early.handle()));
    EXPECT_EQ(0, __conUnlockC(early.handle()));
    EXPECT_EQ(0, __conUnlockC(s.handle()));
    __momUnlock(m);
    __momFree(m);
}

// Thousands held at once and many threads at a time: the pool neither runs
// out of address space nor mixes buffers up.
TEST_F(GuardPages, ManyBuffersAtOnceFromManyThreads) {
    const int THREADS = 4;
    const long HELD = csxtest::rounds(3000);
    XhGuardCounts before{};
    xhGetGuardCounts(&before);
    std::vector<std::thread> threads;
    std::vector<int> wrong(THREADS, 0);
    for (int t = 0; t < THREADS; ++t)
        threads.emplace_back([&, t] {
            std::vector<ContainerHandle> strings;
            std::vector<char*> bytes;
            for (long i = 0; i < HELD; ++i) {
                char* p = nullptr;
                unsigned long length = 0;
                strings.push_back(__conPutC(0, std::to_string(t * 1000000 + i).c_str()));
                __conWLockC(strings.back(), &p, &length);
                bytes.push_back(p);
            }
            for (long i = 0; i < HELD; ++i) {
                wrong[t] += std::to_string(t * 1000000 + i) != bytes[i];
                __conUnlockC(strings[i]);
                __conRelease(strings[i]);
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < THREADS; ++t)
        EXPECT_EQ(0, wrong[t]) << "thread " << t;
    XhGuardCounts after{};
    xhGetGuardCounts(&after);
    if (on()) {
        EXPECT_LE(before.live + HELD, after.peak);
    }
    EXPECT_EQ(before.live, after.live);
}

// The normal run runs the runtime's own tests once more in a child with
// guard pages on.
TEST_F(GuardPages, ChildRunsTheRuntimeTestsWithGuardPagesOn) {
    if (on()) {
        GTEST_SKIP() << "already on";
    }
    EXPECT_EQ(0u, runChild("GuardPages.*:Standin.*", {{"XPPRT1_GUARD", "1"}}));
}

class HeapChecks : public RuntimeTest {};

TEST_F(HeapChecks, ModeFollowsTheEnvironmentAtLoad) {
    char value[8] = "";
    DWORD n = GetEnvironmentVariableA("XPPRT1_HEAPCHECK", value, sizeof value);
    EXPECT_EQ(n == 1 && value[0] == '1', xhHeapChecks() != 0) << "XPPRT1_HEAPCHECK=" << value;
}

// In a child with Wine's heap checking on, which fills the slack after each
// block so that validation sees an overrun, but with its heap errors
// silenced, since the heap run fails on any it sees.
TEST_F(HeapChecks, ABlockWrittenPastItsEndIsAFault) {
    EXPECT_EQ(0u, runChild("HeapChecks.DISABLED_ChildOverrunsABlock",
                           {{"XPPRT1_HEAPCHECK", "1"}, {"WINEDEBUG", "-all,warn+heap"}}));
}

TEST_F(HeapChecks, DISABLED_ChildOverrunsABlock) {
    ASSERT_EQ(1, xhHeapChecks());
    HANDLE heap = HeapCreate(0, 0, 0);
    ASSERT_NE(nullptr, heap);
    auto* block = static_cast<char*>(HeapAlloc(heap, 0, 100));
    ASSERT_NE(nullptr, block);
    std::memset(block, 'x', 104);
    EXPECT_EQ(1, xh::counts().faults);
    char text[64];
    std::snprintf(text, sizeof text, "heap %p fails validation", heap);
    EXPECT_EQ(text, xh::fault(0));
    HeapDestroy(heap);
    xhClearFaults();
}

} // namespace
