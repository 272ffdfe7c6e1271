// Copies are the host's puts of a value, as assignment makes them.
#include "prg/containers.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "standin/xpphost.h"

namespace prg {

namespace {

unsigned long flagsOf(ContainerHandle h) {
    unsigned long t = 0;
    __conType(h, &t);
    return t;
}

} // namespace

ContainerHandle made(ContainerHandle h) {
    if (!h)
        throw std::bad_alloc();
    return h;
}

Val makeNil() {
    return Val(made(__conNew(0)));
}

char typeLetter(ContainerHandle h) {
    switch (flagsOf(h)) {
    case XPP_CHARACTER:
        return 'C';
    case XPP_NUMERIC:
        return 'N';
    case XPP_LOGICAL:
        return 'L';
    case XPP_DATE:
        return 'D';
    case XPP_ARRAY:
        return 'A';
    case XPP_BLOCK:
        return 'B';
    default:
        return 'U';
    }
}

bool isNumber(ContainerHandle h) {
    return flagsOf(h) == XPP_NUMERIC;
}

int decimalsOf(ContainerHandle h) {
    int decimals = -1;
    if (xhNumberFormat(h, &decimals, nullptr) != 0)
        return 0;
    if (decimals >= 0)
        return decimals;
    // The runtime's integers hold 32 bits, so C hands a whole number beyond
    // them (an unsigned 32-bit value, say) over as floating.
    double d = numberOf(h);
    bool wideWhole = d == std::floor(d) && std::fabs(d) > 2147483647.0 && std::fabs(d) < 9.007e15;
    return wideWhole ? 0 : DEFAULT_DECIMALS;
}

int digitsOf(ContainerHandle h) {
    int digits = 0;
    xhNumberFormat(h, nullptr, &digits);
    return digits > 0 ? digits : DEFAULT_DIGITS;
}

std::string bytesOf(ContainerHandle h) {
    char small[64];
    unsigned long n = 0;
    if (xhReadString(h, small, sizeof small, &n) != 0)
        return std::string();
    if (n <= sizeof small)
        return std::string(small, n);
    std::string s;
    // Another thread may grow the string between the two reads.
    while (n > s.size()) {
        s.resize(n);
        if (xhReadString(h, &s[0], n, &n) != 0)
            return std::string();
    }
    s.resize(n);
    return s;
}

bool numberIn(ContainerHandle h, double* d) {
    return __conGetND(h, d) == 0;
}

long dateOf(ContainerHandle h) {
    // The runtime interface reads no dates; the description is D"yyyymmdd".
    char text[32];
    xhDescribe(h, text, sizeof text);
    return std::strtol(text + 2, nullptr, 10);
}

Val makeNumber(double d, int decimals, int digits) {
    return Val(made(xhPutNumber(0, d, std::min(decimals, MAX_DECIMALS), digits)));
}

void putNumber(ContainerHandle dst, double d, int decimals) {
    made(xhPutNumber(dst, d, std::min(decimals, MAX_DECIMALS), 0));
}

Val makeText(const std::string& s) {
    return Val(made(__conPutCL(0, s.data(), s.size())));
}

Val makeLogical(bool b) {
    return Val(made(__conPutL(0, b ? 1 : 0)));
}

Val makeDate(long yyyymmdd) {
    return Val(made(xhPutDate(0, yyyymmdd)));
}

void assign(ContainerHandle dst, ContainerHandle src) {
    made(xhPutCopy(dst, src));
}

Val copyOf(ContainerHandle h) {
    return Val(made(xhPutCopy(0, h)));
}

unsigned long arrayLength(ContainerHandle array) {
    unsigned long n = 0;
    __conSizeA(array, &n, 0);
    return n;
}

Val element(ContainerHandle array, unsigned long i) {
    return Val(made(__conArrayGet(array, 0, i, 0)));
}

// The interpreter names only arrays and elements that exist: a refusal is
// the runtime out of memory (copying a long string, growing an array).
void setElement(ContainerHandle array, unsigned long i, ContainerHandle value) {
    if (__conArrayPut(array, value, i, 0) != 0)
        throw std::bad_alloc();
}

void resizeArray(ContainerHandle array, unsigned long length) {
    if (xhResizeArray(array, length) != 0)
        throw std::bad_alloc();
}

} // namespace prg
