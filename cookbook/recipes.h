// The cookbook's recipes: each an Xbase++ text, as docs/cookbook.md shows it,
// and its twin, a step that does what the text does through the stand-in
// runtime and csx.dll against the real Win32 functions, and checks what it
// got against the same calls made directly in C.
#ifndef CSX_COOKBOOK_RECIPES_H
#define CSX_COOKBOOK_RECIPES_H

#include <string>
#include <vector>

namespace cookbook {

struct Recipe {
    const char* name;  // how the command line and the demo pick it
    const char* title; // the heading in docs/cookbook.md
    const char* text;  // the Xbase++ text, starting after a newline
    // Parts of the text quoted elsewhere in docs/: lines of the text, in its order.
    std::vector<const char*> excerpts;
    void (*step)(); // the twin; reports through app::check
};

// Every recipe, in the order of docs/cookbook.md.
const std::vector<Recipe>& recipes();
const Recipe* findRecipe(const std::string& name);

// A text as printed and as docs/ must quote it: lines ending in a newline.
std::string textOf(const char* text);

// Texts that an executed step printed: its recipe and the recipe's excerpts.
struct Printed {
    std::string recipe;
    std::string text;
};

// Prints the recipe's title and texts and runs its twin; true when every check
// passed. The texts of a recipe that passed are added to printed.
bool runRecipe(const Recipe& recipe, std::vector<Printed>* printed);

// The excerpts whose lines are not lines of their recipe's text, in order; one
// message each.
std::vector<std::string> strayExcerpts();

// The recipes, by room.
extern const Recipe loading, localTime, computerName, service, cursor, version, systemMessage,
    accelerators, refused;
extern const Recipe messageWindow, timer, codePages, childWindows, lineDda, foreignThread;
extern const Recipe environment, readers;

} // namespace cookbook

#endif
