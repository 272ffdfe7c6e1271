// The names of the runtime interface as the library imports them, read from
// runtime/xpprt1.def when the build is configured, so every check of them
// follows that file.
#ifndef CSX_TESTS_SUPPORT_RUNTIME_NAMES_H
#define CSX_TESTS_SUPPORT_RUNTIME_NAMES_H

#include <string>
#include <vector>

namespace csxtest {

const std::vector<std::string>& runtimeNames();

} // namespace csxtest

#endif
