/*
 * Turns bytes into spaced hex pairs: bytes 5 and 255 give "05 FF", and no bytes give "".
 */
#include "support/bytes.h"

#include <cstdio>

namespace csxtest {

std::string hex(const std::string& bytes) {
    std::string text;
    char two[4];
    for (unsigned char byte : bytes) {
        std::snprintf(two, sizeof two, "%02X", byte);
        text += (text.empty() ? "" : " ") + std::string(two);
    }
    return text;
}

} // namespace csxtest
