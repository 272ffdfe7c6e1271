#include "cookbook/recipes.h"

#include <cstdio>

#include "cookbook/app.h"

namespace cookbook {

const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> all = {
        loading,      localTime,     computerName,  service, cursor,       version,
        accelerators, systemMessage, environment,   readers, refused,      codePages,
        childWindows, lineDda,       messageWindow, timer,   foreignThread};
    return all;
}

const Recipe* findRecipe(const std::string& name) {
    for (const Recipe& r : recipes())
        if (name == r.name)
            return &r;
    return nullptr;
}

std::string textOf(const char* text) {
    std::string t = text;
    if (!t.empty() && t[0] == '\n')
        t.erase(0, 1);
    if (t.empty() || t.back() != '\n')
        t += '\n';
    return t;
}

namespace {

void printText(const char* label, const std::string& text) {
    std::printf("  --- %s ---\n%s  --- end ---\n", label, text.c_str());
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string trimmed(const std::string& line) {
    size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? "" : line.substr(first);
}

// The first line of the excerpt that is not, indented as may be, a later line of the text.
int strayLine(const std::string& excerpt, const std::string& text) {
    std::vector<std::string> from = linesOf(text);
    size_t at = 0;
    std::vector<std::string> lines = linesOf(excerpt);
    for (size_t i = 0; i < lines.size(); ++i) {
        while (at < from.size() && trimmed(from[at]) != trimmed(lines[i]))
            ++at;
        if (at == from.size())
            return static_cast<int>(i);
        ++at;
    }
    return -1;
}

} // namespace

std::vector<std::string> strayExcerpts() {
    std::vector<std::string> stray;
    for (const Recipe& r : recipes()) {
        for (size_t k = 0; k < r.excerpts.size(); ++k) {
            std::string excerpt = textOf(r.excerpts[k]);
            int line = strayLine(excerpt, textOf(r.text));
            if (line >= 0)
                stray.push_back(std::string("recipe ") + r.name + ", excerpt " +
                                std::to_string(k + 1) + ": line \"" +
                                linesOf(excerpt)[static_cast<size_t>(line)] +
                                "\" is not a line of the recipe, in order");
        }
    }
    return stray;
}

bool runRecipe(const Recipe& recipe, std::vector<Printed>* printed) {
    app::section(std::string("Recipe: ") + recipe.title + " (" + recipe.name + ")");
    printText("Xbase++", textOf(recipe.text));
    for (const char* excerpt : recipe.excerpts)
        printText("excerpt", textOf(excerpt));
    int before = app::failures();
    recipe.step();
    bool passed = app::failures() == before;
    if (passed && printed) {
        printed->push_back({recipe.name, textOf(recipe.text)});
        for (const char* excerpt : recipe.excerpts)
            printed->push_back({recipe.name, textOf(excerpt)});
    }
    return passed;
}

} // namespace cookbook
