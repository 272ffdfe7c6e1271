// Threads: many calling in at once, and a callee waiting for another thread
// that calls the runtime.
#include <windows.h>

#include <atomic>
#include <thread>

#include "standin.h"

namespace {

using csxtest::Standin;
using xh::Value;

// Many threads, none started by the runtime, calling in at once.
TEST_F(Standin, ThreadsCallInAtOnce) {
    xh::Function twice("TWICE", [](XppParamList list) { __retnl(list, 2 * __parnl(list, 1)); });
    std::atomic<int> wrong{0};
    auto work = [&](long seed) {
        for (long i = 0; i < 300; ++i) {
            ContainerHandle arg = __conPutNL(0, seed + i);
            ContainerHandle result = __conNew(0);
            long got = 0;
            if (__conCall(result, "twice", 1, arg) != 0 || __conGetNL(result, &got) != 0 ||
                got != 2 * (seed + i))
                ++wrong;
            __conRelease(arg);
            __conRelease(result);
        }
    };
    std::vector<std::thread> threads;
    for (long t = 0; t < 8; ++t)
        threads.emplace_back(work, t * 1000);
    // A bare Win32 thread too.
    struct Start {
        static DWORD WINAPI run(LPVOID p) {
            (*static_cast<decltype(work)*>(p))(100000);
            return 0;
        }
    };
    HANDLE bare = CreateThread(nullptr, 0, &Start::run, &work, 0, nullptr);
    ASSERT_NE(nullptr, bare);
    for (std::thread& t : threads)
        t.join();
    WaitForSingleObject(bare, INFINITE);
    CloseHandle(bare);
    EXPECT_EQ(0, wrong.load());
}

// A callee that waits for another thread that calls the runtime: the
// runtime holds no lock of its own across the call.
TEST_F(Standin, CalleeMayWaitForAnotherThreadUsingTheRuntime) {
    xh::Function inner("INNER", [](XppParamList list) { __retnl(list, 5); });
    xh::Function outer("OUTER", [](XppParamList list) {
        long got = 0;
        std::thread other([&] {
            ContainerHandle result = __conNew(0);
            __conCall(result, "INNER", 0);
            __conGetNL(result, &got);
            __conRelease(result);
        });
        other.join();
        __retnl(list, got + 1);
    });
    Value result;
    EXPECT_EQ(0, __conCall(result.handle(), "OUTER", 0));
    EXPECT_EQ("6", result.text());
}

} // namespace
