// What the structure tests share: calls by name into csx.dll with arguments
// by value or by reference, and the descriptor's parts read back.
#ifndef CSX_TESTS_STRUCTS_STRUCTS_TEST_H
#define CSX_TESTS_STRUCTS_STRUCTS_TEST_H

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support/runtime_test.h"

namespace structtest {

// One argument of a call: a value, or a variable passed by reference.
struct Arg {
    const xh::Value* value;
    bool byRef;
};
inline Arg val(const xh::Value& v) {
    return {&v, false};
}
inline Arg ref(const xh::Value& v) {
    return {&v, true};
}

// Calls an operation of csx.dll by name; checks it handed back one result.
xh::Value run(const char* name, const std::vector<Arg>& args);

// CSINIT(members).
xh::Value init(long members);

// CSSTRUCT with these arguments: true for .T., false for .F.; any other
// result fails the test.
bool add(std::initializer_list<Arg> args);

// CSSTRUCT(descriptor, args[0] [, args[1]]), all by value.
bool addValues(const xh::Value& descriptor, const std::vector<xh::Value>& args);

// The binary image as header element 1 holds it, its row counter, and member
// row k's elements (the holder as the floating numeric it is stored as).
std::string image(const xh::Value& descriptor);
long counter(const xh::Value& descriptor);
struct Row {
    long flags;
    long length;
    double holder;
};
Row row(const xh::Value& descriptor, int k);

// Bytes as "05 00 00 00".
std::string hex(const std::string& bytes);

// The 32-bit value at offset in bytes, least significant byte first, and the
// address it stands for.
unsigned long word(const std::string& bytes, size_t offset);
char* pointer(const std::string& bytes, size_t offset);

// The holder read back as the library reads it: a handle taken as signed.
unsigned long holderHandle(double holder);

// Move-only values gathered into a vector.
template <typename... Values> std::vector<xh::Value> values(Values&&... items) {
    std::vector<xh::Value> all;
    (all.push_back(std::forward<Values>(items)), ...);
    return all;
}

// A descriptor built by hand: the header {image, counter, 0} and member rows
// of three numbers each.
struct Numbers {
    long flags;
    long length;
    long holder;
};
xh::Value handMade(const std::string& image, long counter, const std::vector<Numbers>& rows);

// The marker bits on member flags.
const long CELL_MARKER = 0x40000000;
const long COPY_MARKER = 0x20000000;

using StructsTest = csxtest::LibraryTest;

} // namespace structtest

#endif
