// The model the sequences are checked against: a shadow of each descriptor
// (what CSSTRUCT laid down for every member, what C wrote through the
// addresses since), and what CSEXTRACT and the trampolines must give back,
// stated from the rules rather than from the library's code.
#ifndef CSX_TESTS_ROBUST_SEQUENCES_MODEL_H
#define CSX_TESTS_ROBUST_SEQUENCES_MODEL_H

#include <string>
#include <vector>

#include "support/calls.h"
#include "support/codes.h"

namespace sequences {

using xh::Value;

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

// A 32-bit word as the signed integer C reads it as.
long asSigned(unsigned long word);

// What a runtime function gives for these arguments, as text; BIN2U of 4
// bytes (or fewer) as text.
std::string runtimeText(const char* name, const std::vector<csxtest::Arg>& args);
std::string bin2u(const std::string& bytes);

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

// The member CSSTRUCT builds from value, without its holder and address,
// which only the call makes; false when it builds none (a value of no member
// kind, or a string by value that lays down no bytes).
bool memberFor(const Value& value, bool byRef, const Value* nLength, Member* m);

// What the next CSEXTRACT gives with this image.
Expected expectExtract(const Shadow& s, const std::string& image);

// Whether the image would send the next CSEXTRACT to a wild address.
bool dangerous(const Shadow& s, const std::string& image);

// ---------------------------------------------------------------------------
// Callbacks.

extern const char CALLBACK_NAME[];
// Names as the runtime finds functions: letter case aside.
bool sameName(const std::string& a, const std::string& b);

// One trampoline call as drawn: the code (csxtest::signatures[index]), the C
// arguments (for a string argument the string in text, or none), and how the
// function answers.
struct TrampolineCall {
    int index;
    long code;
    std::vector<unsigned long> slots;
    std::string text;
    bool textGiven;
    int reply; // 0: replyInt, 1: replyReal, 2: .T., 3: NIL
    int nested;
    long replyInt;
    double replyReal;
};

// The numbers the function receives, the string (code 200), and the result
// C gets back when the function was found or not.
std::vector<double> expectedArguments(const TrampolineCall& call);
std::string expectedText(const TrampolineCall& call);
unsigned long expectedResult(const TrampolineCall& call, bool found);

} // namespace sequences

#endif
