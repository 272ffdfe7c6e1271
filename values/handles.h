// Handle 0 means "none": a put or a call that made no container. It is never
// handed to the runtime's release; every handle that may be 0 is released
// here, and only a handle known to be live goes to __conRelease directly.
#ifndef CSX_VALUES_HANDLES_H
#define CSX_VALUES_HANDLES_H

#include "xpprt1.h"

namespace csx {

inline void release(ContainerHandle h) {
    if (h)
        __conRelease(h);
}

// Hands h back as the call's one result and releases it; NIL when h is 0.
inline void returnAndRelease(XppParamList list, ContainerHandle h) {
    if (!h) {
        __ret(list);
        return;
    }
    __conReturn(list, h);
    __conRelease(h);
}

} // namespace csx

#endif
