// Xbase++ does not document how ? writes a value. This follows Clipper: a
// number as Str() gives it (integers 10 wide, floating numerics 13 wide with
// 2 decimals, SET DECIMALS 2), .T./.F., NIL, dates as mm/dd/yy.
#include "prg/format.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "prg/containers.h"

namespace prg {

namespace {

const int DEFAULT_DIGITS = 10;
const int DEFAULT_DECIMALS = 2;

// How far below a half a scaled number may lie and still count as one: a few
// units in the last place, what converting and scaling a decimal can lose.
const double HALF_TOLERANCE = 4 * DBL_EPSILON;

std::string fixed(double n, int decimals) {
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, roundTo(n, decimals));
    return text;
}

std::string date(long yyyymmdd) {
    char text[16];
    std::snprintf(text, sizeof text, "%02ld/%02ld/%02ld", yyyymmdd / 100 % 100, yyyymmdd % 100,
                  yyyymmdd / 10000 % 100);
    return text;
}

} // namespace

double roundTo(double n, int decimals) {
    double scale = std::pow(10.0, decimals);
    double x = std::fabs(n * scale);
    double whole = std::floor(x);
    if (x - whole >= 0.5 - HALF_TOLERANCE * x)
        whole += 1;
    double r = std::copysign(whole / scale, n);
    return r == 0 ? 0 : r;
}

std::string formatNumber(double n, bool real, int length, int decimals) {
    if (decimals < 0)
        decimals = length < 0 && real ? DEFAULT_DECIMALS : 0;
    std::string text = fixed(n, decimals);
    if (length < 0) {
        int width = DEFAULT_DIGITS + (decimals > 0 ? decimals + 1 : 0);
        return std::string(text.size() < static_cast<size_t>(width) ? width - text.size() : 0,
                           ' ') +
               text;
    }
    if (text.size() > static_cast<size_t>(length))
        return std::string(static_cast<size_t>(length), '*');
    return std::string(static_cast<size_t>(length) - text.size(), ' ') + text;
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
        return formatNumber(numberOf(h), isReal(h), -1, -1);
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
