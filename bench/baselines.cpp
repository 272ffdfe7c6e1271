// The baselines: for each operation, the runtime calls it makes, with the
// same arguments and in the same order, and the same result handed back, but
// none of the checks and decisions of the library: each knows the member
// kind and the shape of its arguments in advance. The benchmark checks that
// each makes exactly the calls of its operation.
#include <cstring>

#include "bench/bench.h"

namespace bench {

namespace {

// Element [row][element] as a 32-bit integer, its handle released.
long number(ContainerHandle descriptor, unsigned long row, int element) {
    ContainerHandle h = __conArrayGet(descriptor, 0, row, element, 0);
    long n = 0;
    __conGetNL(h, &n);
    __conRelease(h);
    return n;
}

void put(ContainerHandle descriptor, unsigned long row, int element, ContainerHandle value) {
    __conArrayPut(descriptor, value, row, element, 0);
    __conRelease(value);
}

unsigned long toRaw(double value) {
    return static_cast<unsigned long>(static_cast<long long>(value));
}

const char TEXT[] = "abcdefgh";

} // namespace

bool byReference(Kind kind) {
    return kind >= NUMERIC_REF;
}

const char* kindName(Kind kind) {
    static const char* const names[KINDS] = {
        "numeric", "logical", "character", "numeric by ref", "logical by ref", "character by ref",
    };
    return names[kind];
}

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

// CSSTRUCT(aDescriptor, xValue) without nLength, for a member of kind K.
template <Kind K> void __cdecl structCalls(XppParamList list) {
    constexpr bool ref = K >= NUMERIC_REF;
    constexpr bool text = K == CHARACTER || K == CHARACTER_REF;
    int isRef = 0;
    ContainerHandle descriptor = __conParam(list, 1, &isRef);
    __partype(list, 1);
    __conParam(list, 3, nullptr);
    ContainerHandle value = __conParam(list, 2, &isRef);
    unsigned long flags = 0;
    __conType(value, &flags);
    ContainerHandle image = __conArrayGet(descriptor, 0, 1, 1, 0);
    unsigned long rows = 0;
    __conSizeA(descriptor, &rows, 0);
    long row = number(descriptor, 1, 2) + 1;
    unsigned long next = static_cast<unsigned long>(row);
    unsigned long elements = 0;
    __conSizeA(descriptor, &elements, next, 0);
    number(descriptor, next, 1);

    long word = 0;
    int logical = 0;
    char* bytes = nullptr;
    unsigned long size = 0;
    unsigned long holder = 0;
    ContainerHandle copy = 0;
    if constexpr (text) {
        __conRLockC(value, &bytes, &size);
    } else if constexpr (K == NUMERIC || K == NUMERIC_REF) {
        __conGetNL(value, &word);
    } else {
        __conGetL(value, &logical);
        word = logical;
    }
    const char* member = text ? bytes : reinterpret_cast<const char*>(&word);
    unsigned long length = text ? size : 4;
    unsigned long address = 0;
    if constexpr (ref && text) {
        copy = __conPutCL(0, bytes, size);
        char* at = nullptr;
        unsigned long copyLength = 0;
        __conWLockC(copy, &at, &copyLength);
        address = reinterpret_cast<unsigned long>(at);
        holder = copy;
        flags |= 0x20000000ul;
    } else if constexpr (ref) {
        MomHandle cell = __momAlloc(4);
        void* at = __momLock(cell);
        std::memcpy(at, &word, 4);
        address = reinterpret_cast<unsigned long>(at);
        holder = cell;
        flags |= 0x40000000ul;
    }
    if constexpr (ref) {
        member = reinterpret_cast<const char*>(&address);
        length = 4;
    }

    unsigned long end = 0;
    __conSizeC(image, &end);
    __conResizeC(image, end + length);
    char* at = nullptr;
    unsigned long imageLength = 0;
    __conWLockC(image, &at, &imageLength);
    std::memcpy(at + end, member, length);
    __conUnlockC(image);
    __conArrayPut(descriptor, image, 1, 1, 0);
    put(descriptor, 1, 2, __conPutNL(0, row));
    put(descriptor, static_cast<unsigned long>(row), 1, __conPutNL(0, static_cast<long>(flags)));
    put(descriptor, static_cast<unsigned long>(row), 2, __conPutNL(0, static_cast<long>(length)));
    put(descriptor, static_cast<unsigned long>(row), 3,
        __conPutND(0, static_cast<double>(static_cast<long>(holder))));
    if constexpr (text)
        __conUnlockC(value);
    __conRelease(image);
    if constexpr (!ref)
        __conRelease(value);
    __conRelease(descriptor);
    __retl(list, 1);
}

// CSEXTRACT(aDescriptor) of a full descriptor whose next member is of kind K.
template <Kind K> void __cdecl extractCalls(XppParamList list) {
    int isRef = 0;
    ContainerHandle descriptor = __conParam(list, 1, &isRef);
    __partype(list, 1);
    __partype(list, 0);
    ContainerHandle image = __conArrayGet(descriptor, 0, 1, 1, 0);
    char* bytes = nullptr;
    unsigned long imageLength = 0;
    __conRLockC(image, &bytes, &imageLength);
    unsigned long rows = 0;
    __conSizeA(descriptor, &rows, 0);
    long counter = number(descriptor, 1, 2);
    number(descriptor, rows, 1);
    unsigned long row = rows - static_cast<unsigned long>(counter) + 2;
    number(descriptor, row, 1);
    long length = number(descriptor, row, 2);
    ContainerHandle h = __conArrayGet(descriptor, 0, row, 3, 0);
    double holder = 0;
    __conGetND(h, &holder);
    __conRelease(h);
    long offset = 0;
    for (unsigned long earlier = 2; earlier < row; ++earlier)
        offset += number(descriptor, earlier, 2);
    put(descriptor, 1, 2, __conPutNL(0, counter - 1));

    const char* at = bytes + offset;
    long word = 0;
    std::memcpy(&word, at, 4);
    MomHandle cell = static_cast<MomHandle>(static_cast<long>(holder));
    if constexpr (K == NUMERIC_REF || K == LOGICAL_REF) {
        std::memcpy(&word, reinterpret_cast<const char*>(static_cast<unsigned long>(word)), 4);
        __momUnlock(cell);
        __momFree(cell);
    }
    ContainerHandle result = 0;
    if constexpr (K == LOGICAL || K == LOGICAL_REF) {
        result = __conPutL(0, word);
    } else if constexpr (K == NUMERIC || K == NUMERIC_REF) {
        result = __conPutNL(0, word);
    } else if constexpr (K == CHARACTER_REF) {
        __conUnlockC(cell);
        char* copied = nullptr;
        unsigned long copyLength = 0;
        __conRLockC(cell, &copied, &copyLength);
        result = __conPutCL(0, copied, copyLength);
        __conUnlockC(cell);
        __conRelease(cell);
    } else {
        result = __conPutCL(0, at, static_cast<unsigned long>(length));
    }
    __conUnlockC(image);
    __conRelease(image);
    __conRelease(descriptor);
    __conReturn(list, result);
    __conRelease(result);
}

template <template <Kind> class Table> XhOperation pick(Kind kind) {
    static const XhOperation all[KINDS] = {Table<NUMERIC>::op,     Table<LOGICAL>::op,
                                           Table<CHARACTER>::op,   Table<NUMERIC_REF>::op,
                                           Table<LOGICAL_REF>::op, Table<CHARACTER_REF>::op};
    return all[kind];
}
template <Kind K> struct StructTable { static constexpr XhOperation op = structCalls<K>; };
template <Kind K> struct ExtractTable { static constexpr XhOperation op = extractCalls<K>; };

// A runtime function called with count handles; its value or 0.
ContainerHandle callRuntime(const char* name, int count, ContainerHandle a, ContainerHandle b = 0,
                            ContainerHandle c = 0) {
    ContainerHandle result = __conNew(0);
    __conCall(result, name, count, a, b, c);
    return result;
}

// BIN2U of four bytes at address, the bytes released.
ContainerHandle wordAt(unsigned long address) {
    ContainerHandle bytes = __conPutCL(0, reinterpret_cast<const char*>(address), 4);
    ContainerHandle value = callRuntime("BIN2U", 1, bytes);
    __conRelease(bytes);
    return value;
}

// SUBSTR(buffer, position, 4), then BIN2U of it.
ContainerHandle pointerIn(ContainerHandle buffer, ContainerHandle position) {
    ContainerHandle width = __conPutNL(0, 4);
    ContainerHandle bytes = callRuntime("SUBSTR", 3, buffer, position, width);
    __conRelease(width);
    ContainerHandle value = callRuntime("BIN2U", 1, bytes);
    __conRelease(bytes);
    return value;
}

double numberIn(ContainerHandle h) {
    double value = 0;
    __conGetND(h, &value);
    return value;
}

} // namespace

XhOperation structBaseline(Kind kind) {
    return pick<StructTable>(kind);
}

XhOperation extractBaseline(Kind kind) {
    return pick<ExtractTable>(kind);
}

void __cdecl accessBaseline(XppParamList list) {
    int isRef = 0;
    ContainerHandle descriptor = __conParam(list, 1, &isRef);
    __partype(list, 1);
    ContainerHandle image = __conArrayGet(descriptor, 0, 1, 1, 0);
    __conRelease(descriptor);
    __conReturn(list, image);
    __conRelease(image);
}

// STRINGOF(nAddress, nLength).
void __cdecl stringofBaseline(XppParamList list) {
    __partype(list, 1);
    unsigned long address = toRaw(__parnd(list, 1));
    __partype(list, 2);
    unsigned long length = toRaw(__parnd(list, 2));
    ContainerHandle text = __conPutCL(0, reinterpret_cast<const char*>(address), length);
    __conReturn(list, text);
    __conRelease(text);
}

void __cdecl byteofBaseline(XppParamList list) {
    __partype(list, 1);
    __retnl(list, static_cast<long>(toRaw(__parnd(list, 1)) & 0xFFul));
}

void __cdecl expointerBaseline(XppParamList list) {
    ContainerHandle buffer = __conParam(list, 1, nullptr);
    ContainerHandle position = __conParam(list, 2, nullptr);
    ContainerHandle pointer = pointerIn(buffer, position);
    __conRelease(buffer);
    __conRelease(position);
    __conReturn(list, pointer);
    __conRelease(pointer);
}

void __cdecl dereferenceBaseline(XppParamList list) {
    __partype(list, 1);
    ContainerHandle value = wordAt(toRaw(__parnd(list, 1)));
    __conReturn(list, value);
    __conRelease(value);
}

// CSEVALPTRARRAY(cBuffer, nPosition, bBlock) over an array of nonzero elements.
void __cdecl evalPtrArrayBaseline(XppParamList list) {
    ContainerHandle buffer = __conParam(list, 1, nullptr);
    ContainerHandle position = __conParam(list, 2, nullptr);
    ContainerHandle block = __conParam(list, 3, nullptr);
    ContainerHandle first = pointerIn(buffer, position);
    double at = numberIn(first);
    __conRelease(first);
    long count = 0;
    for (;; at += 4) {
        ContainerHandle element = wordAt(toRaw(at));
        if (numberIn(element) == 0) {
            __conRelease(element);
            break;
        }
        ++count;
        ContainerHandle ignored = callRuntime("EVAL", 2, block, element);
        __conRelease(element);
        __conRelease(ignored);
    }
    __conRelease(buffer);
    __conRelease(position);
    __conRelease(block);
    __retnl(list, count);
}

const char* const CALLBACK_NAME = "BENCHCALLBACK";

void __cdecl callbackFunction(XppParamList list, void*) {
    __retnl(list, 1);
}

unsigned long __stdcall ulong1Direct(unsigned long a) {
    double place = 0;
    ContainerHandle result = __conNew(0);
    ContainerHandle h1 = __conPutND(0, static_cast<double>(a));
    if (__conCall(result, CALLBACK_NAME, 1, h1) == 0)
        __conGetND(result, &place);
    __conRelease(result);
    __conRelease(h1);
    return toRaw(place);
}

unsigned long __stdcall ulong10Direct(unsigned long a, unsigned long b, unsigned long c,
                                      unsigned long d, unsigned long e, unsigned long f,
                                      unsigned long g, unsigned long h, unsigned long i,
                                      unsigned long j) {
    double place = 0;
    ContainerHandle result = __conNew(0);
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

short __stdcall short3Direct(short a, short b, const char* text) {
    long place = 0;
    ContainerHandle result = __conNew(0);
    ContainerHandle h1 = __conPutNL(0, a);
    ContainerHandle h2 = __conPutNL(0, b);
    ContainerHandle h3 = __conPutC(0, text);
    if (__conCall(result, CALLBACK_NAME, 3, h1, h2, h3) == 0)
        __conGetNL(result, &place);
    __conRelease(result);
    __conRelease(h1);
    __conRelease(h2);
    __conRelease(h3);
    return static_cast<short>(place);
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
    return a + b + c + d + e + f + g + h + i + j;
}

__attribute__((noinline)) short __stdcall short3Plain(short a, short b, const char* text) {
    __asm__ volatile("" : "+r"(a));
    return static_cast<short>(a + b + text[0]);
}

} // namespace bench
