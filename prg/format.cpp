// ? writes a number as Str() gives it without a length: Xbase++ documents
// that width as at least 10 digits plus the decimals the value carries. The
// rest follows Clipper: .T./.F., NIL, dates as mm/dd/yy.
#include "prg/format.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "prg/containers.h"

namespace prg {

namespace {

// How far below a half a scaled number may lie and still count as one: a few
// units in the last place, what converting and scaling a decimal can lose.
const double HALF_TOLERANCE = 4 * DBL_EPSILON;

// Beyond MAX_DECIMALS the digits are the double's own, correctly rounded.
std::string fixed(double n, int decimals) {
    double shown = decimals <= MAX_DECIMALS ? roundTo(n, decimals) : n;
    int size = std::snprintf(nullptr, 0, "%.*f", decimals, shown);
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(&text[0], text.size(), "%.*f", decimals, shown);
    text.resize(static_cast<size_t>(size));
    return text;
}

std::string padded(const std::string& text, size_t width) {
    return std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
}

std::string date(long yyyymmdd) {
    char text[16];
    std::snprintf(text, sizeof text, "%02ld/%02ld/%02ld", yyyymmdd / 100 % 100, yyyymmdd % 100,
                  yyyymmdd / 10000 % 100);
    return text;
}

} // namespace

double roundTo(double n, int decimals) {
    // From 2^52 on a double has no fraction, and scaling it could overflow.
    if (decimals >= 0 && !(std::fabs(n) < 4503599627370496.0))
        return n;
    double scale = std::pow(10.0, decimals);
    double x = std::fabs(n * scale);
    double whole = std::floor(x);
    if (x - whole >= 0.5 - HALF_TOLERANCE * x)
        whole += 1;
    double r = std::copysign(whole / scale, n);
    return r == 0 ? 0 : r;
}

std::string formatNumber(double n, long long length, long long decimals) {
    // The text holds at least the point and the decimals; a number too wide
    // for the length is asterisks, so they are never written out.
    if (decimals > 0 && decimals + 2 > length)
        return std::string(static_cast<size_t>(length), '*');
    std::string text = fixed(n, decimals > 0 ? static_cast<int>(decimals) : 0);
    if (text.size() > static_cast<size_t>(length))
        return std::string(static_cast<size_t>(length), '*');
    return padded(text, static_cast<size_t>(length));
}

std::string shownNumber(ContainerHandle h) {
    int decimals = decimalsOf(h);
    return padded(fixed(numberOf(h), decimals),
                  static_cast<size_t>(digitsOf(h) + (decimals > 0 ? decimals + 1 : 0)));
}

std::string formatPlain(double n) {
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", n);
    return text;
}

std::string shownText(ContainerHandle h, const Where& at) {
    switch (typeLetter(h)) {
    case 'C':
        return bytesOf(h);
    case 'N':
        return shownNumber(h);
    case 'L':
        return logicalOf(h) ? ".T." : ".F.";
    case 'D':
        return date(dateOf(h));
    case 'U':
        return "NIL";
    default:
        unsupported(at, std::string("? of a value of type ") + typeLetter(h));
    }
}

} // namespace prg
