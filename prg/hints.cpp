#include "prg/hints.h"

#include <algorithm>

#include "prg/source.h"

namespace prg {

namespace {

// The edits that make one name the other: a letter inserted, dropped,
// changed, or two neighbours swapped, each one edit.
size_t distance(const std::string& a, const std::string& b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t changed = d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, changed});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// A slip is one edit in a short name, two in a longer one: more, and the
// name is another word, not a typing error.
size_t slips(const std::string& name) {
    return name.size() <= 4 ? 1 : 2;
}

} // namespace

std::string unknownFunction(const std::string& name, const std::vector<std::string>& known) {
    std::string text = "unknown function " + name + "()";
    std::string wanted = upper(name);
    if (wanted == "CSCALLBACK")
        return text + ": csx.dll exports it but does not register it, so the program declares it: "
                      "FUNCTION CSCALLBACK( cFunction, nCode ) returning DllCall( nCsx, "
                      "DLL_XPPCALL, \"CSCALLBACK\", cFunction, nCode ), nCsx csx.dll's handle, "
                      "as docs/callbacks.md shows under \"Declaring CSCALLBACK\" "
                      "(cookbook/recipe.ch declares it so)";
    size_t best = slips(wanted);
    std::vector<std::string> closest, seen;
    for (const std::string& k : known) {
        std::string u = upper(k);
        if (u == wanted || std::find(seen.begin(), seen.end(), u) != seen.end())
            continue;
        seen.push_back(u);
        size_t d = distance(wanted, u);
        if (d > best)
            continue;
        if (d < best || closest.empty()) {
            best = d;
            closest.clear();
        }
        if (d == best)
            closest.push_back(k);
    }
    if (closest.empty())
        return text;
    std::sort(closest.begin(), closest.end());
    text += "; did you mean ";
    for (size_t i = 0; i < closest.size(); ++i)
        text += (i == 0 ? "" : i + 1 == closest.size() ? " or " : ", ") + closest[i] + "()";
    return text + "?";
}

} // namespace prg
