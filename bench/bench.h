// What the benchmark's parts share about the code they time: the member
// kinds, the lean algorithms of CSSTRUCT and CSEXTRACT with their checks, and
// the baselines that make the same runtime calls as an operation, each placed
// at PLACEMENTS places (the placement effect).
#ifndef CSX_BENCH_BENCH_H
#define CSX_BENCH_BENCH_H

#include <vector>

#include "bench/rounds.h"
#include "standin/xpphost.h"

namespace bench {

// Placement p of a baseline: the same code with its body moved p * 520 bytes
// by a jump over padding, the first statement of every placed function (the
// jump written out as its 5 bytes, the same in all). The placements take every 8-byte offset
// within a 64-byte line and spread over a 4 KiB page.
constexpr unsigned paddingOf(size_t p) {
    return static_cast<unsigned>(p) * 520u;
}
#define BENCH_PLACE(P)                                                                             \
    __asm__ volatile(".byte 0xe9\n\t.long %c0\n\t.if %c0\n\t.skip %c0, 0xcc\n\t.endif"             \
                     :                                                                             \
                     : "i"(::bench::paddingOf(P)))

// The member kinds CSSTRUCT and CSEXTRACT handle.
enum Kind { NUMERIC, LOGICAL, CHARACTER, NUMERIC_REF, LOGICAL_REF, CHARACTER_REF, KINDS };
bool byReference(Kind kind);
const char* kindName(Kind kind);
// The value a member of that kind is made from (a host container).
ContainerHandle memberValue(Kind kind);

// The checks csx makes, each a bit of a lean algorithm's set of checks.
enum StructCheck : unsigned {
    STRUCT_ARRAY = 1,
    STRUCT_ROW_EXISTS = 2,
    STRUCT_ROW_EMPTY = 4,
    STRUCT_MASKED = 8,
};
enum ExtractCheck : unsigned {
    EXTRACT_ARRAY = 1,
    EXTRACT_FULL = 2,
    EXTRACT_LENGTH = 4,
    EXTRACT_WHOLE = 8,
    EXTRACT_HOLDER = 16,
    EXTRACT_MASKED = 32,
};
constexpr int STRUCT_CHECKS = 4;
constexpr int EXTRACT_CHECKS = 6;
extern const char* const STRUCT_CHECK_NAMES[STRUCT_CHECKS];
extern const char* const EXTRACT_CHECK_NAMES[EXTRACT_CHECKS];

// One operation's lean algorithm for one member kind: with no check, with
// each check alone (in the order of the names), and with all of them (csx's
// calls) at each placement; the first placement is the one traced.
struct Variants {
    XhOperation lean;
    std::vector<XhOperation> withCheck;
    XhOperation checked[PLACEMENTS];
};
Variants structVariants(Kind kind);
Variants extractVariants(Kind kind);

// A baseline at each placement.
struct Baseline {
    XhOperation placed[PLACEMENTS];
};
Baseline accessBaselines();
Baseline stringofBaselines();
Baseline byteofBaselines();
Baseline expointerBaselines();
Baseline dereferenceBaselines();
Baseline evalPtrArrayBaselines();

// The host function the callbacks and their baselines call.
extern const char* const CALLBACK_NAME;
void __cdecl callbackFunction(XppParamList list, void* context);

// The C signatures of the three trampolines measured.
typedef unsigned long __stdcall Ulong1Function(unsigned long);
typedef unsigned long __stdcall Ulong10Function(unsigned long, unsigned long, unsigned long,
                                                unsigned long, unsigned long, unsigned long,
                                                unsigned long, unsigned long, unsigned long,
                                                unsigned long);
typedef short __stdcall Short3Function(short, short, const char*);
typedef Ulong1Function* Ulong1;
typedef Ulong10Function* Ulong10;
typedef Short3Function* Short3;

// A trampoline's runtime calls made directly, with the host function's name
// given as a constant, each at every placement.
struct Directs {
    Ulong1 ulong1[PLACEMENTS];
    Ulong10 ulong10[PLACEMENTS];
    Short3 short3[PLACEMENTS];
};
Directs directs();

// Plain C functions of the same signatures, doing trivial work.
Ulong1Function ulong1Plain;
Ulong10Function ulong10Plain;
Short3Function short3Plain;

} // namespace bench

#endif
