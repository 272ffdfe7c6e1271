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
    // The signature of the trampoline the worker is calling.
    std::atomic<const csxtest::Signature*> calling{nullptr};
};

// The arguments worker k passes in round r to the trampoline of signature s:
// each carries k as its kind of argument lets it arrive, so that a function
// reached from the wrong thread can tell: a 32-bit number in its top byte,
// a 16-bit one in its high byte, a string as its first characters.
std::vector<unsigned long> argumentsFor(int k, long r, const csxtest::Signature& s,
                                        const char* text) {
    std::vector<unsigned long> slots;
    unsigned long kk = static_cast<unsigned long>(k), rr = static_cast<unsigned long>(r);
    for (int i = 0; i < s.arguments(); ++i) {
        unsigned long j = static_cast<unsigned long>(i) + 1;
        if (s.kind(i) == 't')
            slots.push_back(reinterpret_cast<unsigned long>(text));
        else if (s.kind(i) == 's')
            slots.push_back(kk << 8 | j);
        else
            slots.push_back(kk << 24 | rr << 8 | j);
    }
    return slots;
}

// The text worker k passes in round r.
std::string textFor(int k, long r) {
    char text[32];
    std::snprintf(text, sizeof text, "t%02d-%ld", k, r);
    return text;
}

// Whether every argument the function received belongs to worker k.
bool carries(int k, const csxtest::Signature* s, XppParamList list) {
    if (!s || __partype(list, 0) != s->arguments())
        return false;
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "t%02d-", k);
    for (int i = 0; i < s->arguments(); ++i) {
        if (s->kind(i) == 't') {
            char text[64] = "";
            __parc(text, sizeof text - 1, list, i + 1);
            if (std::strncmp(text, prefix, std::strlen(prefix)) != 0)
                return false;
            continue;
        }
        long v = static_cast<long>(__parnd(list, i + 1));
        if ((s->kind(i) == 's' ? v >> 8 : v >> 24) != k)
            return false;
    }
    return true;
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

// What C gets back from worker k's function for these arguments: the sum of
// what it received, its low 32 bits, of which a short result keeps the low 16.
bool expectedResult(int k, const csxtest::Signature& s, const std::vector<unsigned long>& slots,
                    const char* text, unsigned long eax) {
    double sum = k * 1000.0;
    for (int i = 0; i < s.arguments(); ++i) {
        unsigned long v = slots[i];
        if (s.kind(i) == 't')
            sum += static_cast<double>(std::strlen(text));
        else if (s.kind(i) == 's')
            sum += static_cast<short>(v & 0xFFFF);
        else if (s.kind(i) == 'l')
            sum += v <= 0x7FFFFFFFul ? static_cast<double>(v) : -2147483648.0;
        else
            sum += static_cast<double>(v);
    }
    unsigned long all = csxtest::low32(sum);
    if (s.result == csxtest::Narrowing::Short)
        return (eax & 0xFFFFul) == (all & 0xFFFFul);
    return eax == all;
}

// The addresses CSCALLBACK gives for the codes, the same on every thread.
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
    size_t i = static_cast<size_t>(r) % csxtest::SIGNATURE_COUNT;
    const csxtest::Signature& s = csxtest::signatures[i];
    bool cleared = r % 8 == 7;
    unsigned long address = csxtest::callbackAddress(cleared ? "" : w.name.c_str(), s.code);
    EXPECT_EQ(cleared ? 0u : addresses[i], address) << w.name << " code " << s.code;
    std::string text = textFor(w.k, r);
    std::vector<unsigned long> slots = argumentsFor(w.k, r, s, text.c_str());
    long callsBefore = w.calls.load();
    w.calling = &s;
    csxtest::NativeResult got =
        csxtest::callNative(addresses[i], slots, csxtest::currentControlWord());
    ++trampolineCalls;
    EXPECT_EQ(4L * s.arguments(), got.removed) << w.name << " code " << s.code;
    if (cleared) {
        EXPECT_EQ(0u, got.eax) << w.name << ": no name, no call";
        EXPECT_EQ(callsBefore, w.calls.load()) << w.name << ": no name, no call";
        return;
    }
    EXPECT_EQ(callsBefore + 1, w.calls.load()) << w.name << " code " << s.code;
    if (!expectedResult(w.k, s, slots, text.c_str(), got.eax)) {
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
                if (GetCurrentThreadId() != w.id.load() || !carries(w.k, w.calling, list)) {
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
    const int first = 0;
    const csxtest::Signature& s = csxtest::signatures[first];
    EXPECT_EQ(addresses[first], csxtest::callbackAddress(w.name.c_str(), s.code)) << w.name;
    named.arrive();
    long before = w.calls.load();
    std::string text = textFor(w.k, rounds);
    w.calling = &s;
    csxtest::callNative(addresses[first], argumentsFor(w.k, rounds, s, text.c_str()),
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
            size_t i = static_cast<size_t>(r) % csxtest::SIGNATURE_COUNT;
            const csxtest::Signature& s = csxtest::signatures[i];
            EXPECT_EQ(0u, csxtest::callbackAddress("EARLY", s.code)) << "early thread " << e;
            csxtest::NativeResult got = csxtest::callNative(
                addresses[i], csxtest::someArguments(s.code), csxtest::currentControlWord());
            ++trampolineCalls;
            EXPECT_EQ(0u, got.eax) << "early thread " << e << " code " << s.code;
            EXPECT_EQ(4L * s.arguments(), got.removed) << "early thread " << e;
            buildAndExtract(fresh + e, r);
        }
    });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(0, earlyCalls.load()) << "a thread without a buffer called back";
    EXPECT_EQ(0, crossed.load());
}
