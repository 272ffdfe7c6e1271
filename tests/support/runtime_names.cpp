/*
 * Builds the name list once, on the first call, from the included entries.
 */
#include "support/runtime_names.h"

namespace csxtest {

const std::vector<std::string>& runtimeNames() {
    static const std::vector<std::string> names = {
#include "runtime_names.inc"
    };
    return names;
}

} // namespace csxtest
