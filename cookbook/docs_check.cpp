#include "cookbook/docs_check.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace cookbook {

namespace {

struct Block {
    int line = 0;        // the line after the opening fence, from 1
    bool marked = false; // <!-- not executed: REASON --> right before the fence
    std::string text;
};

bool readFile(const std::string& path, std::vector<std::string>* lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines->push_back(line);
    }
    return true;
}

bool isMarker(const std::string& line) {
    const std::string open = "<!-- not executed:", close = "-->";
    if (line.compare(0, open.size(), open) != 0 || line.size() < open.size() + close.size())
        return false;
    if (line.compare(line.size() - close.size(), close.size(), close) != 0)
        return false;
    std::string reason = line.substr(open.size(), line.size() - open.size() - close.size());
    return reason.find_first_not_of(' ') != std::string::npos;
}

// The ```xbase blocks of a file; an unclosed one runs to the end.
std::vector<Block> xbaseBlocks(const std::vector<std::string>& lines) {
    std::vector<Block> blocks;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].compare(0, 3, "```") != 0)
            continue;
        bool xbase = lines[i] == "```xbase";
        Block b;
        b.line = static_cast<int>(i) + 2;
        b.marked = i > 0 && isMarker(lines[i - 1]);
        for (++i; i < lines.size() && lines[i].compare(0, 3, "```") != 0; ++i)
            b.text += lines[i] + "\n";
        if (xbase)
            blocks.push_back(b);
    }
    return blocks;
}

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

size_t commonLines(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return n;
}

// Says where the block parts from the printed text it is closest to.
void reportMismatch(const std::string& file, const Block& block,
                    const std::vector<Printed>& printed) {
    std::vector<std::string> got = split(block.text);
    const Printed* nearest = nullptr;
    size_t best = 0;
    for (const Printed& p : printed) {
        size_t n = commonLines(got, split(p.text));
        if (!nearest || n > best) {
            nearest = &p;
            best = n;
        }
    }
    int line = block.line + static_cast<int>(best);
    std::printf("%s:%d: this ```xbase block equals no text an executed recipe printed\n",
                file.c_str(), line);
    std::printf("    docs:    %s\n", best < got.size() ? got[best].c_str() : "(the block ends)");
    if (nearest) {
        std::vector<std::string> want = split(nearest->text);
        std::printf("    printed: %s   (recipe %s)\n",
                    best < want.size() ? want[best].c_str() : "(the text ends)",
                    nearest->recipe.c_str());
    }
}

int checkFile(const std::string& file, const std::vector<Printed>& printed, int* blocks) {
    std::vector<std::string> lines;
    if (!readFile(file, &lines)) {
        std::printf("%s: cannot be read\n", file.c_str());
        return -1;
    }
    int failing = 0;
    for (const Block& b : xbaseBlocks(lines)) {
        ++*blocks;
        bool found = false;
        for (const Printed& p : printed)
            found = found || p.text == b.text;
        if (found || b.marked)
            continue;
        reportMismatch(file, b, printed);
        ++failing;
    }
    return failing;
}

// The .md files of a folder, or the path itself when it is a file.
std::vector<std::string> markdownFiles(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return {path};
    std::vector<std::string> files;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((path + "/*.md").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return files;
    do
        files.push_back(path + "/" + found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}

} // namespace

int checkDocs(const std::vector<std::string>& paths, const std::vector<Printed>& printed) {
    int failing = 0, blocks = 0, files = 0;
    for (const std::string& path : paths) {
        for (const std::string& file : markdownFiles(path)) {
            int f = checkFile(file, printed, &blocks);
            if (f < 0)
                return -1;
            failing += f;
            ++files;
        }
    }
    std::printf("docs check: %d ```xbase blocks in %d files, %d equal no executed text\n", blocks,
                files, failing);
    return failing;
}

} // namespace cookbook
