// The baselines of the operations other than CSSTRUCT and CSEXTRACT (those
// are in lean.cpp) and of the trampolines: the runtime calls each makes, with
// the same arguments and in the same order, and the same result handed back,
// but none of the library's decisions: each knows the shape of its arguments
// in advance. The benchmark checks that each makes exactly the calls of its
// operation. Each is a template on P, which only places the same code
// elsewhere (BENCH_PLACE): the placement effect.
#include <cstring>
#include <utility>

#include "bench/bench.h"

namespace bench {

// The declaration in bench.h gives this constant external linkage; without it a const at namespace
// scope would be private to this file.
const char* const CALLBACK_NAME = "BENCHCALLBACK";

// Ignores its parameters and hands back a constant, so the time measured lies in the call and not
// in the function's own work.
void __cdecl callbackFunction(XppParamList list, void*) {
    __retnl(list, 1);
}

namespace {

// Goes through long long so that signed and unsigned forms of the same 32 bits agree: -1 and
// 4294967295 both give 0xFFFFFFFF. Converting a negative double straight to an unsigned type is
// undefined.
unsigned long toRaw(double value) {
    return static_cast<unsigned long>(static_cast<long long>(value));
}

const char TEXT[] = "abcdefgh";

} // namespace

// Relies on the order of the enum, in which the three by-reference kinds come last: CHARACTER (2)
// is false, LOGICAL_REF (4) is true.
bool byReference(Kind kind) {
    return kind >= NUMERIC_REF;
}

const char* kindName(Kind kind) {
    // Indexed by the enum's value, so the names must keep its order, and KINDS itself is not a
    // valid argument.
    static const char* const names[KINDS] = {
        "numeric", "logical", "character", "numeric by ref", "logical by ref", "character by ref",
    };
    return names[kind];
}

// A kind by reference gets the same value as its kind by value. The 0 passed as the first argument
// asks for a new container, which the caller has to release.
ContainerHandle memberValue(Kind kind) {
    switch (kind) {
    case NUMERIC:
    case NUMERIC_REF:
        return __conPutNL(0, 7);
    case LOGICAL:
    case LOGICAL_REF:
        return __conPutL(0, 1);
    default:
        return __conPutCL(0, TEXT, sizeof TEXT - 1);
    }
}

namespace {

// A runtime function called with count handles; its value or 0.
ContainerHandle callRuntime(const char* name, int count, ContainerHandle a, ContainerHandle b = 0,
                            ContainerHandle c = 0) {
    // The result container must exist before the call, which fills it; it passes to the caller,
    // who releases it. All three handles are always passed, and count says how many of them are
    // arguments.
    ContainerHandle result = __conNew(0);
    __conCall(result, name, count, a, b, c);
    return result;
}

// BIN2U of four bytes at address, the bytes released.
ContainerHandle wordAt(unsigned long address) {
    // The address must point at four readable bytes. BIN2U takes them as an unsigned number,
    // lowest byte first: 01 02 00 00 gives 513.
    ContainerHandle bytes = __conPutCL(0, reinterpret_cast<const char*>(address), 4);
    ContainerHandle value = callRuntime("BIN2U", 1, bytes);
    __conRelease(bytes);
    return value;
}

// SUBSTR(buffer, position, 4), then BIN2U of it.
ContainerHandle pointerIn(ContainerHandle buffer, ContainerHandle position) {
    // SUBSTR counts from 1, so position 5 takes bytes 5 to 8. The buffer and position stay the
    // caller's; the temporaries made here are released as soon as they have been used.
    ContainerHandle width = __conPutNL(0, 4);
    ContainerHandle bytes = callRuntime("SUBSTR", 3, buffer, position, width);
    __conRelease(width);
    ContainerHandle value = callRuntime("BIN2U", 1, bytes);
    __conRelease(bytes);
    return value;
}

double numberIn(ContainerHandle h) {
    // Starts at 0, so a read that stores nothing yields 0.
    double value = 0;
    __conGetND(h, &value);
    return value;
}

// Every P must remain a function of its own for its placement to count: noinline keeps the body
// out of its callers, and no_icf keeps equal bodies from being merged into one.
template <size_t P>
__attribute__((noinline, no_icf)) void __cdecl accessBaseline(XppParamList list) {
    BENCH_PLACE(P);
    int isRef = 0;
    ContainerHandle descriptor = __conParam(list, 1, &isRef);
    // The answer is not used; the call stands here because the operation makes it too, and the two
    // must match call for call.
    __partype(list, 1);
    // Fetches element [1][1] of the descriptor into a new container; the last 0 ends the list of
    // indices.
    ContainerHandle image = __conArrayGet(descriptor, 0, 1, 1, 0);
    __conRelease(descriptor);
    __conReturn(list, image);
    __conRelease(image);
}

// STRINGOF(nAddress, nLength).
template <size_t P>
__attribute__((noinline, no_icf)) void __cdecl stringofBaseline(XppParamList list) {
    BENCH_PLACE(P);
    __partype(list, 1);
    unsigned long address = toRaw(__parnd(list, 1));
    __partype(list, 2);
    unsigned long length = toRaw(__parnd(list, 2));
    // The length is given explicitly, so zero bytes inside the range are kept.
    ContainerHandle text = __conPutCL(0, reinterpret_cast<const char*>(address), length);
    __conReturn(list, text);
    __conRelease(text);
}

template <size_t P>
__attribute__((noinline, no_icf)) void __cdecl byteofBaseline(XppParamList list) {
    BENCH_PLACE(P);
    __partype(list, 1);
    // Only the lowest byte is kept: 513 gives 1 and -1 gives 255. The number goes back directly,
    // with no container made.
    __retnl(list, static_cast<long>(toRaw(__parnd(list, 1)) & 0xFFul));
}

template <size_t P>
__attribute__((noinline, no_icf)) void __cdecl expointerBaseline(XppParamList list) {
    BENCH_PLACE(P);
    ContainerHandle buffer = __conParam(list, 1, nullptr);
    ContainerHandle position = __conParam(list, 2, nullptr);
    // Both parameters must stay held until the pointer has been read, and are released before it
    // is returned.
    ContainerHandle pointer = pointerIn(buffer, position);
    __conRelease(buffer);
    __conRelease(position);
    __conReturn(list, pointer);
    __conRelease(pointer);
}

template <size_t P>
__attribute__((noinline, no_icf)) void __cdecl dereferenceBaseline(XppParamList list) {
    BENCH_PLACE(P);
    __partype(list, 1);
    // The parameter is itself the address; the four bytes found there are the result.
    ContainerHandle value = wordAt(toRaw(__parnd(list, 1)));
    __conReturn(list, value);
    __conRelease(value);
}

// CSEVALPTRARRAY(cBuffer, nPosition, bBlock) over an array of nonzero elements.
template <size_t P>
__attribute__((noinline, no_icf)) void __cdecl evalPtrArrayBaseline(XppParamList list) {
    BENCH_PLACE(P);
    ContainerHandle buffer = __conParam(list, 1, nullptr);
    ContainerHandle position = __conParam(list, 2, nullptr);
    ContainerHandle block = __conParam(list, 3, nullptr);
    ContainerHandle first = pointerIn(buffer, position);
    // The buffer holds the array's address, not its elements. A double represents every 32-bit
    // address exactly, so stepping it by 4 loses nothing.
    double at = numberIn(first);
    __conRelease(first);
    long count = 0;
    // A zero element ends the array and is neither evaluated nor counted: for 5, 9, 0 the block
    // runs twice, three words are read and 2 is returned.
    for (;; at += 4) {
        ContainerHandle element = wordAt(toRaw(at));
        if (numberIn(element) == 0) {
            __conRelease(element);
            break;
        }
        ++count;
        // The block's value is of no interest, but its container still has to be released on each
        // pass.
        ContainerHandle ignored = callRuntime("EVAL", 2, block, element);
        __conRelease(element);
        __conRelease(ignored);
    }
    __conRelease(buffer);
    __conRelease(position);
    __conRelease(block);
    __retnl(list, count);
}

template <size_t P>
__attribute__((noinline, no_icf)) unsigned long __stdcall ulong1Direct(unsigned long a) {
    BENCH_PLACE(P);
    double place = 0;
    ContainerHandle result = __conNew(0);
    // Passed as a double because an unsigned value such as 3000000000 does not fit the signed long
    // that __conPutNL takes.
    ContainerHandle h1 = __conPutND(0, static_cast<double>(a));
    // The result is read only when the call answers 0; otherwise place keeps its 0, which is then
    // returned. Both containers are released either way.
    if (__conCall(result, CALLBACK_NAME, 1, h1) == 0)
        __conGetND(result, &place);
    __conRelease(result);
    __conRelease(h1);
    return toRaw(place);
}

template <size_t P>
__attribute__((noinline, no_icf)) unsigned long __stdcall ulong10Direct(
    unsigned long a, unsigned long b, unsigned long c, unsigned long d, unsigned long e,
    unsigned long f, unsigned long g, unsigned long h, unsigned long i, unsigned long j) {
    BENCH_PLACE(P);
    double place = 0;
    ContainerHandle result = __conNew(0);
    // A braced list is evaluated from left to right, so the ten containers are made in the order a
    // to j. As arguments written inside the call their order would not be fixed.
    const ContainerHandle args[10] = {
        __conPutND(0, a), __conPutND(0, b), __conPutND(0, c), __conPutND(0, d), __conPutND(0, e),
        __conPutND(0, f), __conPutND(0, g), __conPutND(0, h), __conPutND(0, i), __conPutND(0, j),
    };
    if (__conCall(result, CALLBACK_NAME, 10, args[0], args[1], args[2], args[3], args[4], args[5],
                  args[6], args[7], args[8], args[9]) == 0)
        __conGetND(result, &place);
    __conRelease(result);
    for (ContainerHandle arg : args)
        __conRelease(arg);
    return toRaw(place);
}

template <size_t P>
__attribute__((noinline, no_icf)) short __stdcall short3Direct(short a, short b, const char* text) {
    BENCH_PLACE(P);
    long place = 0;
    ContainerHandle result = __conNew(0);
    ContainerHandle h1 = __conPutNL(0, a);
    ContainerHandle h2 = __conPutNL(0, b);
    // No length is passed here, so text must end with a zero byte.
    ContainerHandle h3 = __conPutC(0, text);
    if (__conCall(result, CALLBACK_NAME, 3, h1, h2, h3) == 0)
        __conGetNL(result, &place);
    __conRelease(result);
    __conRelease(h1);
    __conRelease(h2);
    __conRelease(h3);
    return static_cast<short>(place);
}

} // namespace

namespace {

// Entry p of each array is the copy built with P = p, so the same index means the same padding in
// all three.
template <size_t... P> Directs directsOf(std::index_sequence<P...>) {
    return {{ulong1Direct<P>...}, {ulong10Direct<P>...}, {short3Direct<P>...}};
}

} // namespace

// Each baseline at every placement.
#define BENCH_BASELINES(NAME, FUNCTION)                                                            \
    namespace {                                                                                    \
    template <size_t... P> Baseline NAME##Of(std::index_sequence<P...>) {                          \
        return {{FUNCTION<P>...}};                                                                 \
    }                                                                                              \
    }                                                                                              \
    Baseline NAME() {                                                                              \
        return NAME##Of(std::make_index_sequence<PLACEMENTS>());                                   \
    }

// Each use defines a public function returning a filled table: accessBaselines().placed[3] is
// accessBaseline<3>.
BENCH_BASELINES(accessBaselines, accessBaseline)
BENCH_BASELINES(stringofBaselines, stringofBaseline)
BENCH_BASELINES(byteofBaselines, byteofBaseline)
BENCH_BASELINES(expointerBaselines, expointerBaseline)
BENCH_BASELINES(dereferenceBaselines, dereferenceBaseline)
BENCH_BASELINES(evalPtrArrayBaselines, evalPtrArrayBaseline)

Directs directs() {
    return directsOf(std::make_index_sequence<PLACEMENTS>());
}

// The empty asm statements keep the compiler from folding the calls away.
__attribute__((noinline)) unsigned long __stdcall ulong1Plain(unsigned long a) {
    __asm__ volatile("" : "+r"(a));
    return a + 1;
}

__attribute__((noinline)) unsigned long __stdcall ulong10Plain(unsigned long a, unsigned long b,
                                                               unsigned long c, unsigned long d,
                                                               unsigned long e, unsigned long f,
                                                               unsigned long g, unsigned long h,
                                                               unsigned long i, unsigned long j) {
    __asm__ volatile("" : "+r"(a));
    // Hiding a alone is enough, since the sum depends on it. Unsigned addition wraps on overflow.
    return a + b + c + d + e + f + g + h + i + j;
}

__attribute__((noinline)) short __stdcall short3Plain(short a, short b, const char* text) {
    __asm__ volatile("" : "+r"(a));
    // Reads the first character, so text must not be null. The sum is made as an int and then cut
    // to a short: 1, 2 and "a" give 100.
    return static_cast<short>(a + b + text[0]);
}

} // namespace bench
