// What the benchmark's parts share: the library's operations as a program
// reaches them, the clock, and the baselines that make the same runtime calls
// as each operation with none of the library's own logic.
#ifndef CSX_BENCH_BENCH_H
#define CSX_BENCH_BENCH_H

#include "standin/xpphost.h"

namespace bench {

// The member kinds CSSTRUCT and CSEXTRACT handle.
enum Kind { NUMERIC, LOGICAL, CHARACTER, NUMERIC_REF, LOGICAL_REF, CHARACTER_REF, KINDS };
bool byReference(Kind kind);
const char* kindName(Kind kind);
// The value a member of that kind is made from (a host container).
ContainerHandle memberValue(Kind kind);

// The host function the callbacks and their baselines call.
extern const char* const CALLBACK_NAME;
void __cdecl callbackFunction(XppParamList list, void* context);

// Baselines of the operations, one per member kind where the kind matters.
XhOperation structBaseline(Kind kind);
XhOperation extractBaseline(Kind kind);
// The bare algorithms of CSSTRUCT and CSEXTRACT: their steps without any
// refusal test, each element in a container of its own.
XhOperation structBareAlgorithm(Kind kind);
XhOperation extractBareAlgorithm(Kind kind);
void __cdecl accessBaseline(XppParamList list);
void __cdecl stringofBaseline(XppParamList list);
void __cdecl byteofBaseline(XppParamList list);
// A second copy of byteofBaseline at another address: the control for what
// code placement alone does to a time.
void __cdecl byteofBaselineCopy(XppParamList list);
void __cdecl expointerBaseline(XppParamList list);
void __cdecl dereferenceBaseline(XppParamList list);
void __cdecl evalPtrArrayBaseline(XppParamList list);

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
// given as a constant.
Ulong1Function ulong1Direct;
Ulong10Function ulong10Direct;
Short3Function short3Direct;

// Plain C functions of the same signatures, doing trivial work.
Ulong1Function ulong1Plain;
Ulong10Function ulong10Plain;
Short3Function short3Plain;

} // namespace bench

#endif
