/*
 * Read-locks a runtime string to reach its bytes.
 */
#include "values/strings.h"

namespace csx {

const char* lockForReading(ContainerHandle text, unsigned long* length) {
    // Stays null unless the lock call sets it.
    char* bytes = nullptr;
    __conRLockC(text, &bytes, length);
    return bytes;
}

} // namespace csx
