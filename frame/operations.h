// The thirteen operations csx.dll exports (frame/csx.def), as the rooms that
// define them declare them. Each receives the runtime's parameter list and
// hands its one result back through the runtime. Only the top includes this.
#ifndef CSX_FRAME_OPERATIONS_H
#define CSX_FRAME_OPERATIONS_H

#include "callbacks/operations.h"
#include "memory/operations.h"
#include "structs/operations.h"

#endif
