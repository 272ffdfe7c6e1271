// Many threads at once, each with its own callback name, calling trampolines
// and building and extracting its own descriptors: no thread ever sees
// another thread's name or values. Threads that were running before csx.dll
// was loaded have no buffer: they get no name and their trampolines call
// nothing, while structures work on them as anywhere.
#include <windows.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/bytes.h"
#include "support/callbacks.h"
#include "support/fpu.h"
#include "support/library.h"
#include "support/native.h"
#include "support/rules.h"
#include "support/structs.h"

namespace {

using csxtest::ref;
using csxtest::val;
using xh::Value;

// Threads that start with the program, before csx.dll is loaded, and wait
// there until a test gives them their one task.
class EarlyThreads {
  public:
    explicit EarlyThreads(int count) {
        for (int i = 0; i < count; ++i)
            threads_.emplace_back([this, i] { serve(i); });
        // A thread gets its DLL thread attach calls when it starts running:
        // one still starting when csx.dll loads would get a buffer after all.
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait(lock, [&] { return running_ == count; });
        loadedBefore_ = GetModuleHandleA("csx.dll") != nullptr;
    }
    ~EarlyThreads() { runOnce(nullptr); }
    int count() const { return static_cast<int>(threads_.size()); }
    bool used() const { return used_; }
    bool loadedBefore() const { return loadedBefore_; }
    // Runs task(i) on every thread i at once and waits for all to end.
    void runOnce(std::function<void(int)> task) {
        if (used_)
            return;
        used_ = true;
        {
            std::lock_guard<std::mutex> lock(m_);
            task_ = std::move(task);
            go_ = true;
        }
        cv_.notify_all();
        for (auto& t : threads_)
            t.join();
    }

  private:
    void serve(int i) {
        {
            std::unique_lock<std::mutex> lock(m_);
            ++running_;
            cv_.notify_all();
            cv_.wait(lock, [this] { return go_; });
        }
        if (task_)
            task_(i);
    }
    std::mutex m_;
    std::condition_variable cv_;
    int running_ = 0;
    bool go_ = false;
    bool used_ = false;
    bool loadedBefore_ = false;
    std::function<void(int)> task_;
    std::vector<std::thread> threads_;
};

EarlyThreads early(4);

// Lets a group of threads start their work together, so that it overlaps.
class StartLine {
  public:
    explicit StartLine(int threads) : waiting_(threads) {}
    void arrive() {
        std::unique_lock<std::mutex> lock(m_);
        if (--waiting_ == 0)
            cv_.notify_all();
        cv_.wait(lock, [this] { return waiting_ == 0; });
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    int waiting_;
};

std::atomic<long> trampolineCalls{0}, descriptors{0}, crossed{0}, threadsRun{0}, earlyRun{0};

// One worker thread's identity: its number, its thread id once it runs, and
// how often its callback function was called.
struct Worker {
    int k = 0;
    std::atomic<DWORD> id{0};
    std::atomic<long> calls{0};
    std::string name;
    std::unique_ptr<xh::Function> function;
};

// The arguments worker k passes in round r to the trampoline of code: each
// carries k, so that a function reached from the wrong thread can tell.
std::vector<unsigned long> argumentsFor(int k, long r, long code, const char* text) {
    if (code == 100)
        return {static_cast<unsigned long>(k) << 20 | static_cast<unsigned long>(r),
                static_cast<unsigned long>(r), static_cast<unsigned long>(k), 7};
    if (code == 200)
        return {static_cast<unsigned long>(k), static_cast<unsigned long>(r),
                reinterpret_cast<unsigned long>(text)};
    std::vector<unsigned long> slots;
    for (long j = 1; j <= code - 400; ++j)
        slots.push_back(static_cast<unsigned long>(k) << 24 | static_cast<unsigned long>(r) << 8 |
                        static_cast<unsigned long>(j));
    return slots;
}

// Whether the first argument the function received belongs to worker k.
bool carries(int k, XppParamList list) {
    int count = __partype(list, 0);
    unsigned long first = static_cast<unsigned long>(__parnd(list, 1));
    if (count == 3 && (__partype(list, 3) & XPP_CHARACTER))
        return static_cast<long>(first) == k;
    if (count == 4 && static_cast<long>(__parnd(list, 3)) == k && __parnd(list, 4) == 7)
        return (first >> 20) == static_cast<unsigned long>(k);
    return (first >> 24) == static_cast<unsigned long>(k);
}

// The length of a character parameter.
double textLength(XppParamList list, int i) {
    char text[256] = "";
    return static_cast<double>(__parc(text, sizeof text - 1, list, i));
}

// What worker k's function answers: k * 1000 plus its arguments (a string
// counting its length).
void answer(int k, XppParamList list) {
    double sum = k * 1000.0;
    for (int i = 1; i <= __partype(list, 0); ++i) {
        if (__partype(list, i) & XPP_NUMERIC)
            sum += __parnd(list, i);
        else
            sum += textLength(list, i);
    }
    __retnd(list, sum);
}

// What C gets back from worker k's function for these arguments: the whole
// number's low 32 bits, of which code 200's short result keeps the low 16.
bool expectedResult(int k, long code, const std::vector<unsigned long>& slots, const char* text,
                    unsigned long eax) {
    double sum = k * 1000.0;
    if (code == 200)
        return eax % 65536 ==
               csxtest::low32(sum + static_cast<short>(slots[0]) + static_cast<short>(slots[1]) +
                              static_cast<double>(std::strlen(text))) %
                   65536;
    for (unsigned long slot : slots)
        sum += slot;
    return eax == csxtest::low32(sum);
}

// The addresses CSCALLBACK gives for the twelve codes, the same on every thread.
std::vector<unsigned long> trampolines() {
    std::vector<unsigned long> all;
    for (const csxtest::Signature& s : csxtest::signatures)
        all.push_back(csxtest::callbackAddress("THREAD_ADDRESSES", s.code));
    return all;
}

// One round of the trampolines: the thread's name stored, the trampoline of
// the round's code called with arguments that carry k, the result checked.
// Every eighth round the name is cleared first and the call must reach nothing.
void callBack(Worker& w, long r, const std::vector<unsigned long>& addresses) {
    const csxtest::Signature& s = csxtest::signatures[r % 12];
    bool cleared = r % 8 == 7;
    unsigned long address = csxtest::callbackAddress(cleared ? "" : w.name.c_str(), s.code);
    EXPECT_EQ(cleared ? 0u : addresses[r % 12], address) << w.name << " code " << s.code;
    char text[32];
    std::snprintf(text, sizeof text, "t%02d-%ld", w.k, r);
    std::vector<unsigned long> slots = argumentsFor(w.k, r, s.code, text);
    long callsBefore = w.calls.load();
    csxtest::NativeResult got =
        csxtest::callNative(addresses[r % 12], slots, csxtest::currentControlWord());
    ++trampolineCalls;
    EXPECT_EQ(4L * s.arguments, got.removed) << w.name << " code " << s.code;
    if (cleared) {
        EXPECT_EQ(0u, got.eax) << w.name << ": no name, no call";
        EXPECT_EQ(callsBefore, w.calls.load()) << w.name << ": no name, no call";
        return;
    }
    EXPECT_EQ(callsBefore + 1, w.calls.load()) << w.name << " code " << s.code;
    if (!expectedResult(w.k, s.code, slots, text, got.eax)) {
        ++crossed;
        ADD_FAILURE() << w.name << " round " << r << " code " << s.code << ": C got " << got.eax;
    }
}

// One descriptor of six members unique to worker k and round r, three of
// them by reference; the C side writes through the addresses and into the
// image, and every member comes back as written.
void buildAndExtract(int k, long r) {
    const std::string tag = "w" + std::to_string(k) + "r" + std::to_string(r);
    Value d = csxtest::init(6);
    Value number = Value::num(k * 100000L + r), text = Value::str(tag);
    Value flag = Value::logical(r % 2 != 0);
    Value cell = Value::num(-(k * 1000L + r)), copy = Value::str("copy-" + tag);
    Value flagCell = Value::logical(r % 2 == 0);
    bool added = csxtest::add({val(d), val(number)}) && csxtest::add({val(d), val(text)}) &&
                 csxtest::add({val(d), val(flag)}) && csxtest::add({val(d), ref(cell)}) &&
                 csxtest::add({val(d), ref(copy)}) && csxtest::add({val(d), ref(flagCell)});
    ASSERT_TRUE(added) << tag;
    std::string image = csxtest::run("CSACCESS", {val(d)}).bytes();
    size_t refs = 4 + tag.size() + 4;
    ASSERT_EQ(refs + 12, image.size()) << tag;

    // The C side.
    *reinterpret_cast<long*>(csxtest::pointerAt(image, refs)) = k * 7777L + r;
    csxtest::pointerAt(image, refs + 4)[0] = static_cast<char>('A' + k);
    *reinterpret_cast<long*>(csxtest::pointerAt(image, refs + 8)) = r % 2 ? 0 : 5;
    image.replace(0, 4, csxtest::le32(static_cast<unsigned long>(k * 3L + r)));
    Value written = Value::str(image);

    const std::string expected[6] = {
        std::to_string(k * 3L + r),
        "\"" + tag + "\"",
        r % 2 ? ".T." : ".F.",
        std::to_string(k * 7777L + r),
        "\"" + std::string(1, static_cast<char>('A' + k)) + "opy-" + tag + "\"",
        r % 2 ? ".F." : ".T.",
    };
    for (int m = 0; m < 6; ++m) {
        Value got = m == 0 ? csxtest::run("CSEXTRACT", {val(d), val(written)})
                           : csxtest::run("CSEXTRACT", {val(d)});
        if (got.text() != expected[m]) {
            ++crossed;
            ADD_FAILURE() << tag << " member " << m + 1 << ": expected " << expected[m] << ", got "
                          << got.text();
        }
    }
    EXPECT_EQ(1, csxtest::counter(d)) << tag;
    EXPECT_EQ(-(k * 1000L + r), cell.nl()) << tag << ": the variable itself is left alone";
    ++descriptors;
}

// Worker threads started after the load, each with its own callback function.
class Workers {
  public:
    explicit Workers(int count) : all_(count) {
        for (int k = 0; k < count; ++k) {
            Worker& w = all_[k];
            w.k = k;
            w.name = "THREAD_" + std::to_string(k);
            w.function = std::make_unique<xh::Function>(w.name.c_str(), [&w](XppParamList list) {
                ++w.calls;
                if (GetCurrentThreadId() != w.id.load() || !carries(w.k, list)) {
                    ++crossed;
                    ADD_FAILURE() << w.name << " was called from another thread";
                }
                answer(w.k, list);
            });
        }
    }
    Worker& operator[](int k) { return all_[k]; }

  private:
    std::vector<Worker> all_;
};

// Worker k's whole life: rounds of trampoline calls and descriptors. At the
// end it stores its name once more and, when every worker has stored its
// own, calls a trampoline: it still reaches its own function.
void work(Worker& w, long rounds, const std::vector<unsigned long>& addresses, StartLine& named) {
    w.id = GetCurrentThreadId();
    ++threadsRun;
    for (long r = 0; r < rounds; ++r) {
        callBack(w, r, addresses);
        buildAndExtract(w.k, r);
    }
    EXPECT_EQ(addresses[2], csxtest::callbackAddress(w.name.c_str(), 401)) << w.name;
    named.arrive();
    long before = w.calls.load();
    csxtest::callNative(addresses[2], {static_cast<unsigned long>(w.k) << 24},
                        csxtest::currentControlWord());
    ++trampolineCalls;
    EXPECT_EQ(before + 1, w.calls.load()) << w.name;
}

using Threads = csxtest::LibraryTest;

// The totals over the whole program, printed once at the end for the notes.
struct Report : ::testing::Environment {
    void TearDown() override {
        std::printf("[figures] threads: %ld threads (%ld of them running before the load), %ld "
                    "trampoline calls, %ld descriptors, %ld crossed values\n",
                    threadsRun.load(), earlyRun.load(), trampolineCalls.load(), descriptors.load(),
                    crossed.load());
    }
};
const auto* report = ::testing::AddGlobalTestEnvironment(new Report);

} // namespace

TEST_F(Threads, EachKeepsItsOwnNameAndValues) {
    const int count = 16;
    const long rounds = csxtest::rounds(150);
    std::vector<unsigned long> addresses = trampolines();
    Workers workers(count);
    StartLine start(count), named(count);
    std::vector<std::thread> threads;
    for (int k = 0; k < count; ++k)
        threads.emplace_back([&, k] {
            start.arrive();
            work(workers[k], rounds, addresses, named);
        });
    for (auto& t : threads)
        t.join();
    for (int k = 0; k < count; ++k)
        EXPECT_EQ(rounds - rounds / 8 + 1, workers[k].calls.load()) << workers[k].name;
    EXPECT_EQ(0, crossed.load());
}

TEST_F(Threads, ThoseRunningBeforeTheLoadHaveNoName) {
    ASSERT_FALSE(early.loadedBefore()) << "csx.dll was loaded before the early threads ran";
    if (early.used())
        GTEST_SKIP() << "the early threads have done their one task";
    const int fresh = 4;
    const long rounds = csxtest::rounds(100);
    std::vector<unsigned long> addresses = trampolines();
    Workers workers(fresh);
    std::atomic<long> earlyCalls{0};
    xh::Function earlyFunction("EARLY", [&](XppParamList list) {
        ++earlyCalls;
        __retnl(list, 1);
    });
    StartLine start(fresh + early.count()), named(fresh);

    std::vector<std::thread> threads;
    for (int k = 0; k < fresh; ++k)
        threads.emplace_back([&, k] {
            start.arrive();
            work(workers[k], rounds, addresses, named);
        });
    early.runOnce([&](int e) {
        start.arrive();
        ++threadsRun;
        ++earlyRun;
        for (long r = 0; r < rounds; ++r) {
            const csxtest::Signature& s = csxtest::signatures[r % 12];
            EXPECT_EQ(0u, csxtest::callbackAddress("EARLY", s.code)) << "early thread " << e;
            csxtest::NativeResult got = csxtest::callNative(
                addresses[r % 12], csxtest::someArguments(s.code), csxtest::currentControlWord());
            ++trampolineCalls;
            EXPECT_EQ(0u, got.eax) << "early thread " << e << " code " << s.code;
            EXPECT_EQ(4L * s.arguments, got.removed) << "early thread " << e;
            buildAndExtract(fresh + e, r);
        }
    });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(0, earlyCalls.load()) << "a thread without a buffer called back";
    EXPECT_EQ(0, crossed.load());
}
