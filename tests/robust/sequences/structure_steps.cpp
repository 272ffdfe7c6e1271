// CSINIT, CSSTRUCT, CSACCESS and CSEXTRACT on the live descriptors, and the
// C side writing through the addresses in their images.
#include <cstring>
#include <memory>

#include "sequence.h"
#include "support/bytes.h"
#include "support/rules.h"

namespace sequences {

using csxtest::Arg;
using csxtest::pass;
using csxtest::val;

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

// Calls CSSTRUCT and checks the result and what it left against the model.
bool Sequence::add(Shadow& s, const Value& value, bool byRef, const Value* nLength,
                   bool descByRef) {
    std::string before = value.text();
    std::vector<Arg> args = {pass(s.d, descByRef), pass(value, byRef)};
    if (nLength)
        args.push_back(val(*nLength));

    // The member the model expects.
    Member m{};
    bool valid = memberFor(value, byRef, nLength, &m);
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
// A value of kind 0 (numeric), 1 (logical) or 2 (character: empty, short,
// or longer than 255 bytes).
Value Sequence::memberValue(int kind) {
    double d = 0;
    bool isReal = false;
    if (kind == 0)
        return numberValue(&d, &isReal);
    if (kind == 1)
        return Value::logical(rng_.chance(50));
    return Value::str(rng_.bytes(rng_.chance(15)  ? 0
                                 : rng_.chance(3) ? 250 + rng_.below(20)
                                                  : rng_.below(12)));
}

// Now and then an nLength: a number (in range, negative, far past the
// string), a fraction, a string, NIL.
std::unique_ptr<Value> Sequence::lengthValue() {
    if (!rng_.chance(40))
        return nullptr;
    int form = static_cast<int>(rng_.below(4));
    if (form == 0)
        return std::make_unique<Value>(
            Value::num(rng_.chance(3) ? rng_.range(1000, 5000) : rng_.range(-3, 16)));
    if (form == 1)
        return std::make_unique<Value>(
            Value::real(static_cast<double>(rng_.range(-30, 160)) / 10.0));
    if (form == 2)
        return std::make_unique<Value>(Value::str("5"));
    return std::make_unique<Value>();
}

namespace {

// The failure to inject, only where the call is sure to reach it: the value
// cell of a scalar by reference, the read lock of a string, the image's
// write lock.
int injectedFailure(int inject, bool room, bool scalar, bool byRef) {
    if (!inject || !room)
        return 0;
    if (inject == 1 && scalar && byRef)
        return XH_FAIL_MOMALLOC;
    if (inject == 2 && !scalar)
        return XH_FAIL_RLOCKC;
    if (inject == 3)
        return XH_FAIL_WLOCKC;
    return 0;
}

} // namespace

void Sequence::stepAdd(int inject) {
    Shadow* s = pickPreferring(&Shadow::room);
    if (!s)
        return;
    int kind = static_cast<int>(rng_.below(3));
    bool byRef = rng_.chance(35);
    bool descByRef = rng_.chance(20);
    Value value = memberValue(kind);
    std::string what = value.text();
    std::unique_ptr<Value> nLength = lengthValue();
    if (nLength)
        what += ", " + nLength->text();

    bool scalar = kind != 2;
    int fail = injectedFailure(inject, s->room(), scalar, byRef);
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

void Sequence::stepInjectedAdd() {
    stepAdd(static_cast<int>(1 + rng_.below(3)));
}

// ---------------------------------------------------------------------------
// CSEXTRACT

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

} // namespace sequences
