// Copies go through one one-element array: put into it, get out of it into
// the target. That is the one runtime path that assigns any type in place.
#include "prg/containers.h"

#include <cmath>
#include <new>

#include "standin/xpphost.h"

namespace prg {

namespace {

ContainerHandle scratch = 0;

ContainerHandle scratchArray() {
    if (!scratch)
        scratch = made(__conNewArray(1, 1ul));
    return scratch;
}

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

// The runtime tells the two numerics apart only in how it describes them.
// Its integers hold 32 bits, so a whole number beyond them (an unsigned
// 32-bit value, say) is floating there but still counts as an integer.
bool isReal(ContainerHandle h) {
    if (!isNumber(h))
        return false;
    char text[64];
    xhDescribe(h, text, sizeof text);
    bool digits = true;
    for (const char* p = text; *p; ++p)
        digits = digits && (*p == '-' || (*p >= '0' && *p <= '9'));
    if (digits)
        return false;
    double d = numberOf(h);
    return !(d == std::floor(d) && std::fabs(d) > 2147483647.0 && std::fabs(d) < 9.007e15);
}

long dateOf(ContainerHandle h) {
    // The runtime interface reads no dates; the description is D"yyyymmdd".
    char text[32];
    xhDescribe(h, text, sizeof text);
    return std::strtol(text + 2, nullptr, 10);
}

Val makeNumber(double d, bool real) {
    if (!real && d == std::floor(d) && d >= -2147483648.0 && d <= 2147483647.0)
        return Val(made(__conPutNL(0, static_cast<long>(d))));
    return Val(made(__conPutND(0, d)));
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
    ContainerHandle a = scratchArray();
    setElement(a, 1, src);
    made(__conArrayGet(a, dst, 1, 0));
    Val nil = makeNil();
    __conArrayPut(a, nil.handle(), 1, 0);
}

Val copyOf(ContainerHandle h) {
    Val v = makeNil();
    assign(v.handle(), h);
    return v;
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

void releaseScratch() {
    if (scratch)
        __conRelease(scratch);
    scratch = 0;
}

} // namespace prg
