// The lean bare algorithms of CSSTRUCT and CSEXTRACT: the fewest runtime calls
// that do each operation's work, with no check at all, and the same with any
// of the checks csx makes added, each check's calls exactly as csx makes them.
// With every check in, an algorithm must make csx's calls, which the benchmark
// compares call by call. A check's calls are made but their answers not acted
// on: the benchmark hands every variant the same sound input.
#include <cstring>

#include "bench/bench.h"

namespace bench {

namespace {

constexpr unsigned ALL_CHECKS = (1u << CHECKS) - 1;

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

template <Kind K> constexpr bool textKind() {
    return K == CHARACTER || K == CHARACTER_REF;
}

template <Kind K> constexpr bool refKind() {
    return K >= NUMERIC_REF;
}

// The value read from the variable or value v, and for a member by reference
// its value cell or string copy made.
template <Kind K> void readMember(XppParamList list, ContainerHandle v, Member* m) {
    unsigned long size = 0;
    if constexpr (textKind<K>()) {
        __conRLockC(v, &m->text, &size);
        if constexpr (!refKind<K>())
            __parnl(list, 3);
    } else if constexpr (K == NUMERIC || K == NUMERIC_REF) {
        __conGetNL(v, &m->word);
    } else {
        int logical = 0;
        __conGetL(v, &logical);
        m->word = logical;
    }
    m->bytes = textKind<K>() ? m->text : reinterpret_cast<const char*>(&m->word);
    m->length = textKind<K>() ? size : 4;
    if constexpr (refKind<K>() && textKind<K>()) {
        ContainerHandle copy = __conPutCL(0, m->text, size);
        char* at = nullptr;
        unsigned long copyLength = 0;
        __conWLockC(copy, &at, &copyLength);
        m->address = reinterpret_cast<unsigned long>(at);
        m->holder = copy;
        m->flags |= 0x20000000ul;
    } else if constexpr (refKind<K>()) {
        MomHandle cell = __momAlloc(4);
        void* at = __momLock(cell);
        std::memcpy(at, &m->word, 4);
        m->address = reinterpret_cast<unsigned long>(at);
        m->holder = cell;
        m->flags |= 0x40000000ul;
    }
    if constexpr (refKind<K>()) {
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

// CSSTRUCT(aDescriptor, xValue) for a member of kind K on a descriptor made by
// CSINIT (every holder 0 already): one container s for every element read and
// written. P only places a copy of the same code elsewhere.
template <Kind K, unsigned C, int P> struct Struct {
    __attribute__((noinline, no_icf)) static void __cdecl op(XppParamList list) {
        int isRef = 0;
        ContainerHandle descriptor = __conParam(list, 1, &isRef);
        if constexpr ((C & STRUCT_ARRAY) != 0)
            __partype(list, 1);
        ContainerHandle value = __conParam(list, 2, &isRef);
        Member m = {};
        __conType(value, &m.flags);
        ContainerHandle image = __conArrayGet(descriptor, 0, 1, 1, 0);
        ContainerHandle s = __conArrayGet(descriptor, 0, 1, 2, 0);
        long counter = 0;
        __conGetNL(s, &counter);
        unsigned long row = static_cast<unsigned long>(counter) + 1;
        if constexpr ((C & STRUCT_ROW_EXISTS) != 0) {
            unsigned long elements = 0;
            __conSizeA(descriptor, &elements, row, 0);
        }
        if constexpr ((C & STRUCT_ROW_EMPTY) != 0) {
            long flags = 0;
            __conArrayGet(descriptor, s, row, 1, 0);
            __conGetNL(s, &flags);
        }
        readMember<K>(list, value, &m);
        appendTo(image, m);
        __conArrayPut(descriptor, image, 1, 1, 0);
        __conPutNL(s, static_cast<long>(row));
        __conArrayPut(descriptor, s, 1, 2, 0);
        __conPutNL(s, static_cast<long>(m.flags));
        __conArrayPut(descriptor, s, row, 1, 0);
        __conPutNL(s, static_cast<long>(m.length));
        __conArrayPut(descriptor, s, row, 2, 0);
        if constexpr (refKind<K>()) {
            __conPutND(s, static_cast<double>(static_cast<long>(m.holder)));
            __conArrayPut(descriptor, s, row, 3, 0);
        }
        if constexpr (textKind<K>())
            __conUnlockC(value);
        __conRelease(s);
        __conRelease(image);
        if constexpr (!refKind<K>())
            __conRelease(value);
        __conRelease(descriptor);
        __retl(list, 1);
    }
};

// The member's value taken from its bytes at `at`, the cell or copy given up
// for a member by reference; a string is made in s.
template <Kind K>
void takeValue(const char* at, long length, unsigned long holder, ContainerHandle s, long* word) {
    std::memcpy(word, at, 4);
    if constexpr (K == NUMERIC_REF || K == LOGICAL_REF) {
        std::memcpy(word, reinterpret_cast<const char*>(static_cast<unsigned long>(*word)), 4);
        __momUnlock(holder);
        __momFree(holder);
    } else if constexpr (K == CHARACTER_REF) {
        char* copied = nullptr;
        unsigned long copyLength = 0;
        __conRLockC(holder, &copied, &copyLength);
        __conPutCL(s, copied, copyLength);
        __conUnlockC(holder);
        __conUnlockC(holder);
        __conRelease(holder);
    } else if constexpr (K == CHARACTER) {
        __conPutCL(s, at, static_cast<unsigned long>(length));
    }
}

// CSEXTRACT(aDescriptor) of a full descriptor whose next member is of kind K:
// one container s for every element read and for a string handed back. Only a
// character member by value needs its row's length; for the others reading it
// is the bounds check.
template <Kind K, unsigned C, int P> struct Extract {
    __attribute__((noinline, no_icf)) static void __cdecl op(XppParamList list) {
        constexpr bool full = (C & EXTRACT_FULL) != 0;
        int isRef = 0;
        ContainerHandle descriptor = __conParam(list, 1, &isRef);
        if constexpr ((C & EXTRACT_ARRAY) != 0)
            __partype(list, 1);
        __partype(list, 2);
        ContainerHandle image = __conArrayGet(descriptor, 0, 1, 1, 0);
        char* bytes = nullptr;
        unsigned long imageLength = 0, rows = 0;
        __conRLockC(image, &bytes, &imageLength);
        __conSizeA(descriptor, &rows, 0);
        ContainerHandle s = __conArrayGet(descriptor, 0, 1, 2, 0);
        long counter = 0, flags = 0, length = 0;
        __conGetNL(s, &counter);
        unsigned long row = rows - static_cast<unsigned long>(counter) + 2;
        if constexpr (full) {
            __conArrayGet(descriptor, s, rows, 1, 0);
            __conGetNL(s, &flags);
        }
        if (!full || row != rows) {
            __conArrayGet(descriptor, s, row, 1, 0);
            __conGetNL(s, &flags);
        }
        if constexpr (K == CHARACTER || (C & EXTRACT_LENGTH) != 0) {
            double realLength = 0;
            __conArrayGet(descriptor, s, row, 2, 0);
            __conGetND(s, &realLength);
            length = static_cast<long>(realLength);
        }
        double holder = 0;
        if constexpr (refKind<K>()) {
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
        takeValue<K>(bytes + offset, length, static_cast<unsigned long>(static_cast<long>(holder)),
                     s, &word);
        __conUnlockC(image);
        __conRelease(image);
        __conRelease(descriptor);
        if constexpr (textKind<K>()) {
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
};

template <template <Kind, unsigned, int> class F, Kind K> Variants variantsOf() {
    return {F<K, 0, 0>::op,
            {F<K, 1, 0>::op, F<K, 2, 0>::op, F<K, 4, 0>::op},
            F<K, ALL_CHECKS, 0>::op,
            F<K, ALL_CHECKS, 1>::op};
}

template <template <Kind, unsigned, int> class F> Variants variants(Kind kind) {
    switch (kind) {
    case NUMERIC:
        return variantsOf<F, NUMERIC>();
    case LOGICAL:
        return variantsOf<F, LOGICAL>();
    case CHARACTER:
        return variantsOf<F, CHARACTER>();
    case NUMERIC_REF:
        return variantsOf<F, NUMERIC_REF>();
    case LOGICAL_REF:
        return variantsOf<F, LOGICAL_REF>();
    default:
        return variantsOf<F, CHARACTER_REF>();
    }
}

} // namespace

const char* const STRUCT_CHECK_NAMES[CHECKS] = {
    "the descriptor is an array",
    "the next row exists with all three elements",
    "the next row is empty",
};

const char* const EXTRACT_CHECK_NAMES[CHECKS] = {
    "the descriptor is an array",
    "the descriptor is full (its last row filled)",
    "the member row's length read: its bytes lie in the image",
};

Variants structVariants(Kind kind) {
    return variants<Struct>(kind);
}

Variants extractVariants(Kind kind) {
    return variants<Extract>(kind);
}

} // namespace bench
