// Bytes as C keeps them in memory: 32-bit values low byte first, for tests
// that lay out images and pointer arrays and read them back.
#ifndef CSX_TESTS_SUPPORT_BYTES_H
#define CSX_TESTS_SUPPORT_BYTES_H

#include <cstddef>
#include <string>

namespace csxtest {

// An address as the 32-bit number a program holds it as.
inline unsigned long addressNumber(const void* p) {
    return reinterpret_cast<unsigned long>(p);
}

inline std::string le32(unsigned long value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// The 32-bit value at offset; a read past the end fails the test program
// (std::out_of_range) rather than reading what follows.
inline unsigned long fromLe32(const std::string& bytes, std::size_t offset = 0) {
    unsigned long value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes.at(offset + i));
    return value;
}

// The address the 32-bit value at offset stands for.
inline char* pointerAt(const std::string& bytes, std::size_t offset) {
    return reinterpret_cast<char*>(fromLe32(bytes, offset));
}

// Bytes as "05 00 00 00".
std::string hex(const std::string& bytes);

} // namespace csxtest

#endif
