// Long random sequences of structure, reader and callback calls, checked
// after every step against a shadow of each live descriptor and against the
// runtime's counts of containers, memory blocks and locks.
//
// Every run prints "seed N"; a failure names the seed, the step and the last
// steps before it. Flags, beside gtest's own:
//   test_sequences.exe --seed=N            only seed N (reproduces a failure)
//   test_sequences.exe --steps=M           M steps per seed (default 3000,
//                                          lowered by CSX_TEST_DIVISOR)
//   test_sequences.exe --seeds=K           seeds 1 to K instead of the fixed 1 to 8
// A seed draws the same steps whatever the step count, so a failure at step S
// reproduces with --seed=N and any --steps of S or more.
// A long run: test_sequences.exe --seeds=64 --steps=100000
#include <windows.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/bytes.h"
#include "support/calls.h"
#include "support/library.h"
#include "support/rules.h"
#include "support/runtime_test.h"

namespace {

using xh::Value;

// ---------------------------------------------------------------------------
// The run's settings, from the command line.

struct Settings {
    std::vector<unsigned long long> seeds;
    long steps = 3000;
};

bool flag(const char* arg, const char* name, unsigned long long* value) {
    size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0)
        return false;
    *value = std::strtoull(arg + n, nullptr, 10);
    return true;
}

Settings settings() {
    Settings s;
    unsigned long long seed = 0, steps = 0, seeds = 8;
    bool oneSeed = false;
    for (int i = 1; i < __argc; ++i) {
        unsigned long long v = 0;
        if (flag(__argv[i], "--seed=", &v)) {
            seed = v;
            oneSeed = true;
        } else if (flag(__argv[i], "--steps=", &v)) {
            steps = v;
        } else if (flag(__argv[i], "--seeds=", &v)) {
            seeds = v;
        }
    }
    if (steps)
        s.steps = static_cast<long>(steps);
    else
        s.steps = csxtest::rounds(s.steps);
    if (oneSeed)
        s.seeds.push_back(seed);
    else
        for (unsigned long long k = 1; k <= seeds; ++k)
            s.seeds.push_back(k);
    return s;
}

// ---------------------------------------------------------------------------
// A generator of our own (splitmix64), so a seed means the same sequence with
// any C++ library.

struct Rng {
    unsigned long long state;
    unsigned long long next() {
        unsigned long long z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 to n - 1.
    unsigned long below(unsigned long n) { return n ? static_cast<unsigned long>(next() % n) : 0; }
    long range(long lo, long hi) { return lo + static_cast<long>(below(hi - lo + 1)); }
    bool chance(int percent) { return below(100) < static_cast<unsigned long>(percent); }
    unsigned long word() { return static_cast<unsigned long>(next()); }
    std::string bytes(size_t n) {
        std::string s(n, '\0');
        for (char& c : s)
            c = chance(15) ? '\0' : static_cast<char>(below(256));
        return s;
    }
};

// ---------------------------------------------------------------------------
// Rules and runtime answers the model predicts with.

using csxtest::le32;
using csxtest::low32;

// A 32-bit word as the signed integer C reads it as.
long asSigned(unsigned long word) {
    return static_cast<long>(word);
}

// What a runtime function gives for these arguments, as text.
std::string runtimeText(const char* name, const std::vector<csxtest::Arg>& args) {
    return csxtest::run(name, args).text();
}

// BIN2U of 4 bytes (or fewer) as text.
std::string bin2u(const std::string& bytes) {
    return runtimeText("BIN2U", {csxtest::str(bytes)});
}

// ---------------------------------------------------------------------------
// Calls by name.

using csxtest::Arg;
using csxtest::pass;
using csxtest::ref;
using csxtest::val;

// Whether the failure armed with xhFailNext was met: if not, it is still
// waiting and meets this probe instead, which clears it.
bool struck(int operation) {
    if (operation == XH_FAIL_MOMALLOC) {
        MomHandle block = __momAlloc(4);
        if (!block)
            return false;
        __momFree(block);
        return true;
    }
    Value probe = Value::str("probe");
    char* bytes = nullptr;
    unsigned long length = 0;
    int failed = operation == XH_FAIL_RLOCKC ? __conRLockC(probe.handle(), &bytes, &length)
                                             : __conWLockC(probe.handle(), &bytes, &length);
    if (failed)
        return false;
    __conUnlockC(probe.handle());
    return true;
}

// What the runs went through, so a quiet pass can be told from one that
// tested nothing.
struct Tally {
    long added = 0, byRef = 0, refusedAdds = 0, extracted = 0, refusedExtracts = 0;
    long imagesGiven = 0, shortImages = 0, writes = 0, injected = 0, struck = 0, callbacks = 0;
};
Tally tally;

// ---------------------------------------------------------------------------
// The shadow of one descriptor.

enum class Kind { Numeric, Logical, Character };

struct Member {
    Kind kind;
    bool byRef;
    unsigned long flags;
    long length;
    std::string bytes;        // what CSSTRUCT appended to the image
    unsigned long handle = 0; // the holder of a by-reference member
    char* at = nullptr;       // the value cell or the first byte of the string copy
    std::string held;         // the cell's 4 bytes, or the copy's bytes
};

struct Shadow {
    Value d;
    long n = 0;
    std::vector<Member> members;
    long extracted = 0;
    std::string image;     // what header element 1 holds
    std::string built;     // the members' bytes back to back, as built
    bool replaced = false; // a cImage has replaced the image

    long added() const { return static_cast<long>(members.size()); }
    bool full() const { return added() == n; }
    bool room() const { return added() < n && extracted == 0; }
    bool pending() const { return full() && extracted < n; }
    long counter() const { return 1 + added() - extracted; }
    long offset(long k) const {
        long o = 0;
        for (long i = 0; i < k; ++i)
            o += members[i].length;
        return o;
    }
};

// What one CSEXTRACT is expected to give: NIL, or a value as text.
struct Expected {
    bool refused;
    std::string text;
};

class Sequence {
  public:
    explicit Sequence(unsigned long long seed) : rng_{seed}, seed_(seed) {}

    // Plays steps steps; false when an invariant broke.
    bool play(long steps);
    long stepsRun() const { return stepsRun_; }
    // Value cells and string copies of members not extracted, which a run
    // that stopped on a failure leaves behind.
    void held(long* cells, long* copies) const;

  private:
    // Steps.
    void stepInit();
    void stepAdd(int inject);
    void stepInvalidAdd();
    void stepAccess();
    void stepExtract(bool inject);
    void stepWrite();
    void stepReaders();
    void stepPointerArray();
    void stepCallback(bool mayChoose);
    void stepElsewhere();
    void nestedStep(int form);
    void stepDrain();
    void stepBadArguments();
    void stepFailAnywhere();

    // Helpers.
    Shadow* pick();
    Shadow* pickPreferring(bool (Shadow::*want)() const);
    Value numberValue(double* asDouble, bool* isReal);
    bool add(Shadow& s, const Value& value, bool byRef, const Value* nLength, bool descByRef);
    Expected expectExtract(const Shadow& s, const std::string& image) const;
    bool dangerous(const Shadow& s, const std::string& image) const;
    void extract(Shadow& s, const Value* second, bool replaces, int failLock);
    void drain(Shadow& s);
    std::string cImage(const Shadow& s);
    void check();
    void checkShadow(const Shadow& s);
    void note(const std::string& what);
    std::string history() const;

    Rng rng_;
    unsigned long long seed_;
    long step_ = 0;
    long stepsRun_ = 0;
    std::vector<std::unique_ptr<Shadow>> live_;
    XhCounts base_{};
    std::deque<std::string> recent_;
    long errorsExpected_ = 0; // runtime errors the step was meant to raise
    int armed_ = 0;           // a failure the next CSSTRUCT or CSEXTRACT may meet

    // Callbacks: the thread's current name as the model has it, and the
    // address each code gave first.
    std::string callbackName_;
    unsigned long addresses_[12] = {};
};

const int MAX_LIVE = 4;
const char CALLBACK_NAME[] = "SEQCALLBACK";

const long CODES[12] = {100, 200, 401, 402, 403, 404, 405, 406, 407, 408, 409, 410};

int codeIndex(long code) {
    for (int i = 0; i < 12; ++i) {
        if (CODES[i] == code)
            return i;
    }
    return -1;
}

void Sequence::note(const std::string& what) {
    recent_.push_back("step " + std::to_string(step_) + ": " + what);
    if (recent_.size() > 12)
        recent_.pop_front();
}

std::string Sequence::history() const {
    std::string all = "seed " + std::to_string(seed_) + ", last steps:\n";
    for (const std::string& line : recent_)
        all += "  " + line + "\n";
    return all;
}

Shadow* Sequence::pick() {
    if (live_.empty())
        return nullptr;
    return live_[rng_.below(live_.size())].get();
}

// Mostly one that wants the step, so whole cycles run as often as refusals.
Shadow* Sequence::pickPreferring(bool (Shadow::*want)() const) {
    std::vector<Shadow*> some;
    for (auto& s : live_)
        if (((*s).*want)())
            some.push_back(s.get());
    if (some.empty() || rng_.chance(30))
        return pick();
    return some[rng_.below(some.size())];
}

// A numeric as a program may hold it: an integer, or a floating numeric with
// a fraction, now and then far outside 32 bits.
Value Sequence::numberValue(double* asDouble, bool* isReal) {
    *isReal = rng_.chance(30);
    if (!*isReal) {
        long n = rng_.chance(50) ? rng_.range(-300, 300) : asSigned(rng_.word());
        *asDouble = n;
        return Value::num(n);
    }
    double d = static_cast<double>(asSigned(rng_.word())) * (rng_.chance(20) ? 3.0 : 1.0) +
               static_cast<double>(rng_.below(1000)) / 1000.0;
    if (rng_.chance(5))
        d = rng_.chance(50) ? 1e19 : -4294967296.5;
    *asDouble = d;
    return Value::real(d);
}

// ---------------------------------------------------------------------------
// CSINIT

void Sequence::stepInit() {
    // A spent descriptor holds nothing: let it go first.
    for (size_t k = 0; k < live_.size(); ++k)
        if (live_[k]->full() && live_[k]->extracted == live_[k]->n && rng_.chance(70)) {
            note("drop spent descriptor " + std::to_string(k));
            live_.erase(live_.begin() + static_cast<long>(k));
            return;
        }
    if (static_cast<int>(live_.size()) >= MAX_LIVE) {
        size_t k = rng_.below(live_.size());
        note("drain and drop descriptor " + std::to_string(k));
        drain(*live_[k]);
        live_.erase(live_.begin() + static_cast<long>(k));
        return;
    }
    if (rng_.chance(5)) {
        long n = -rng_.range(1, 5);
        note("CSINIT(" + std::to_string(n) + ")");
        Value count = Value::num(n);
        EXPECT_EQ("NIL", csxtest::run("CSINIT", {val(count)}).text());
        return;
    }
    long n = rng_.chance(85)   ? rng_.range(0, 6)
             : rng_.chance(90) ? rng_.range(7, 12)
                               : rng_.range(13, 40);
    // The count as the runtime reads it: a fraction dropped, a string as 0.
    int form = static_cast<int>(rng_.below(10));
    Value count = form == 0   ? Value::real(n + 0.75)
                  : form == 1 ? Value::str(std::to_string(n))
                              : Value::num(n);
    if (form == 1)
        n = 0;
    note("CSINIT(" + count.text() + ")");
    auto s = std::make_unique<Shadow>();
    s->d = csxtest::run("CSINIT", {val(count)});
    s->n = n;
    ASSERT_TRUE(s->d.type() & XPP_ARRAY) << "CSINIT gave " << s->d.text();
    live_.push_back(std::move(s));
}

// ---------------------------------------------------------------------------
// CSSTRUCT

// Calls CSSTRUCT and checks the result and what it left against the model.
bool Sequence::add(Shadow& s, const Value& value, bool byRef, const Value* nLength,
                   bool descByRef) {
    std::string before = value.text();
    unsigned long type = value.type();
    std::vector<Arg> args = {pass(s.d, descByRef), pass(value, byRef)};
    if (nLength)
        args.push_back(val(*nLength));

    // The member the model expects.
    Member m{};
    m.byRef = byRef;
    bool valid = true;
    if (type & XPP_NUMERIC) {
        m.kind = Kind::Numeric;
        m.bytes = le32(low32(value.nd()));
        m.length = 4;
    } else if (type & XPP_LOGICAL) {
        m.kind = Kind::Logical;
        m.bytes = le32(value.l() ? 1 : 0);
        m.length = 4;
    } else if (type & XPP_CHARACTER) {
        m.kind = Kind::Character;
        std::string text = value.bytes();
        if (byRef) {
            m.length = 4;
            m.held = text;
        } else {
            m.bytes = csxtest::textMember(text, nLength);
            m.length = static_cast<long>(m.bytes.size());
            valid = m.length > 0;
        }
    } else {
        valid = false;
    }
    if (byRef && m.kind != Kind::Character)
        m.held = m.bytes;
    m.flags = type;
    if (byRef)
        m.flags |= m.kind == Kind::Character ? 0x20000000ul : 0x40000000ul;
    bool expected = valid && s.room();

    if (armed_)
        xhFailNext(armed_);
    Value result = csxtest::run("CSSTRUCT", args);
    if (armed_ && struck(armed_)) {
        // A failure met is a refusal that changes nothing.
        ++tally.struck;
        expected = false;
    }
    EXPECT_EQ(expected ? ".T." : ".F.", result.text()) << history();
    EXPECT_EQ(before, value.text()) << "the variable changed\n" << history();
    if (byRef) {
        for (int i = 0; i < xhByRefReleaseCount(); ++i)
            EXPECT_NE(value.handle(), xhByRefRelease(i))
                << "a variable passed by reference was released\n"
                << history();
    }
    if (!expected || !result.l()) {
        ++tally.refusedAdds;
        return false;
    }
    ++tally.added;
    tally.byRef += byRef ? 1 : 0;

    // Learn the holder and the address from the row and the image.
    long row = s.added() + 2;
    if (byRef) {
        m.handle = static_cast<unsigned long>(static_cast<long>(s.d.at(row, 3).nd()));
        std::string image = s.d.at(1, 1).bytes();
        if (image.size() >= s.image.size() + 4) {
            m.at = reinterpret_cast<char*>(csxtest::fromLe32(image, s.image.size()));
            m.bytes = image.substr(s.image.size(), 4);
        }
        EXPECT_NE(nullptr, m.at) << history();
        EXPECT_GE(m.handle, 0x80000000ul) << "holder of row " << row << "\n" << history();
    }
    s.image += m.bytes;
    s.built += m.bytes;
    s.members.push_back(m);
    return true;
}

// A member of a random kind, by value or by reference, with or without nLength.
void Sequence::stepAdd(int inject) {
    Shadow* s = pickPreferring(&Shadow::room);
    if (!s)
        return;
    int kind = static_cast<int>(rng_.below(3));
    bool byRef = rng_.chance(35);
    bool descByRef = rng_.chance(20);
    double d = 0;
    bool isReal = false;
    Value value;
    std::string what;
    if (kind == 0) {
        value = numberValue(&d, &isReal);
        what = value.text();
    } else if (kind == 1) {
        value = Value::logical(rng_.chance(50));
        what = value.text();
    } else {
        value = Value::str(rng_.bytes(rng_.chance(15)  ? 0
                                      : rng_.chance(3) ? 250 + rng_.below(20)
                                                       : rng_.below(12)));
        what = value.text();
    }
    std::unique_ptr<Value> nLength;
    if (rng_.chance(40)) {
        int form = static_cast<int>(rng_.below(4));
        if (form == 0)
            nLength = std::make_unique<Value>(
                Value::num(rng_.chance(3) ? rng_.range(1000, 5000) : rng_.range(-3, 16)));
        else if (form == 1)
            nLength = std::make_unique<Value>(
                Value::real(static_cast<double>(rng_.range(-30, 160)) / 10.0));
        else if (form == 2)
            nLength = std::make_unique<Value>(Value::str("5"));
        else
            nLength = std::make_unique<Value>();
        what += ", " + nLength->text();
    }

    // An injected failure only where the call is sure to reach it.
    bool scalar = kind != 2;
    int fail = 0;
    if (inject && s->room()) {
        if (inject == 1 && scalar && byRef)
            fail = XH_FAIL_MOMALLOC;
        else if (inject == 2 && !scalar)
            fail = XH_FAIL_RLOCKC;
        else if (inject == 3)
            fail = XH_FAIL_WLOCKC;
    }
    // A string by reference takes the copy's write lock, then the image's.
    long skip = fail == XH_FAIL_WLOCKC && byRef && !scalar && rng_.chance(50) ? 1 : 0;
    if (fail == XH_FAIL_WLOCKC && !byRef && !scalar) {
        // An image append that cannot lock: only when the member is built.
        if (csxtest::textMember(value.bytes(), nLength.get()).empty())
            fail = 0;
    }
    note(std::string("CSSTRUCT(") + (descByRef ? "@" : "") + "d" + std::to_string(s->n) + ", " +
         (byRef ? "@" : "") + what + ")" +
         (fail ? " with failure " + std::to_string(fail) + " after " + std::to_string(skip) : ""));
    if (fail) {
        std::string text = value.text();
        std::vector<Arg> args = {pass(s->d, descByRef), pass(value, byRef)};
        if (nLength)
            args.push_back(val(*nLength));
        xhFailLater(fail, skip);
        ++tally.injected;
        EXPECT_EQ(".F.", csxtest::run("CSSTRUCT", args).text()) << history();
        EXPECT_EQ(text, value.text()) << history();
        return;
    }
    add(*s, value, byRef, nLength.get(), descByRef);
}

// Values of no member kind, and descriptors that are none.
void Sequence::stepInvalidAdd() {
    Shadow* s = pick();
    int form = static_cast<int>(rng_.below(6));
    Value value;
    if (form == 1)
        value = Value::date(20261223);
    else if (form == 2)
        value = Value::array({});
    else if (form == 3) {
        xh::Function f([](XppParamList list) { __ret(list); });
        value = f.block();
    }
    Value eight = Value::num(8);
    bool byRef = rng_.chance(30);
    if (form >= 4 || !s) {
        // Not a descriptor: a number, a string, nothing.
        Value notArray = form == 4 ? Value::num(5) : Value::str("x");
        Value five = Value::num(5);
        note("CSSTRUCT(" + notArray.text() + ", 5)");
        EXPECT_EQ(".F.", csxtest::run("CSSTRUCT", {val(notArray), val(five)}).text());
        EXPECT_EQ(".F.", csxtest::run("CSSTRUCT", {}).text());
        if (s) {
            EXPECT_EQ(".F.", csxtest::run("CSSTRUCT", {val(s->d)}).text()) << "no value";
        }
        return;
    }
    note("CSSTRUCT(d, " + value.text() + ", 8)");
    add(*s, value, byRef, rng_.chance(50) ? &eight : nullptr, false);
}

// ---------------------------------------------------------------------------
// CSACCESS

void Sequence::stepAccess() {
    Shadow* s = pick();
    if (!s)
        return;
    bool byRef = rng_.chance(30);
    note(std::string("CSACCESS(") + (byRef ? "@" : "") + "d" + std::to_string(s->n) + ")");
    Value image = csxtest::run("CSACCESS", {pass(s->d, byRef)});
    EXPECT_TRUE(image.type() & XPP_CHARACTER) << image.text() << "\n" << history();
    EXPECT_EQ(s->image, image.bytes()) << history();
}

// ---------------------------------------------------------------------------
// CSEXTRACT

// A member at an offset whose bytes are not all inside the image is refused;
// so is any call on a descriptor that is not full or is spent.
Expected Sequence::expectExtract(const Shadow& s, const std::string& image) const {
    if (!s.full() || s.extracted >= s.n)
        return {true, "NIL"};
    const Member& m = s.members[s.extracted];
    size_t off = static_cast<size_t>(s.offset(s.extracted));
    if (off + static_cast<size_t>(m.length) > image.size())
        return {true, "NIL"};
    if (m.kind == Kind::Character) {
        std::string bytes = m.byRef ? m.held : image.substr(off, m.length);
        return {false, Value::str(bytes).text()};
    }
    unsigned long word = m.byRef ? csxtest::fromLe32(m.held, 0) : csxtest::fromLe32(image, off);
    if (m.kind == Kind::Logical)
        return {false, word ? ".T." : ".F."};
    return {false, Value::num(asSigned(word)).text()};
}

// A value cell is read through the address at the member's bytes: an image
// whose bytes there are not the cell's address would send the library to a
// wild address, which a program must not do.
bool Sequence::dangerous(const Shadow& s, const std::string& image) const {
    if (!s.full() || s.extracted >= s.n)
        return false;
    const Member& m = s.members[s.extracted];
    size_t off = static_cast<size_t>(s.offset(s.extracted));
    if (!m.byRef || m.kind == Kind::Character || off + 4 > image.size())
        return false;
    return image.substr(off, 4) != m.bytes;
}

// An image as the C side may hand it back: as built, with bytes of members by
// value (and of string copy addresses, which extraction does not read)
// changed, cut short, or longer. The addresses of value cells stay as they are.
std::string Sequence::cImage(const Shadow& s) {
    std::string image = s.built;
    if (rng_.chance(50)) {
        size_t off = 0;
        for (const Member& m : s.members) {
            bool mayChange = !m.byRef || m.kind == Kind::Character;
            if (mayChange && rng_.chance(40)) {
                for (long i = 0; i < m.length; ++i)
                    if (rng_.chance(50))
                        image[off + i] = static_cast<char>(rng_.below(256));
            }
            off += m.length;
        }
    }
    int shape = static_cast<int>(rng_.below(10));
    if (shape == 0 && !image.empty()) {
        // Cut anywhere, or just at or before the end of some member, most
        // often the next one.
        size_t cut = rng_.below(image.size());
        if (!s.members.empty() && rng_.chance(60)) {
            long k = s.extracted < s.added() && rng_.chance(70)
                         ? s.extracted
                         : static_cast<long>(rng_.below(s.members.size()));
            long end = s.offset(k + 1) - static_cast<long>(rng_.below(2));
            cut = static_cast<size_t>(end < 0 ? 0 : end);
        }
        image.resize(cut);
    } else if (shape == 1)
        image += rng_.bytes(rng_.range(1, 6));
    return image;
}

// failLock 1: the image cannot be read-locked, so nothing is taken; 2: the
// string copy of the member cannot be, which still uses the member up.
void Sequence::extract(Shadow& s, const Value* second, bool replaces, int failLock) {
    std::string image = replaces ? second->bytes() : s.image;
    Expected e = expectExtract(s, image);
    if (failLock == 1)
        e = {true, "NIL"};
    else if (failLock == 2)
        e.text = "NIL";
    std::vector<Arg> args = {pass(s.d, rng_.chance(20))};
    if (second)
        args.push_back(val(*second));
    if (failLock) {
        xhFailLater(XH_FAIL_RLOCKC, failLock - 1);
        ++tally.injected;
    }
    if (replaces) {
        ++tally.imagesGiven;
        tally.shortImages += image.size() < s.built.size() ? 1 : 0;
    }
    if (armed_ && !failLock)
        xhFailNext(armed_);
    Value got = csxtest::run("CSEXTRACT", args);
    if (armed_ && !failLock && struck(armed_)) {
        ++tally.struck;
        e = {true, "NIL"};
    }
    if (replaces) {
        s.image = image;
        s.replaced = true;
    }
    EXPECT_EQ(e.text, got.text()) << "member " << s.extracted + 1 << " of " << s.n << "\n"
                                  << history();
    if (e.refused) {
        ++tally.refusedExtracts;
        return;
    }
    ++tally.extracted;
    Member& m = s.members[s.extracted];
    m.at = nullptr; // its cell or copy is gone
    ++s.extracted;
}

void Sequence::stepExtract(bool inject) {
    Shadow* s = pickPreferring(&Shadow::pending);
    if (!s)
        return;
    int form = static_cast<int>(rng_.below(4));
    std::unique_ptr<Value> second;
    bool replaces = false;
    std::string what;
    if (form == 1) {
        second = std::make_unique<Value>(rng_.chance(50) ? Value::num(5) : Value());
        what = ", " + second->text();
    } else if (form >= 2) {
        second = std::make_unique<Value>(Value::str(cImage(*s)));
        replaces = true;
        what = ", cImage of " + std::to_string(second->bytes().size()) + " bytes";
    }
    // Never hand the library an image that points a value cell elsewhere.
    if (dangerous(*s, replaces ? second->bytes() : s->image)) {
        second = std::make_unique<Value>(Value::str(s->built));
        replaces = true;
        what = ", the image as built";
    }
    // A second lock failure only where the call reaches the member's copy.
    int failLock = inject ? 1 : 0;
    if (inject && rng_.chance(50)) {
        Expected e = expectExtract(*s, replaces ? second->bytes() : s->image);
        const Member* m = s->pending() ? &s->members[s->extracted] : nullptr;
        if (!e.refused && m->byRef && m->kind == Kind::Character)
            failLock = 2;
    }
    note("CSEXTRACT(d" + std::to_string(s->n) + what + ")" +
         (failLock ? " with lock failure " + std::to_string(failLock) : ""));
    extract(*s, second.get(), replaces, failLock);
}

// Fills the descriptor with numbers and extracts what is left, so no value
// cell or string copy outlives its descriptor.
void Sequence::drain(Shadow& s) {
    while (s.room()) {
        Value v = Value::num(s.added());
        if (!add(s, v, false, nullptr, false))
            return;
    }
    while (s.full() && s.extracted < s.n) {
        long before = s.extracted;
        bool useBuilt = s.image.size() < s.built.size() || dangerous(s, s.image);
        Value built = Value::str(s.built);
        extract(s, useBuilt ? &built : nullptr, useBuilt, 0);
        if (s.extracted == before)
            return;
    }
    Value nil = csxtest::run("CSEXTRACT", {val(s.d)});
    EXPECT_EQ("NIL", nil.text()) << "a spent descriptor gave a value\n" << history();
}

void Sequence::stepDrain() {
    if (live_.empty())
        return;
    size_t k = rng_.below(live_.size());
    note("drain descriptor " + std::to_string(k));
    drain(*live_[k]);
    if (rng_.chance(50))
        live_.erase(live_.begin() + static_cast<long>(k));
}

// ---------------------------------------------------------------------------
// The C side writes through the addresses in the image.

void Sequence::stepWrite() {
    std::vector<Member*> targets;
    for (auto& s : live_) {
        for (long k = s->extracted; k < s->added(); ++k)
            if (s->members[k].byRef && !s->members[k].held.empty())
                targets.push_back(&s->members[k]);
    }
    if (targets.empty())
        return;
    Member& m = *targets[rng_.below(targets.size())];
    size_t from = rng_.below(m.held.size());
    size_t count = 1 + rng_.below(m.held.size() - from);
    if (m.kind != Kind::Character) {
        from = 0;
        count = 4;
    }
    std::string bytes = rng_.bytes(count);
    note("C writes " + std::to_string(count) + " bytes at " + std::to_string(from) + " of a " +
         (m.kind == Kind::Character ? "string copy" : "value cell"));
    std::memcpy(m.at + from, bytes.data(), count);
    ++tally.writes;
    m.held.replace(from, count, bytes);
}

// ---------------------------------------------------------------------------
// The raw readers and the buffer functions, on images and stand-in memory.

void Sequence::stepReaders() {
    int form = static_cast<int>(rng_.below(5));
    if (form == 0) {
        // BYTEOF, WORDOF, LOGICOF of some number.
        double d = 0;
        bool isReal = false;
        Value v = numberValue(&d, &isReal);
        note("BYTEOF/WORDOF/LOGICOF(" + v.text() + ")");
        unsigned long bits = low32(d);
        EXPECT_EQ(std::to_string(bits % 256), csxtest::run("BYTEOF", {val(v)}).text()) << history();
        EXPECT_EQ(std::to_string(bits % 65536), csxtest::run("WORDOF", {val(v)}).text())
            << history();
        EXPECT_EQ(bits ? ".T." : ".F.", csxtest::run("LOGICOF", {val(v)}).text()) << history();
        Value yes = Value::logical(true);
        EXPECT_EQ("NIL", csxtest::run("LOGICOF", {val(yes)}).text());
        return;
    }
    Shadow* s = pick();
    if (!s)
        return;
    if (form == 1) {
        // CSEXPOINTER and CSEXVALUE on the stored image.
        Value image = Value::str(s->image);
        long len = static_cast<long>(s->image.size());
        long pos = rng_.range(1, len + 2);
        long start = rng_.range(-len - 2, len + 2);
        long count = rng_.range(-1, len + 2);
        bool hasCount = rng_.chance(80);
        note("CSEXPOINTER(image, " + std::to_string(pos) + "), CSEXVALUE(image, " +
             std::to_string(start) + ", " + (hasCount ? std::to_string(count) : "") + ")");
        Value p = Value::num(pos), st = Value::num(start), c = Value::num(count);
        // CSEXPOINTER is BIN2U(SUBSTR(image, pos, 4)), CSEXVALUE SUBSTR itself.
        std::string four = csxtest::run("SUBSTR", {val(image), val(p), csxtest::num(4)}).bytes();
        EXPECT_EQ(bin2u(four), csxtest::run("CSEXPOINTER", {val(image), val(p)}).text())
            << history();
        std::vector<Arg> args = {val(image), val(st)};
        if (hasCount)
            args.push_back(val(c));
        Value cut = csxtest::run("CSEXVALUE", args);
        EXPECT_EQ(runtimeText("SUBSTR", {val(image), val(st), hasCount ? val(c) : csxtest::nil()}),
                  cut.text())
            << history();
        return;
    }
    // STRINGOF and CSDEREFERENCE through the addresses of live cells and copies.
    std::vector<const Member*> live;
    for (long k = s->extracted; k < s->added(); ++k) {
        if (s->members[k].byRef)
            live.push_back(&s->members[k]);
    }
    if (live.empty())
        return;
    const Member& m = *live[rng_.below(live.size())];
    unsigned long address = reinterpret_cast<unsigned long>(m.at);
    // The address as a program may hold it: plain, with a fraction, or as the
    // negative number of the same 32 bits.
    double held = address;
    int as = static_cast<int>(rng_.below(3));
    if (as == 1)
        held += 0.75;
    else if (as == 2)
        held -= 4294967296.0;
    Value a = Value::real(held);
    note("STRINGOF/CSDEREFERENCE(" + a.text() + ")");
    Value length = Value::num(static_cast<long>(m.held.size()));
    EXPECT_EQ(Value::str(m.held).text(), csxtest::run("STRINGOF", {val(a), val(length)}).text())
        << history();
    if (m.held.find('\0') != std::string::npos) {
        EXPECT_EQ(Value::str(m.held.substr(0, m.held.find('\0'))).text(),
                  csxtest::run("STRINGOF", {val(a)}).text())
            << history();
    }
    if (m.kind != Kind::Character) {
        EXPECT_EQ(bin2u(m.held), csxtest::run("CSDEREFERENCE", {val(a)}).text()) << history();
    }
    Value zero = Value::num(0);
    EXPECT_EQ("\"\"", csxtest::run("STRINGOF", {val(zero), val(length)}).text());
}

// CSEVALPTRARRAY over a pointer array laid out here, its address in a buffer.
void Sequence::stepPointerArray() {
    std::vector<unsigned long> elements;
    long count = rng_.range(0, 6);
    for (long i = 0; i < count; ++i)
        elements.push_back(rng_.word() | 1);
    elements.push_back(0);
    bool nullArray = rng_.chance(10);
    unsigned long address = nullArray ? 0 : reinterpret_cast<unsigned long>(elements.data());
    std::string prefix = rng_.bytes(rng_.below(6));
    Value buffer = Value::str(prefix + le32(address) + rng_.bytes(rng_.below(4)));
    Value position = Value::num(static_cast<long>(prefix.size()) + 1);
    std::vector<double> seen;
    // The block, too, may call csx while the walk waits.
    int nested = rng_.chance(20) ? static_cast<int>(1 + rng_.below(4)) : 0;
    xh::Function f([&](XppParamList list) {
        seen.push_back(__parnd(list, 1));
        if (seen.size() == 1)
            nestedStep(nested);
        __retl(list, 0);
    });
    Value block = f.block();
    note("CSEVALPTRARRAY over " + std::to_string(nullArray ? 0 : count) + " elements");
    Value got = csxtest::run("CSEVALPTRARRAY", {val(buffer), val(position), val(block)});
    long expected = nullArray ? 0 : count;
    EXPECT_EQ(std::to_string(expected), got.text()) << history();
    ASSERT_EQ(static_cast<size_t>(expected), seen.size()) << history();
    for (long i = 0; i < expected; ++i) {
        EXPECT_EQ(static_cast<double>(elements[i]), seen[i]) << "element " << i << "\n"
                                                             << history();
    }
}

// ---------------------------------------------------------------------------
// CSCALLBACK, and the trampolines called as C code calls them.

template <size_t> using Slot = unsigned long;

template <size_t... I>
unsigned long callUlong(unsigned long address, const unsigned long* a, std::index_sequence<I...>) {
    using F = unsigned long(__stdcall*)(Slot<I>...);
    return reinterpret_cast<F>(address)(a[I]...);
}

template <size_t N> unsigned long callUlongN(unsigned long address, const unsigned long* a) {
    return callUlong(address, a, std::make_index_sequence<N>());
}

using Caller = unsigned long (*)(unsigned long, const unsigned long*);
const Caller ULONG_CALLERS[10] = {callUlongN<1>, callUlongN<2>, callUlongN<3>, callUlongN<4>,
                                  callUlongN<5>, callUlongN<6>, callUlongN<7>, callUlongN<8>,
                                  callUlongN<9>, callUlongN<10>};

bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

void Sequence::stepCallback(bool mayChoose) {
    ASSERT_EQ(0, csxtest::bindCallback()) << "CSCALLBACK cannot be bound";

    // Now and then a new current name, or none.
    if (mayChoose && (rng_.chance(40) || callbackName_.empty())) {
        int form = static_cast<int>(rng_.below(8));
        Value name;
        std::string stored;
        if (form <= 3) {
            std::string n = CALLBACK_NAME;
            if (form == 1)
                for (char& c : n)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            name = Value::str(n);
            stored = n;
        } else if (form == 4) {
            name = Value::str("NOSUCHFUNCTION");
            stored = "NOSUCHFUNCTION";
        } else if (form == 5) {
            name = Value::str("");
        } else if (form == 6) {
            name = Value::num(123);
        }
        long code = rng_.chance(85) ? CODES[rng_.below(12)] : rng_.range(0, 500);
        Value c = Value::num(code);
        note("CSCALLBACK(" + name.text() + ", " + std::to_string(code) + ")");
        xh::Call call;
        call.args(name, c);
        Value got = csxtest::call(call, "CSCALLBACK");
        callbackName_ = stored;
        int index = codeIndex(code);
        if (stored.empty() || index < 0) {
            EXPECT_EQ("0", got.text()) << history();
        } else {
            double address = got.nd();
            EXPECT_GT(address, 0) << got.text() << "\n" << history();
            unsigned long a = static_cast<unsigned long>(address);
            if (addresses_[index]) {
                EXPECT_EQ(addresses_[index], a) << "code " << code << " moved\n" << history();
            }
            addresses_[index] = a;
        }
    }

    // Call some trampoline whose address is known.
    std::vector<int> known;
    for (int i = 0; i < 12; ++i) {
        if (addresses_[i])
            known.push_back(i);
    }
    if (known.empty())
        return;
    int index = known[rng_.below(known.size())];
    long code = CODES[index];
    int count = code == 100 ? 4 : code == 200 ? 3 : static_cast<int>(code - 400);
    std::vector<unsigned long> slots;
    for (int i = 0; i < count; ++i)
        slots.push_back(rng_.chance(30) ? rng_.below(1000) : rng_.word());
    std::string text = rng_.bytes(rng_.below(8));
    if (code == 200)
        slots[2] = rng_.chance(10) ? 0 : reinterpret_cast<unsigned long>(text.c_str());

    // What the function receives and what it answers.
    std::vector<double> expectedArgs;
    for (int i = 0; i < count; ++i) {
        unsigned long v = slots[i];
        if (code == 200 && i < 2)
            expectedArgs.push_back(static_cast<short>(v & 0xFFFF));
        else if (code == 100 && i == 2)
            expectedArgs.push_back(v <= 0x7FFFFFFFul ? static_cast<double>(v) : -2147483648.0);
        else
            expectedArgs.push_back(static_cast<double>(v));
    }
    std::string expectedText = code == 200 && slots[2] ? text.substr(0, text.find('\0')) : "";
    int reply = static_cast<int>(rng_.below(4));
    // The function may itself work on a descriptor while C waits, as an
    // enumeration callback that builds or reads structures does.
    int nested = rng_.chance(20) ? static_cast<int>(1 + rng_.below(4)) : 0;
    long replyInt = asSigned(rng_.word());
    double replyReal =
        static_cast<double>(asSigned(rng_.word())) + 0.5 * (rng_.chance(50) ? 1 : -1);
    int calls = 0;
    std::vector<double> gotArgs;
    std::vector<unsigned long> gotTypes;
    std::string gotText;
    xh::Function f(CALLBACK_NAME, [&](XppParamList list) {
        ++calls;
        ++tally.callbacks;
        int n = __partype(list, 0);
        for (int i = 1; i <= n; ++i) {
            gotTypes.push_back(static_cast<unsigned long>(__partype(list, i)));
            if (code == 200 && i == 3) {
                char buffer[64] = "";
                __parc(buffer, sizeof buffer - 1, list, i);
                gotText = buffer;
            } else {
                gotArgs.push_back(__parnd(list, i));
            }
        }
        nestedStep(nested);
        if (reply == 0)
            __retnl(list, replyInt);
        else if (reply == 1)
            __retnd(list, replyReal);
        else if (reply == 2)
            __retl(list, 1);
        else
            __ret(list);
    });

    bool calling = !callbackName_.empty();
    bool found = calling && sameName(callbackName_, CALLBACK_NAME);
    // The result as C gets it.
    long place = 0;       // __conGetNL of the result: codes 100, 200
    double placeReal = 0; // __conGetND of the result: codes 401 to 410
    if (found && reply == 0) {
        place = replyInt;
        placeReal = replyInt;
    } else if (found && reply == 1) {
        place = csxtest::signed32(replyReal);
        placeReal = replyReal;
    }
    unsigned long expected = code == 100   ? static_cast<unsigned long>(place)
                             : code == 200 ? static_cast<unsigned long>(static_cast<short>(place))
                                           : low32(placeReal);

    note("trampoline " + std::to_string(code) + " on name \"" + callbackName_ + "\", reply form " +
         std::to_string(reply));
    long errorsBefore = xh::counts().errors;
    unsigned long got = 0;
    unsigned long address = addresses_[index];
    if (code == 100) {
        using F = long(__stdcall*)(unsigned long, unsigned long, unsigned long, unsigned long);
        got = static_cast<unsigned long>(
            reinterpret_cast<F>(address)(slots[0], slots[1], slots[2], slots[3]));
    } else if (code == 200) {
        using F = short(__stdcall*)(short, short, const char*);
        got = static_cast<unsigned long>(static_cast<long>(
            reinterpret_cast<F>(address)(static_cast<short>(slots[0]), static_cast<short>(slots[1]),
                                         reinterpret_cast<const char*>(slots[2]))));
    } else {
        got = ULONG_CALLERS[count - 1](address, slots.data());
    }
    EXPECT_EQ(expected, got) << history();
    EXPECT_EQ(found ? 1 : 0, calls) << history();
    if (found) {
        EXPECT_EQ(expectedArgs.size() - (code == 200 ? 1 : 0), gotArgs.size()) << history();
        for (size_t i = 0; i < gotArgs.size() && i < expectedArgs.size(); ++i) {
            EXPECT_EQ(expectedArgs[i], gotArgs[i]) << "argument " << i + 1 << "\n" << history();
        }
        for (size_t i = 0; i < gotTypes.size(); ++i) {
            EXPECT_EQ(code == 200 && i == 2 ? XPP_CHARACTER : XPP_NUMERIC, gotTypes[i] & 0x6u)
                << "argument " << i + 1 << "\n"
                << history();
        }
        if (code == 200) {
            EXPECT_EQ(expectedText, gotText) << history();
        }
    }
    // An unknown name is the runtime's error, raised once per call.
    long errors = xh::counts().errors - errorsBefore;
    EXPECT_EQ(calling && !found ? 1 : 0, errors) << history();
    errorsExpected_ += errors;
}

// A structure step inside a callback function or a code block; 0 is none.
void Sequence::nestedStep(int form) {
    if (form == 1)
        stepAdd(0);
    else if (form == 2)
        stepExtract(false);
    else if (form == 3)
        stepAccess();
    else if (form == 4)
        stepReaders();
}

// A step on another thread while this one waits: a descriptor is used by one
// thread at a time, not always the same one. The new thread has no callback
// name of its own until it chooses one, whatever this thread chose.
void Sequence::stepElsewhere() {
    int form = static_cast<int>(rng_.below(6));
    note("on another thread, form " + std::to_string(form));
    std::string mine = callbackName_;
    std::thread([&] {
        callbackName_.clear();
        if (form <= 3)
            nestedStep(form + 1);
        else
            stepCallback(form == 5);
    }).join();
    callbackName_ = mine;
}

// A failure armed before any CSSTRUCT or CSEXTRACT, met or not: a call that
// meets it refuses and changes nothing; one that does not behaves as ever.
void Sequence::stepFailAnywhere() {
    static const int operations[3] = {XH_FAIL_MOMALLOC, XH_FAIL_RLOCKC, XH_FAIL_WLOCKC};
    armed_ = operations[rng_.below(3)];
    note("failure " + std::to_string(armed_) + " armed");
    if (rng_.chance(50))
        stepAdd(0);
    else
        stepExtract(false);
    armed_ = 0;
}

// ---------------------------------------------------------------------------
// Arguments that are no descriptor.

void Sequence::stepBadArguments() {
    note("CSACCESS/CSEXTRACT without a descriptor");
    Value five = Value::num(5), x = Value::str("x");
    for (const char* name : {"CSACCESS", "CSEXTRACT"}) {
        EXPECT_EQ("NIL", csxtest::run(name, {}).text()) << name;
        EXPECT_EQ("NIL", csxtest::run(name, {val(five)}).text()) << name;
        EXPECT_EQ("NIL", csxtest::run(name, {val(x), val(x)}).text()) << name;
    }
    Value nothing;
    EXPECT_EQ("NIL", csxtest::run("STRINGOF", {val(x)}).text());
    EXPECT_EQ("NIL", csxtest::run("BYTEOF", {val(nothing)}).text());
}

// ---------------------------------------------------------------------------
// The invariants.

void Sequence::checkShadow(const Shadow& s) {
    unsigned long rows = 0;
    __conSizeA(s.d.handle(), &rows, 0);
    ASSERT_EQ(static_cast<unsigned long>(s.n + 1), rows) << history();
    std::string image = s.d.at(1, 1).bytes();
    EXPECT_EQ(s.image, image) << "image of d" << s.n << "\n" << history();
    long lengths = s.offset(s.added());
    if (!s.replaced) {
        EXPECT_EQ(static_cast<size_t>(lengths), image.size())
            << "image length against member lengths\n"
            << history();
    }
    long counter = s.d.at(1, 2).nl();
    EXPECT_EQ(s.counter(), counter) << "row counter\n" << history();
    EXPECT_TRUE(counter >= 1 && counter <= s.n + 1) << "row counter " << counter << "\n"
                                                    << history();
    EXPECT_EQ("0", s.d.at(1, 3).text()) << "reserved element\n" << history();
    for (long k = 0; k < s.n; ++k) {
        long row = k + 2;
        Value flags = s.d.at(row, 1), length = s.d.at(row, 2), holder = s.d.at(row, 3);
        if (k >= s.added()) {
            EXPECT_EQ("0 0 0", flags.text() + " " + length.text() + " " + holder.text())
                << "unfilled row " << row << "\n"
                << history();
            continue;
        }
        const Member& m = s.members[k];
        EXPECT_EQ(m.flags, static_cast<unsigned long>(flags.nl())) << "row " << row << "\n"
                                                                   << history();
        EXPECT_EQ(m.length, length.nl()) << "row " << row << "\n" << history();
        EXPECT_EQ(m.handle, static_cast<unsigned long>(static_cast<long>(holder.nd())))
            << "holder of row " << row << "\n"
            << history();
        // A live cell or copy holds what the model says.
        if (m.at && !m.held.empty()) {
            EXPECT_EQ(0, std::memcmp(m.at, m.held.data(), m.held.size()))
                << "cell or copy of row " << row << "\n"
                << history();
        }
    }
}

void Sequence::held(long* cells, long* copies) const {
    for (auto& s : live_) {
        for (long k = s->extracted; k < s->added(); ++k)
            if (s->members[k].byRef)
                ++*(s->members[k].kind == Kind::Character ? copies : cells);
    }
}

void Sequence::check() {
    XhCounts c = xh::counts();
    std::string faults;
    for (int i = 0; i < c.faults; ++i)
        faults += xh::fault(i) + "\n";
    ASSERT_EQ(0, c.faults) << faults << history();
    EXPECT_EQ(errorsExpected_, c.errors) << "runtime errors: " << xh::lastError() << "\n"
                                         << history();
    errorsExpected_ = 0;
    long cells = 0, copies = 0;
    held(&cells, &copies);
    long host = static_cast<long>(live_.size());
    EXPECT_EQ(base_.containers + host + copies, c.containers) << "containers\n" << history();
    EXPECT_EQ(base_.memoryBlocks + cells, c.memoryBlocks) << "memory blocks\n" << history();
    EXPECT_EQ(base_.memoryLocks + cells, c.memoryLocks) << "memory locks\n" << history();
    EXPECT_EQ(base_.stringLocks + copies, c.stringLocks) << "string locks\n" << history();
    for (auto& s : live_)
        checkShadow(*s);
    xhClearFaults();
}

bool Sequence::play(long steps) {
    xhClearFaults();
    base_ = xh::counts();
    for (step_ = 1; step_ <= steps; ++step_) {
        unsigned long r = rng_.below(100);
        if (r < 9)
            stepInit();
        else if (r < 37)
            stepAdd(0);
        else if (r < 40)
            stepInvalidAdd();
        else if (r < 43)
            stepAccess();
        else if (r < 63)
            stepExtract(false);
        else if (r < 71)
            stepWrite();
        else if (r < 80)
            stepReaders();
        else if (r < 83)
            stepPointerArray();
        else if (r < 91)
            stepCallback(true);
        else if (r < 93)
            stepAdd(static_cast<int>(1 + rng_.below(3)));
        else if (r < 95)
            stepExtract(true);
        else if (r < 97)
            stepDrain();
        else if (r < 98)
            stepFailAnywhere();
        else if (r < 99)
            stepBadArguments();
        else
            stepElsewhere();
        check();
        ++stepsRun_;
        if (::testing::Test::HasFailure())
            return false;
    }
    note("drain all");
    while (!live_.empty()) {
        drain(*live_.back());
        live_.pop_back();
    }
    check();
    return !::testing::Test::HasFailure();
}

class Sequences : public csxtest::LibraryTest {};

TEST_F(Sequences, RandomSeedsKeepEveryInvariant) {
    Settings s = settings();
    long total = 0;
    size_t seedsRun = 0;
    bool held = true;
    for (unsigned long long seed : s.seeds) {
        std::printf("seed %llu\n", seed);
        std::fflush(stdout);
        SCOPED_TRACE("seed " + std::to_string(seed) + " (rerun with --seed=" +
                     std::to_string(seed) + " --steps=" + std::to_string(s.steps) + ")");
        Sequence sequence(seed);
        held = sequence.play(s.steps) && held;
        if (!held) {
            // Only what the model holds counts as left over: a leak still shows.
            long cells = 0, copies = 0;
            sequence.held(&cells, &copies);
            expectHeld(copies, cells, copies, cells);
        }
        total += sequence.stepsRun();
        ++seedsRun;
        if (!held)
            break;
    }
    std::printf("[figures] sequences: %zu seeds, %ld steps, %s\n", seedsRun, total,
                held ? "all invariants held" : "an invariant broke");
    std::printf("sequences: %ld members added (%ld by reference), %ld refused; %ld extracted, "
                "%ld refused; %ld images given (%ld short); %ld C writes; %ld injected "
                "failures, %ld met unplanned; %ld callbacks\n",
                tally.added, tally.byRef, tally.refusedAdds, tally.extracted, tally.refusedExtracts,
                tally.imagesGiven, tally.shortImages, tally.writes, tally.injected, tally.struck,
                tally.callbacks);
}

} // namespace
