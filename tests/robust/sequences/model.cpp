#include "model.h"

#include <cctype>

#include "support/bytes.h"
#include "support/rules.h"

namespace sequences {

using csxtest::le32;
using csxtest::low32;

long asSigned(unsigned long word) {
    return static_cast<long>(word);
}

std::string runtimeText(const char* name, const std::vector<csxtest::Arg>& args) {
    return csxtest::run(name, args).text();
}

std::string bin2u(const std::string& bytes) {
    return runtimeText("BIN2U", {csxtest::str(bytes)});
}

// Numerics and logicals take 4 bytes, their value's 32 bits; a string by
// reference the 4 bytes of its copy's address; a string by value its bytes.
// A by-reference member's flags carry the marker of its cell or copy.
bool memberFor(const Value& value, bool byRef, const Value* nLength, Member* m) {
    unsigned long type = value.type();
    m->byRef = byRef;
    bool valid = true;
    if (type & XPP_NUMERIC) {
        m->kind = Kind::Numeric;
        m->bytes = le32(low32(value.nd()));
        m->length = 4;
    } else if (type & XPP_LOGICAL) {
        m->kind = Kind::Logical;
        m->bytes = le32(value.l() ? 1 : 0);
        m->length = 4;
    } else if (type & XPP_CHARACTER) {
        m->kind = Kind::Character;
        std::string text = value.bytes();
        if (byRef) {
            m->length = 4;
            m->held = text;
        } else {
            m->bytes = csxtest::textMember(text, nLength);
            m->length = static_cast<long>(m->bytes.size());
            valid = m->length > 0;
        }
    } else {
        valid = false;
    }
    if (byRef && m->kind != Kind::Character)
        m->held = m->bytes;
    m->flags = type;
    if (byRef)
        m->flags |= m->kind == Kind::Character ? 0x20000000ul : 0x40000000ul;
    return valid;
}

// A member at an offset whose bytes are not all inside the image is refused;
// so is any call on a descriptor that is not full or is spent.
Expected expectExtract(const Shadow& s, const std::string& image) {
    if (!s.full() || s.extracted >= s.n)
        return {true, "NIL"};
    const Member& m = s.members[s.extracted];
    size_t off = static_cast<size_t>(s.offset(s.extracted));
    if (off + static_cast<size_t>(m.length) > image.size())
        return {true, "NIL"};
    if (m.kind == Kind::Character) {
        std::string bytes = m.byRef ? m.held : image.substr(off, m.length);
        return {false, Value::str(bytes).text()};
    }
    unsigned long word = m.byRef ? csxtest::fromLe32(m.held, 0) : csxtest::fromLe32(image, off);
    if (m.kind == Kind::Logical)
        return {false, word ? ".T." : ".F."};
    return {false, Value::num(asSigned(word)).text()};
}

// A value cell is read through the address at the member's bytes: an image
// whose bytes there are not the cell's address would send the library to a
// wild address, which a program must not do.
bool dangerous(const Shadow& s, const std::string& image) {
    if (!s.full() || s.extracted >= s.n)
        return false;
    const Member& m = s.members[s.extracted];
    size_t off = static_cast<size_t>(s.offset(s.extracted));
    if (!m.byRef || m.kind == Kind::Character || off + 4 > image.size())
        return false;
    return image.substr(off, 4) != m.bytes;
}

const char CALLBACK_NAME[] = "SEQCALLBACK";

bool sameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Shorts arrive as the signed numbers their low 16 bits are; a signed
// argument as itself, saturated at -2^31 past the signed range; all others
// as the unsigned numbers C passed. A string is no number.
std::vector<double> expectedArguments(const TrampolineCall& call) {
    const csxtest::Signature& s = csxtest::signatures[call.index];
    std::vector<double> all;
    for (int i = 0; i < s.arguments(); ++i) {
        unsigned long v = call.slots[i];
        if (s.kind(i) == 's')
            all.push_back(static_cast<short>(v & 0xFFFF));
        else if (s.kind(i) == 'l')
            all.push_back(v <= 0x7FFFFFFFul ? static_cast<double>(v) : -2147483648.0);
        else if (s.kind(i) == 'u')
            all.push_back(static_cast<double>(v));
    }
    return all;
}

// The string up to its first zero byte; "" for no string at all.
std::string expectedText(const TrampolineCall& call) {
    bool text = csxtest::signatures[call.index].textArgument() != 0;
    return text && call.textGiven ? call.text.substr(0, call.text.find('\0')) : "";
}

// A long or short result is read as a 32-bit integer (a short keeps its low
// 16 bits, signed); any other as a number, keeping its low 32 bits. No
// result, or one of no number, gives 0.
unsigned long expectedResult(const TrampolineCall& call, bool found) {
    long place = 0;
    double placeReal = 0;
    if (found && call.reply == 0) {
        place = call.replyInt;
        placeReal = call.replyInt;
    } else if (found && call.reply == 1) {
        place = csxtest::signed32(call.replyReal);
        placeReal = call.replyReal;
    }
    csxtest::Narrowing narrowing = csxtest::signatures[call.index].result;
    if (narrowing == csxtest::Narrowing::Long)
        return static_cast<unsigned long>(place);
    if (narrowing == csxtest::Narrowing::Short)
        return static_cast<unsigned long>(static_cast<short>(place));
    return low32(placeReal);
}

} // namespace sequences
