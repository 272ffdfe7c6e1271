// The raw readers and the buffer functions, on images and stand-in memory,
// and the operations given no descriptor at all.
#include <string>
#include <vector>

#include "sequence.h"
#include "support/bytes.h"
#include "support/rules.h"

namespace sequences {

using csxtest::Arg;
using csxtest::le32;
using csxtest::low32;
using csxtest::val;

// BYTEOF, WORDOF, LOGICOF of some number: its 32 bits modulo 2^8 and 2^16,
// and whether any is set.
void Sequence::readNumber() {
    double d = 0;
    bool isReal = false;
    Value v = numberValue(&d, &isReal);
    note("BYTEOF/WORDOF/LOGICOF(" + v.text() + ")");
    unsigned long bits = low32(d);
    EXPECT_EQ(std::to_string(bits % 256), csxtest::run("BYTEOF", {val(v)}).text()) << history();
    EXPECT_EQ(std::to_string(bits % 65536), csxtest::run("WORDOF", {val(v)}).text()) << history();
    EXPECT_EQ(bits ? ".T." : ".F.", csxtest::run("LOGICOF", {val(v)}).text()) << history();
    Value yes = Value::logical(true);
    EXPECT_EQ("NIL", csxtest::run("LOGICOF", {val(yes)}).text());
}

// CSEXPOINTER and CSEXVALUE on the stored image: CSEXPOINTER is
// BIN2U(SUBSTR(image, pos, 4)), CSEXVALUE SUBSTR itself.
void Sequence::readImage(const Shadow& s) {
    Value image = Value::str(s.image);
    long len = static_cast<long>(s.image.size());
    long pos = rng_.range(1, len + 2);
    long start = rng_.range(-len - 2, len + 2);
    long count = rng_.range(-1, len + 2);
    bool hasCount = rng_.chance(80);
    note("CSEXPOINTER(image, " + std::to_string(pos) + "), CSEXVALUE(image, " +
         std::to_string(start) + ", " + (hasCount ? std::to_string(count) : "") + ")");
    Value p = Value::num(pos), st = Value::num(start), c = Value::num(count);
    std::string four = csxtest::run("SUBSTR", {val(image), val(p), csxtest::num(4)}).bytes();
    EXPECT_EQ(bin2u(four), csxtest::run("CSEXPOINTER", {val(image), val(p)}).text()) << history();
    std::vector<Arg> args = {val(image), val(st)};
    if (hasCount)
        args.push_back(val(c));
    Value cut = csxtest::run("CSEXVALUE", args);
    EXPECT_EQ(runtimeText("SUBSTR", {val(image), val(st), hasCount ? val(c) : csxtest::nil()}),
              cut.text())
        << history();
}

// STRINGOF and CSDEREFERENCE through the addresses of live cells and copies.
void Sequence::readThroughAddresses(const Shadow& s) {
    std::vector<const Member*> live;
    for (long k = s.extracted; k < s.added(); ++k) {
        if (s.members[k].byRef)
            live.push_back(&s.members[k]);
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

void Sequence::stepReaders() {
    int form = static_cast<int>(rng_.below(5));
    if (form == 0) {
        readNumber();
        return;
    }
    Shadow* s = pick();
    if (!s)
        return;
    if (form == 1)
        readImage(*s);
    else
        readThroughAddresses(*s);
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

} // namespace sequences
