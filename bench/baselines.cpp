// The baselines: for each operation, the runtime calls it makes, with the
// same arguments and in the same order, and the same result handed back, but
// none of the checks and decisions of the library: each knows the member
// kind and the shape of its arguments in advance. The benchmark checks that
// each makes exactly the calls of its operation. For CSSTRUCT and CSEXTRACT
// also the bare algorithm: their steps as written plainly, with none of the
// refusal tests, so that what the tests cost shows.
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

// The member's bytes as CSSTRUCT appends them, and what the row records.
struct Member {
    const char* bytes;
    unsigned long length;
    unsigned long flags;
    unsigned long holder;
    long word;
    unsigned long address;
    char* text;
};

// The value read from the variable or value v, and for a member by
// reference its value cell or string copy made: the calls of that step.
template <Kind K>
void readMember(XppParamList list, ContainerHandle v, Member* m, bool lengthRead) {
    constexpr bool ref = K >= NUMERIC_REF;
    constexpr bool text = K == CHARACTER || K == CHARACTER_REF;
    unsigned long size = 0;
    if constexpr (text) {
        __conRLockC(v, &m->text, &size);
        if (!ref && lengthRead)
            __parnl(list, 3);
    } else if constexpr (K == NUMERIC || K == NUMERIC_REF) {
        __conGetNL(v, &m->word);
    } else {
        int logical = 0;
        __conGetL(v, &logical);
        m->word = logical;
    }
    m->bytes = text ? m->text : reinterpret_cast<const char*>(&m->word);
    m->length = text ? size : 4;
    if constexpr (ref && text) {
        ContainerHandle copy = __conPutCL(0, m->text, size);
        char* at = nullptr;
        unsigned long copyLength = 0;
        __conWLockC(copy, &at, &copyLength);
        m->address = reinterpret_cast<unsigned long>(at);
        m->holder = copy;
        m->flags |= 0x20000000ul;
    } else if constexpr (ref) {
        MomHandle cell = __momAlloc(4);
        void* at = __momLock(cell);
        std::memcpy(at, &m->word, 4);
        m->address = reinterpret_cast<unsigned long>(at);
        m->holder = cell;
        m->flags |= 0x40000000ul;
    }
    if constexpr (ref) {
        m->bytes = reinterpret_cast<const char*>(&m->address);
        m->length = 4;
    }
}

void appendTo(ContainerHandle image, const Member& m) {
    unsigned long end = 0;
    __conSizeC(image, &end);
    __conResizeC(image, end + m.length);
    char* at = nullptr;
    unsigned long imageLength = 0;
    __conWLockC(image, &at, &imageLength);
    std::memcpy(at + end, m.bytes, m.length);
    __conUnlockC(image);
}

// CSSTRUCT(aDescriptor, xValue) without nLength, for a member of kind K: the
// library's calls, one container s kept for every element read and written.
template <Kind K> void __cdecl structCalls(XppParamList list) {
    constexpr bool ref = K >= NUMERIC_REF;
    constexpr bool text = K == CHARACTER || K == CHARACTER_REF;
    int isRef = 0;
    ContainerHandle descriptor = __conParam(list, 1, &isRef);
    __partype(list, 1);
    ContainerHandle value = __conParam(list, 2, &isRef);
    Member m = {};
    __conType(value, &m.flags);
    ContainerHandle image = __conArrayGet(descriptor, 0, 1, 1, 0);
    ContainerHandle s = __conArrayGet(descriptor, 0, 1, 2, 0);
    long counter = 0;
    __conGetNL(s, &counter);
    unsigned long row = static_cast<unsigned long>(counter) + 1;
    unsigned long elements = 0;
    __conSizeA(descriptor, &elements, row, 0);
    long flags = 0;
    __conArrayGet(descriptor, s, row, 1, 0);
    __conGetNL(s, &flags);
    readMember<K>(list, value, &m, true);
    appendTo(image, m);
    __conArrayPut(descriptor, image, 1, 1, 0);
    __conPutNL(s, static_cast<long>(row));
    __conArrayPut(descriptor, s, 1, 2, 0);
    __conPutNL(s, static_cast<long>(m.flags));
    __conArrayPut(descriptor, s, row, 1, 0);
    __conPutNL(s, static_cast<long>(m.length));
    __conArrayPut(descriptor, s, row, 2, 0);
    __conPutND(s, static_cast<double>(static_cast<long>(m.holder)));
    __conArrayPut(descriptor, s, row, 3, 0);
    if constexpr (text)
        __conUnlockC(value);
    __conRelease(s);
    __conRelease(image);
    if constexpr (!ref)
        __conRelease(value);
    __conRelease(descriptor);
    __retl(list, 1);
}

// The same steps without any refusal test (the descriptor's type, the room
// for the row, the row's size and flags), each element read and written with
// a container of its own: what CSSTRUCT's algorithm needs when nothing is
// checked.
template <Kind K> void __cdecl structBare(XppParamList list) {
    constexpr bool ref = K >= NUMERIC_REF;
    constexpr bool text = K == CHARACTER || K == CHARACTER_REF;
    int isRef = 0;
    ContainerHandle descriptor = __conParam(list, 1, &isRef);
    __conParam(list, 3, nullptr);
    ContainerHandle value = __conParam(list, 2, &isRef);
    Member m = {};
    __conType(value, &m.flags);
    ContainerHandle image = __conArrayGet(descriptor, 0, 1, 1, 0);
    long row = number(descriptor, 1, 2) + 1;
    readMember<K>(list, value, &m, false);
    appendTo(image, m);
    __conArrayPut(descriptor, image, 1, 1, 0);
    unsigned long at = static_cast<unsigned long>(row);
    put(descriptor, 1, 2, __conPutNL(0, row));
    put(descriptor, at, 1, __conPutNL(0, static_cast<long>(m.flags)));
    put(descriptor, at, 2, __conPutNL(0, static_cast<long>(m.length)));
    put(descriptor, at, 3, __conPutND(0, static_cast<double>(static_cast<long>(m.holder))));
    if constexpr (text)
        __conUnlockC(value);
    __conRelease(image);
    if constexpr (!ref)
        __conRelease(value);
    __conRelease(descriptor);
    __retl(list, 1);
}

// The member's value taken from its bytes at `at`: the cell or copy given up
// for a member by reference; a string is made in s (0: a new container).
template <Kind K>
ContainerHandle takeValue(const char* at, long length, unsigned long holder, ContainerHandle s,
                          long* word) {
    std::memcpy(word, at, 4);
    if constexpr (K == NUMERIC_REF || K == LOGICAL_REF) {
        std::memcpy(word, reinterpret_cast<const char*>(static_cast<unsigned long>(*word)), 4);
        __momUnlock(holder);
        __momFree(holder);
    }
    if constexpr (K == CHARACTER_REF) {
        char* copied = nullptr;
        unsigned long copyLength = 0;
        __conRLockC(holder, &copied, &copyLength);
        ContainerHandle result = __conPutCL(s, copied, copyLength);
        __conUnlockC(holder);
        __conUnlockC(holder);
        __conRelease(holder);
        return result;
    } else if constexpr (K == CHARACTER) {
        return __conPutCL(s, at, static_cast<unsigned long>(length));
    }
    return 0;
}

// How every extraction starts: the image read-locked, then the row count.
ContainerHandle openImage(ContainerHandle descriptor, char** bytes, unsigned long* rows) {
    ContainerHandle image = __conArrayGet(descriptor, 0, 1, 1, 0);
    unsigned long imageLength = 0;
    __conRLockC(image, bytes, &imageLength);
    __conSizeA(descriptor, rows, 0);
    return image;
}

// CSEXTRACT(aDescriptor) of a full descriptor whose next member is of kind K:
// the library's calls, one container s kept for every element read and written.
template <Kind K> void __cdecl extractCalls(XppParamList list) {
    constexpr bool ref = K >= NUMERIC_REF;
    constexpr bool text = K == CHARACTER || K == CHARACTER_REF;
    int isRef = 0;
    ContainerHandle descriptor = __conParam(list, 1, &isRef);
    __partype(list, 1);
    __partype(list, 2);
    char* bytes = nullptr;
    unsigned long rows = 0;
    ContainerHandle image = openImage(descriptor, &bytes, &rows);
    ContainerHandle s = __conArrayGet(descriptor, 0, 1, 2, 0);
    long counter = 0, flags = 0, length = 0;
    __conGetNL(s, &counter);
    __conArrayGet(descriptor, s, rows, 1, 0);
    __conGetNL(s, &flags);
    unsigned long row = rows - static_cast<unsigned long>(counter) + 2;
    if (row != rows) {
        __conArrayGet(descriptor, s, row, 1, 0);
        __conGetNL(s, &flags);
    }
    __conArrayGet(descriptor, s, row, 2, 0);
    double realLength = 0;
    __conGetND(s, &realLength);
    length = static_cast<long>(realLength);
    double holder = 0;
    if constexpr (ref) {
        __conArrayGet(descriptor, s, row, 3, 0);
        __conGetND(s, &holder);
    }
    long offset = 0;
    for (unsigned long earlier = 2; earlier < row; ++earlier) {
        double before = 0;
        __conArrayGet(descriptor, s, earlier, 2, 0);
        __conGetND(s, &before);
        offset += static_cast<long>(before);
    }
    __conPutNL(s, counter - 1);
    __conArrayPut(descriptor, s, 1, 2, 0);
    long word = 0;
    takeValue<K>(bytes + offset, length, static_cast<unsigned long>(static_cast<long>(holder)), s,
                 &word);
    __conUnlockC(image);
    __conRelease(image);
    __conRelease(descriptor);
    if constexpr (text) {
        __conReturn(list, s);
        __conRelease(s);
    } else {
        __conRelease(s);
        if constexpr (K == LOGICAL || K == LOGICAL_REF)
            __retl(list, word);
        else
            __retnl(list, word);
    }
}

// The same steps without the refusal tests (the descriptor's type, the last
// row filled), each element read with a container of its own and the result
// made in a new one: what CSEXTRACT's algorithm needs when nothing is checked.
template <Kind K> void __cdecl extractBare(XppParamList list) {
    int isRef = 0;
    ContainerHandle descriptor = __conParam(list, 1, &isRef);
    __partype(list, 0);
    char* bytes = nullptr;
    unsigned long rows = 0;
    ContainerHandle image = openImage(descriptor, &bytes, &rows);
    long counter = number(descriptor, 1, 2);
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
    long word = 0;
    ContainerHandle result = takeValue<K>(
        bytes + offset, length, static_cast<unsigned long>(static_cast<long>(holder)), 0, &word);
    if constexpr (K == LOGICAL || K == LOGICAL_REF)
        result = __conPutL(0, word);
    else if constexpr (K == NUMERIC || K == NUMERIC_REF)
        result = __conPutNL(0, word);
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
template <Kind K> struct StructBareTable { static constexpr XhOperation op = structBare<K>; };
template <Kind K> struct ExtractBareTable { static constexpr XhOperation op = extractBare<K>; };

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

XhOperation structBareAlgorithm(Kind kind) {
    return pick<StructBareTable>(kind);
}

XhOperation extractBareAlgorithm(Kind kind) {
    return pick<ExtractBareTable>(kind);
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

// The same function again, kept apart from the first (no identical-code
// folding): what placing the same code elsewhere alone does to a time.
__attribute__((noinline, no_icf)) void __cdecl byteofBaselineCopy(XppParamList list) {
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
