// What an error says about the way out: the function a misspelt name
// probably meant, and how CSCALLBACK is declared.
#ifndef CSX_PRG_HINTS_H
#define CSX_PRG_HINTS_H

#include <string>
#include <vector>

namespace prg {

// The refusal of a call of a function the runtime does not know, with the
// known names closest to it (as the runtime knows them; compared without
// case) when one is close enough to be a slip, or for CSCALLBACK how the
// program declares it.
std::string unknownFunction(const std::string& name, const std::vector<std::string>& known);

} // namespace prg

#endif
