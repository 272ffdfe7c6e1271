// Pointer arrays and addresses above 2^31 and high in memory, under hostile
// x87 states: every element visited once, in order, as under the default
// control word. A walk that stops advancing is ended by its block, which
// clears the array once it has seen more visits than there are elements.
#include <windows.h>

#include <cstring>
#include <memory>

#include "hostile.h"
#include "support/bytes.h"
#include "support/calls.h"
#include "support/library.h"
#include "support/runtime_test.h"

namespace {

using csxtest::Arg;
using csxtest::num;
using csxtest::PreparedCall;
using csxtest::real;
using csxtest::str;
using fputest::Check;

class Walks : public csxtest::LibraryTest {};

// Room after an array, left zero: a walk that skips elements reads zeros there.
const unsigned long SLACK = 65536;

// The memory a walk runs over, released at the end of the test.
struct Region {
    unsigned char* base = nullptr;
    explicit Region(unsigned char* b) : base(b) {}
    Region(const Region&) = delete;
    ~Region() {
        if (base)
            VirtualFree(base, 0, MEM_RELEASE);
    }
};

// The highest free memory, as MEM_TOP_DOWN hands it out.
unsigned char* topDown(unsigned long bytes) {
    return static_cast<unsigned char*>(VirtualAlloc(
        nullptr, bytes + SLACK, MEM_RESERVE | MEM_COMMIT | MEM_TOP_DOWN, PAGE_READWRITE));
}

// Memory above 2 GB, where the process has some (it links as large address
// aware); null otherwise.
unsigned char* above2GB(unsigned long bytes) {
    for (unsigned long base : {0xC0000000ul, 0xA0000000ul, 0x90000000ul, 0x80010000ul}) {
        void* p = VirtualAlloc(reinterpret_cast<void*>(base), bytes + SLACK,
                               MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (p)
            return static_cast<unsigned char*>(p);
    }
    return nullptr;
}

// The elements a block saw: all of them when few, else their count and a hash.
std::string seenText(const std::vector<unsigned long>& seen) {
    std::string text = "visits " + std::to_string(seen.size());
    unsigned long hash = 2166136261ul;
    for (unsigned long v : seen)
        hash = (hash ^ v) * 16777619ul;
    if (seen.size() > 8)
        return text + " hash " + std::to_string(hash);
    for (unsigned long v : seen)
        text += " " + std::to_string(v);
    return text;
}

// A block noting every element it sees; past count visits it clears the array.
struct Walk {
    Walk(unsigned char* array, size_t count)
        : block([this, array, count](XppParamList list) {
              seen.push_back(static_cast<unsigned long>(__parnl(list, 1)));
              if (seen.size() > count)
                  std::memset(array, 0, (count + 1) * 4);
              __ret(list);
          }) {}
    std::vector<unsigned long> seen;
    csxtest::Block block;
    std::unique_ptr<PreparedCall> call;
};

// CSEVALPTRARRAY over the elements, laid out afresh at array for each run.
Check walk(std::string name, unsigned char* array, std::vector<unsigned long> elements) {
    return {name, [array, elements] {
                std::vector<unsigned long> laid = elements;
                laid.push_back(0);
                std::memcpy(array, laid.data(), laid.size() * 4);
                auto w = std::make_shared<Walk>(array, elements.size());
                w->call = std::make_unique<PreparedCall>(
                    "CSEVALPTRARRAY",
                    std::vector<Arg>{str(csxtest::le32(csxtest::addressNumber(array))), num(1),
                                     csxtest::val(w->block.value)});
                return [w] {
                    std::string result = w->call->run().text();
                    return result + " " + seenText(w->seen);
                };
            }};
}

Check call(std::string name, const char* operation, std::vector<Arg> args) {
    return {name, [operation, args] {
                auto prepared = std::make_shared<PreparedCall>(operation, args);
                return [prepared] { return prepared->run().text(); };
            }};
}

// An address as a program may hold it: positive, a negative integer, a negative real.
std::vector<std::pair<std::string, Arg>> forms(unsigned long a) {
    return {{"positive", real(static_cast<double>(a))},
            {"negative integer", num(static_cast<long>(a))},
            {"negative real", real(static_cast<double>(a) - 4294967296.0)}};
}

const std::vector<unsigned long> few = {0x11, 0x22, 0x33};
const std::vector<unsigned long> highElements = {0x80000000ul, 0xFFFFFFFFul, 0xDEADBEEFul, 1};

// Elements of a long array: nonzero, many of them 2^31 or more.
std::vector<unsigned long> many(unsigned long count) {
    std::vector<unsigned long> all;
    for (unsigned long i = 1; i <= count; ++i)
        all.push_back((i * 0x9E3779B1ul) | 1);
    return all;
}

} // namespace

TEST_F(Walks, PointerArraysHighInMemoryUnderHostileStates) {
    const unsigned long count = static_cast<unsigned long>(csxtest::rounds(16384));
    Region top(topDown(count * 4 + 4));
    ASSERT_NE(nullptr, top.base);
    // Where the walk's address once lost its last bits to a 24-bit add.
    ASSERT_GE(csxtest::addressNumber(top.base), 0x04000000ul);
    Region high(above2GB(4096));

    std::vector<Check> checks = {
        walk("a short array at the top of memory", top.base, few),
        walk("elements of 2^31 and more at the top of memory", top.base, highElements),
        walk("a long array at the top of memory", top.base, many(count)),
    };
    if (high.base) {
        unsigned char* h = high.base;
        std::memcpy(h + 2048, "HIGH", 5);
        std::memcpy(h + 2056, csxtest::le32(csxtest::addressNumber(h + 2048)).data(), 4);
        unsigned long text = csxtest::addressNumber(h + 2048),
                      pointer = csxtest::addressNumber(h + 2056);
        checks.push_back(walk("a short array above 2 GB", h, few));
        checks.push_back(walk("elements of 2^31 and more above 2 GB", h, highElements));
        for (const auto& form : forms(text)) {
            checks.push_back(
                call("STRINGOF(" + form.first + " address)", "STRINGOF", {form.second}));
            checks.push_back(
                call("STRINGOF(" + form.first + " address, 3)", "STRINGOF", {form.second, num(3)}));
            checks.push_back(call("BYTEOF(" + form.first + " address)", "BYTEOF", {form.second}));
        }
        for (const auto& form : forms(pointer))
            checks.push_back(
                call("CSDEREFERENCE(" + form.first + " address)", "CSDEREFERENCE", {form.second}));
        checks.push_back(call("CSEXPOINTER of an address above 2 GB", "CSEXPOINTER",
                              {str(csxtest::le32(pointer)), num(1)}));
    } else {
        std::printf("no memory above 2 GB in this process: those checks left out\n");
    }
    EXPECT_EQ("", fputest::compareUnderHostileStates(checks));
}
