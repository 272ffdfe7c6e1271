// The only places the library's code may use floating-point instructions,
// marked by the section each function's code goes to. The linker merges
// both into .text; tests/fpu/fp_instructions.sh disassembles the library's
// objects and allows floating-point instructions in these sections alone.
// noinline keeps a marked function's instructions in its section.
#ifndef CSX_VALUES_FP_SECTIONS_H
#define CSX_VALUES_FP_SECTIONS_H

// The guarded conversion: the caller's control word saved and a masked one
// loaded first, the caller's loaded again last (values/truncate.*).
#define CSX_FP_GUARD __attribute__((section(".text$csx_fp_guard"), noinline))

// Exact hand-offs: a 32-bit integer loaded as it is and stored at once as the
// double a runtime call takes (values/exact.*). Nothing else floating-point.
#define CSX_FP_EXACT __attribute__((section(".text$csx_fp_exact"), noinline))

#endif
