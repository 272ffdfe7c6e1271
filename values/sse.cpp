#include "values/sse.h"

#include <windows.h>

namespace csx {

bool hasSse = false;

void noteSse() {
    hasSse = IsProcessorFeaturePresent(PF_XMMI_INSTRUCTIONS_AVAILABLE) != 0;
}

} // namespace csx
