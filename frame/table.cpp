#include "frame/table.h"

#include "frame/operations.h"

namespace csx {

namespace {
// The runtime calls these around registration; they have nothing to do.
long __cdecl registrationCallback() {
    return 1;
}
} // namespace

// CSCALLBACK is exported but not registered: programs bind it as a DLL function.
const TableEntry functionTable[] = {
    {"CSSTRUCT", CSSTRUCT},
    {"CSACCESS", CSACCESS},
    {"CSEXTRACT", CSEXTRACT},
    {"CSINIT", CSINIT},
    {"STRINGOF", STRINGOF},
    {"BYTEOF", BYTEOF},
    {"WORDOF", WORDOF},
    {"LOGICOF", LOGICOF},
    {"CSEXVALUE", CSEXVALUE},
    {"CSEXPOINTER", CSEXPOINTER},
    {"CSDEREFERENCE", CSDEREFERENCE},
    {"CSEVALPTRARRAY", CSEVALPTRARRAY},
};

static_assert(sizeof functionTable / sizeof functionTable[0] == REGISTERED_OPERATIONS,
              "one table entry per registered operation");

const RegistrationRecord registrationRecord = {
    functionTable, REGISTERED_OPERATIONS, 0, registrationCallback, registrationCallback,
};

} // namespace csx
