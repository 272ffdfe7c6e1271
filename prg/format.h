// How values are written: by ? and ??, and by Str().
#ifndef CSX_PRG_FORMAT_H
#define CSX_PRG_FORMAT_H

#include <string>

#include "prg/source.h"
#include "xpprt1.h"

namespace prg {

// Str( n, nLength [, nDecimals] ): nLength characters, decimals < 0 not given
// (0); asterisks when the number does not fit.
std::string formatNumber(double n, long long length, long long decimals);
// Str( n ) and ?: the decimals the value carries, its integer part in at
// least the places it carries (10 by default).
std::string shownNumber(ContainerHandle h);
// n rounded to that many decimals (to the left of the point when negative):
// a 5 in the first dropped digit rounds away from zero, also where binary
// floating point holds the number a hair below it (2.675 gives 2.68).
double roundTo(double n, int decimals);
// A number as a message shows it: 3, 2.5.
std::string formatPlain(double n);
// A value as ? prints it; arrays and code blocks are refused.
std::string shownText(ContainerHandle h, const Where& at);

} // namespace prg

#endif
