// The function table and registration record handed to the runtime at load.
#ifndef CSX_FRAME_TABLE_H
#define CSX_FRAME_TABLE_H

#include "xpprt1.h"

namespace csx {

struct TableEntry {
    const char* name;
    void(__cdecl* function)(XppParamList);
};

struct RegistrationRecord {
    const TableEntry* table;
    unsigned long entries;
    unsigned long zero;
    long(__cdecl* first)();
    long(__cdecl* second)();
};

// The operations the runtime can call by name: all but CSCALLBACK.
constexpr unsigned long REGISTERED_OPERATIONS = 12;

extern const TableEntry functionTable[REGISTERED_OPERATIONS];
extern const RegistrationRecord registrationRecord;

} // namespace csx

#endif
