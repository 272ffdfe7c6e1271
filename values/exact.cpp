/*
 * Widens 32-bit integers to double and passes them straight to the runtime.
 */
#include "values/exact.h"

#include "values/fp_sections.h"

namespace csx {

// The bits 0xFFFFFFFF go out as 4294967295.0 here, but as -1.0 through putSignedAsDouble.
CSX_FP_EXACT ContainerHandle putUnsignedAsDouble(ContainerHandle h, unsigned long value) {
    return __conPutND(h, static_cast<double>(value));
}

CSX_FP_EXACT ContainerHandle putSignedAsDouble(ContainerHandle h, long value) {
    return __conPutND(h, static_cast<double>(value));
}

CSX_FP_EXACT void returnUnsignedAsDouble(XppParamList list, unsigned long value) {
    __retnd(list, static_cast<double>(value));
}

} // namespace csx
