// Whether the processor has SSE, and with it an MXCSR: asked once, when the
// library loads (frame/entry.cpp), before any operation runs. An x86
// processor without SSE (the library runs on any i686) faults on stmxcsr and
// ldmxcsr, so the guard (values/truncate.cpp) runs them only when this is
// set; tests/fpu/fp_instructions.sh holds that each one lies behind a test of it.
#ifndef CSX_VALUES_SSE_H
#define CSX_VALUES_SSE_H

namespace csx {

extern bool hasSse;

// Asks Windows (IsProcessorFeaturePresent) and sets hasSse.
void noteSse();

} // namespace csx

#endif
