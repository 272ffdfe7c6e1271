// Structure descriptors as the tests make and read them: CSINIT and CSSTRUCT
// called by name, the descriptor's parts read back, and descriptors built by
// hand.
#ifndef CSX_TESTS_SUPPORT_STRUCTS_H
#define CSX_TESTS_SUPPORT_STRUCTS_H

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support/calls.h"
#include "support/library.h"

namespace csxtest {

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
struct RowNumbers {
    long flags;
    long length;
    long holder;
};
xh::Value handMadeDescriptor(const std::string& image, long counter,
                             const std::vector<RowNumbers>& rows);

// The marker bits on member flags.
const long CELL_MARKER = 0x40000000;
const long COPY_MARKER = 0x20000000;

using StructsTest = LibraryTest;

} // namespace csxtest

#endif
