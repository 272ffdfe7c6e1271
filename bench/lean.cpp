// The lean bare algorithms of CSSTRUCT and CSEXTRACT: the fewest runtime calls
// that do each operation's work, with no check at all, and the same with any
// of the checks csx makes added, each check's calls exactly as csx makes them.
// With every check in, an algorithm must make csx's calls, which the benchmark
// compares call by call. Each check is written here from its rule, not taken
// from csx; a check that fails stops the benchmark: it hands every variant the
// same sound input.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "bench/bench.h"

namespace bench {

namespace {

// A check's answer acted on as csx acts on it: one test and a branch never
// taken with sound input.
__attribute__((noinline, noreturn, cold)) void unsound() {
    std::fputs("a lean algorithm's check refused the benchmark's input\n", stderr);
    std::abort();
}

inline void require(bool sound) {
    if (!sound)
        unsound();
}

// A runtime call that hands a number back (__parnl, __conGetNL, __conGetND),
// with the check on made as csx makes it: the x87 control word and MXCSR saved and
// loaded with every exception masked, the MXCSR put back, the x87 flags
// cleared when one is set and the control word put back.
template <bool On, typename Call> inline __attribute__((always_inline)) auto convert(Call call) {
    if constexpr (!On) {
        return call();
    } else {
        unsigned short control, maskedControl;
        unsigned long sse, maskedSse;
        __asm__ volatile("fnstcw %[control]\n\t"
                         "movzwl %[control], %%eax\n\t"
                         "orl $0x3F, %%eax\n\t"
                         "movw %%ax, %[maskedControl]\n\t"
                         "fldcw %[maskedControl]\n\t"
                         "stmxcsr %[sse]\n\t"
                         "movl %[sse], %%eax\n\t"
                         "orl $0x1F80, %%eax\n\t"
                         "movl %%eax, %[maskedSse]\n\t"
                         "ldmxcsr %[maskedSse]"
                         : [control] "=m"(control), [maskedControl] "=m"(maskedControl),
                           [sse] "=m"(sse), [maskedSse] "=m"(maskedSse)
                         :
                         : "eax", "memory");
        auto result = call();
        __asm__ volatile("ldmxcsr %[sse]\n\t"
                         "fnstsw %%ax\n\t"
                         "testb %%al, %%al\n\t"
                         "jz 1f\n\t"
                         "fnclex\n"
                         "1:\n\t"
                         "fldcw %[control]"
                         :
                         : [control] "m"(control), [sse] "m"(sse)
                         : "eax", "cc", "memory");
        return result;
    }
}

// A row's length as a number of bytes. With the check on it must be a whole
// number from 0 to 2^31 - 1: not a fraction, out of range, an infinity or
// not-a-number (every comparison with a NaN is false).
template <bool Whole> long lengthOf(double number) {
    long whole = static_cast<long>(number);
    if constexpr (Whole)
        require(number >= 0 && number <= 2147483647.0 && static_cast<double>(whole) == number);
    return whole;
}

// The type bits of a member kind; a row with none of them was never filled.
constexpr unsigned long KINDS_OF_MEMBER = XPP_NUMERIC | XPP_LOGICAL | XPP_CHARACTER;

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
template <Kind K, bool Masked> void readMember(XppParamList list, ContainerHandle v, Member* m) {
    unsigned long size = 0;
    if constexpr (textKind<K>()) {
        __conRLockC(v, &m->text, &size);
        if constexpr (!refKind<K>())
            convert<Masked>([=] { return __parnl(list, 3); });
    } else if constexpr (K == NUMERIC || K == NUMERIC_REF) {
        convert<Masked>([=] { return __conGetNL(v, &m->word); });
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
// written. P only places the same code elsewhere (BENCH_PLACE).
template <Kind K, unsigned C, size_t P> struct Struct {
    static constexpr int CHECKS = STRUCT_CHECKS;
    __attribute__((noinline, no_icf)) static void __cdecl op(XppParamList list) {
        BENCH_PLACE(P);
        constexpr bool masked = (C & STRUCT_MASKED) != 0;
        int isRef = 0;
        ContainerHandle descriptor = __conParam(list, 1, &isRef);
        if constexpr ((C & STRUCT_ARRAY) != 0)
            require((__partype(list, 1) & XPP_ARRAY) != 0);
        ContainerHandle value = __conParam(list, 2, &isRef);
        Member m = {};
        __conType(value, &m.flags);
        ContainerHandle image = __conArrayGet(descriptor, 0, 1, 1, 0);
        ContainerHandle s = __conArrayGet(descriptor, 0, 1, 2, 0);
        long counter = 0;
        int gotCounter = convert<masked>([&] { return __conGetNL(s, &counter); });
        unsigned long row = static_cast<unsigned long>(counter) + 1;
        if constexpr ((C & STRUCT_ROW_EXISTS) != 0) {
            // The counter a number naming the header row or a member row, and
            // the row after it there with its three elements.
            unsigned long elements = 0;
            require(gotCounter == 0 && counter >= 1 &&
                    __conSizeA(descriptor, &elements, row, 0) == 0 && elements >= 3);
        }
        if constexpr ((C & STRUCT_ROW_EMPTY) != 0) {
            // The row's flags a number naming no member kind.
            long flags = 0;
            __conArrayGet(descriptor, s, row, 1, 0);
            int got = convert<masked>([&] { return __conGetNL(s, &flags); });
            require(got == 0 && (static_cast<unsigned long>(flags) & KINDS_OF_MEMBER) == 0);
        }
        readMember<K, masked>(list, value, &m);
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
template <Kind K, unsigned C, size_t P> struct Extract {
    static constexpr int CHECKS = EXTRACT_CHECKS;
    __attribute__((noinline, no_icf)) static void __cdecl op(XppParamList list) {
        BENCH_PLACE(P);
        constexpr bool full = (C & EXTRACT_FULL) != 0;
        constexpr bool whole = (C & EXTRACT_WHOLE) != 0;
        constexpr bool masked = (C & EXTRACT_MASKED) != 0;
        int isRef = 0;
        ContainerHandle descriptor = __conParam(list, 1, &isRef);
        if constexpr ((C & EXTRACT_ARRAY) != 0)
            require((__partype(list, 1) & XPP_ARRAY) != 0);
        __partype(list, 2);
        ContainerHandle image = __conArrayGet(descriptor, 0, 1, 1, 0);
        char* bytes = nullptr;
        unsigned long imageLength = 0, rows = 0;
        __conRLockC(image, &bytes, &imageLength);
        __conSizeA(descriptor, &rows, 0);
        ContainerHandle s = __conArrayGet(descriptor, 0, 1, 2, 0);
        long counter = 0, length = 0;
        unsigned long flags = 0;
        auto readFlags = [&](unsigned long at) {
            long number = 0;
            __conArrayGet(descriptor, s, at, 1, 0);
            int got = convert<masked>([&] { return __conGetNL(s, &number); });
            if constexpr (full)
                require(got == 0);
            flags = static_cast<unsigned long>(number);
        };
        int gotCounter = convert<masked>([&] { return __conGetNL(s, &counter); });
        unsigned long row = rows - static_cast<unsigned long>(counter) + 2;
        if constexpr (full) {
            // The counter a number naming a member row; the last row's flags
            // and the member row's numbers naming a member kind.
            require(gotCounter == 0 && counter >= 2 && static_cast<unsigned long>(counter) <= rows);
            readFlags(rows);
            require((flags & KINDS_OF_MEMBER) != 0);
        }
        if (!full || row != rows)
            readFlags(row);
        if constexpr (full)
            require((flags & KINDS_OF_MEMBER) != 0);
        if constexpr (K == CHARACTER || (C & EXTRACT_LENGTH) != 0) {
            double realLength = 0;
            __conArrayGet(descriptor, s, row, 2, 0);
            convert<masked>([&] { return __conGetND(s, &realLength); });
            length = lengthOf<whole>(realLength);
        }
        double holder = 0;
        if constexpr (refKind<K>()) {
            __conArrayGet(descriptor, s, row, 3, 0);
            int got = convert<masked>([&] { return __conGetND(s, &holder); });
            // A whole number from -2^31 to 2^31 - 1 other than 0: one that
            // names a handle (every comparison with a NaN is false).
            if constexpr ((C & EXTRACT_HOLDER) != 0)
                require(got == 0 && holder >= -2147483648.0 && holder <= 2147483647.0 &&
                        holder != 0 && static_cast<double>(static_cast<long>(holder)) == holder);
        }
        long long offset = 0;
        for (unsigned long earlier = 2; earlier < row; ++earlier) {
            double before = 0;
            __conArrayGet(descriptor, s, earlier, 2, 0);
            convert<masked>([&] { return __conGetND(s, &before); });
            offset += lengthOf<whole>(before);
        }
        if constexpr ((C & EXTRACT_LENGTH) != 0) {
            // The bytes the member's read takes lie in the image: 4 but for a
            // character member by value.
            long long taken = K == CHARACTER ? length : 4;
            require(offset + taken <= static_cast<long long>(imageLength));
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

template <template <Kind, unsigned, size_t> class F, Kind K, size_t... Check, size_t... Place>
Variants variantsOf(std::index_sequence<Check...>, std::index_sequence<Place...>) {
    constexpr unsigned all = (1u << sizeof...(Check)) - 1;
    return {F<K, 0, 0>::op, {F<K, 1u << Check, 0>::op...}, {F<K, all, Place>::op...}};
}

template <template <Kind, unsigned, size_t> class F, Kind K> Variants variantsOf() {
    return variantsOf<F, K>(std::make_index_sequence<F<K, 0, 0>::CHECKS>(),
                            std::make_index_sequence<PLACEMENTS>());
}

template <template <Kind, unsigned, size_t> class F> Variants variants(Kind kind) {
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

const char* const STRUCT_CHECK_NAMES[STRUCT_CHECKS] = {
    "the descriptor is an array",
    "the next row exists with all three elements",
    "the next row is empty (its flags a number)",
    "runtime conversions under masked exceptions",
};

const char* const EXTRACT_CHECK_NAMES[EXTRACT_CHECKS] = {
    "the descriptor is an array",
    "the descriptor is full, the member row filled",
    "the member row's length read: its bytes lie in the image",
    "every length a whole number in range",
    "the holder a live number",
    "runtime conversions under masked exceptions",
};

Variants structVariants(Kind kind) {
    return variants<Struct>(kind);
}

Variants extractVariants(Kind kind) {
    return variants<Extract>(kind);
}

} // namespace bench
