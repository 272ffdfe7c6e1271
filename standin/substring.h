// The one rule of SubStr() positions, which the stand-in's SUBSTR
// (standin/functions.cpp) and the interpreter's SubStr() (prg/builtins.cpp)
// both follow. Each reads and checks its own arguments (the runtime records
// a runtime error, the interpreter refuses at the program's line); the
// positions are this. Xbase++ documents no edge case, so they are Clipper's:
// positions count from 1, a start of 0 is 1, a negative start counts from the
// end and before the first character is 1, a start past the end gives
// nothing; a count of 0 or less takes nothing, one past the end the rest, and
// no count the rest.
#ifndef CSX_STANDIN_SUBSTRING_H
#define CSX_STANDIN_SUBSTRING_H

#include <cstddef>

namespace xh {

// The characters taken: count of them from the 0-based first.
struct Span {
    std::size_t first;
    std::size_t count;
};

inline Span substringSpan(std::size_t length, long long start, bool hasCount, long long count) {
    long long size = static_cast<long long>(length);
    if (start == 0)
        start = 1;
    if (start < 0)
        start = size + start + 1 < 1 ? 1 : size + start + 1;
    if (start > size || (hasCount && count <= 0))
        return {0, 0};
    long long rest = size - start + 1;
    long long taken = hasCount && count < rest ? count : rest;
    return {static_cast<std::size_t>(start - 1), static_cast<std::size_t>(taken)};
}

} // namespace xh

#endif
