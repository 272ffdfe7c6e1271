// Numbers a program may have edited, checked before they are used as a
// length or a handle. The check works on the number's bits with integer
// instructions alone, so no control word or exception mask matters.
#ifndef CSX_VALUES_WHOLE_H
#define CSX_VALUES_WHOLE_H

namespace csx {

// True when value is a whole number from least to most (both within
// -2^52 to 2^52), which goes to whole; false for a fraction, a number out of
// range, an infinity or not-a-number. -0 is 0.
bool wholeNumberIn(const double* value, long long least, long long most, long long* whole);

} // namespace csx

#endif
