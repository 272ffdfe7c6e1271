// 32-bit values as C keeps them in memory, low byte first, for tests that lay
// out images and pointer arrays and read them back.
#ifndef CSX_TESTS_SUPPORT_BYTES_H
#define CSX_TESTS_SUPPORT_BYTES_H

#include <cstddef>
#include <string>

namespace csxtest {

// An address as the 32-bit number a program holds it as.
inline unsigned long at(const void* p) {
    return reinterpret_cast<unsigned long>(p);
}

inline std::string le32(unsigned long value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

inline unsigned long fromLe32(const std::string& bytes, std::size_t offset = 0) {
    unsigned long value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

} // namespace csxtest

#endif
