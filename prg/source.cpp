/*
 * Builds the one line in which an error is shown: the file, the line number when it is above 0,
 * then the message, which errorLine passes through printable.
 */
#include "prg/source.h"

#include <cctype>
#include <cstdio>

namespace prg {

std::string upper(std::string s) {
    // Without the cast to unsigned char, bytes from 0x80 up could reach toupper as negatives.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string printable(const std::string& text) {
    std::string out;
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) {
            out += c;
            continue;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", b);
        out += hex;
    }
    return out;
}

std::string errorLine(const Error& e) {
    std::string line = e.at.line > 0 ? "(" + std::to_string(e.at.line) + ")" : "";
    return e.at.file + line + ": error: " + printable(e.text);
}

} // namespace prg
