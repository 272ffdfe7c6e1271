// The function table and registration record handed to the runtime at load.
#ifndef CSX_FRAME_TABLE_H
#define CSX_FRAME_TABLE_H

#include "xpprt1.h"

namespace csx {

struct TableEntry {
    const char* name;
    void(__cdecl* function)(XppParamList);
};

// Five 32-bit words, in the order the runtime reads them. What the reserved
// word and the two callbacks mean is the runtime's affair: the library gives
// 0 and callbacks that answer 1. The stand-in calls onRegister when it takes
// the table and onUnregister when it lets it go.
struct RegistrationRecord {
    const TableEntry* table;
    unsigned long entries;
    unsigned long reserved; // always 0
    long(__cdecl* onRegister)();
    long(__cdecl* onUnregister)();
};

// The operations the runtime can call by name: all but CSCALLBACK.
constexpr unsigned long REGISTERED_OPERATIONS = 12;

extern const TableEntry functionTable[REGISTERED_OPERATIONS];
extern const RegistrationRecord registrationRecord;

} // namespace csx

#endif
