#include "cookbook/docs_check.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace cookbook {

namespace {

using Lines = std::vector<std::string>;

struct Block {
    std::string file;
    int line = 0;       // the line after the opening fence, from 1
    std::string before; // the line right before the fence
    Lines text;
};

// Strips spaces only; tabs stay.
std::string trimmed(const std::string& s) {
    size_t first = s.find_first_not_of(' ');
    size_t last = s.find_last_not_of(' ');
    return first == std::string::npos ? "" : s.substr(first, last - first + 1);
}

// The text between "<!-- OPEN" and "-->", trimmed; false when the line is no such comment.
bool comment(const std::string& line, const std::string& open, std::string* inside) {
    const std::string start = "<!-- " + open, end = "-->";
    // The length test keeps the opening and closing text from sharing characters, which would make
    // the length given to substr wrap around. With "program:" as the opening, "<!-- program: a.prg
    // -->" yields "a.prg".
    if (line.compare(0, start.size(), start) != 0 || line.size() < start.size() + end.size() ||
        line.compare(line.size() - end.size(), end.size(), end) != 0)
        return false;
    *inside = trimmed(line.substr(start.size(), line.size() - start.size() - end.size()));
    return true;
}

// The ```xbase blocks of a file; an unclosed one runs to the end.
std::vector<Block> xbaseBlocks(const std::string& file, const Lines& lines) {
    std::vector<Block> blocks;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].compare(0, 3, "```") != 0)
            continue;
        Block b;
        b.file = file;
        b.line = static_cast<int>(i) + 2;
        b.before = i > 0 ? lines[i - 1] : "";
        bool xbase = lines[i] == "```xbase";
        // Moves the outer index on to the closing fence, which the outer loop then steps over.
        // Blocks in other languages are walked the same way and dropped, otherwise their closing
        // fence would be taken for an opening one.
        for (++i; i < lines.size() && lines[i].compare(0, 3, "```") != 0; ++i)
            b.text.push_back(lines[i]);
        if (xbase)
            blocks.push_back(b);
    }
    return blocks;
}

// ---- Programs and their regions ----

struct Program {
    bool read = false;
    std::string error; // a marker out of place, said once
    Lines whole;       // without marker lines
    // A region opened and closed several times holds its pieces one after the other.
    std::map<std::string, Lines> regions;
};

// "// >> NAME" opens, "// << NAME" closes; any other line is none.
bool marker(const std::string& line, bool* opens, std::string* name) {
    // Trimming first allows indented markers. It also takes the last space from a marker without a
    // name, which then counts as an ordinary line.
    std::string t = trimmed(line);
    if (t.compare(0, 6, "// >> ") != 0 && t.compare(0, 6, "// << ") != 0)
        return false;
    *opens = t[3] == '>';
    *name = trimmed(t.substr(6));
    return true;
}

// Removes the indentation the piece's lines have in common before appending it: lines indented by
// 4 and 8 spaces come out with 0 and 4. Blank lines do not count towards the minimum and come out
// empty.
void addPiece(Lines* region, const Lines& piece) {
    size_t least = std::string::npos;
    for (const std::string& l : piece)
        if (!trimmed(l).empty())
            least = std::min(least, l.find_first_not_of(' '));
    for (const std::string& l : piece)
        region->push_back(least == std::string::npos || l.size() < least ? trimmed(l)
                                                                         : l.substr(least));
}

Program readProgram(const std::string& path) {
    Program p;
    Lines lines;
    if (!(p.read = readLines(path, &lines)))
        return p;
    std::map<std::string, Lines> open; // the piece each open region gathers
    for (size_t i = 0; i < lines.size(); ++i) {
        bool opens = false;
        std::string name;
        if (!marker(lines[i], &opens, &name)) {
            p.whole.push_back(lines[i]);
            for (auto& o : open)
                o.second.push_back(lines[i]);
            continue;
        }
        std::string at = path + ":" + std::to_string(i + 1) + ": ";
        if (opens && !open.emplace(name, Lines()).second)
            p.error = at + "region " + name + " opened twice";
        if (!opens && !open.count(name))
            p.error = at + "region " + name + " closed, never opened";
        if (!opens && open.count(name)) {
            addPiece(&p.regions[name], open[name]);
            open.erase(name);
        }
    }
    for (const auto& o : open)
        p.error = path + ": region " + o.first + " never closed";
    return p;
}

// ---- Comparing ----

struct Checker {
    const DocsCheck& check;
    // References handed out by program() stay valid while further programs are added, because a
    // std::map does not move its elements.
    std::map<std::string, Program> programs;
    std::set<std::string> quoted; // "PATH" and "PATH REGION"
    int failing = 0;

    void fail(const std::string& where, const std::string& what) {
        std::printf("%s: %s\n", where.c_str(), what.c_str());
        ++failing;
    }

    // Reads the program on the first request, so a misplaced marker is reported once however many
    // blocks name the file. A failed read is kept too.
    Program& program(const std::string& path) {
        auto found = programs.find(path);
        if (found == programs.end()) {
            found = programs.emplace(path, readProgram(check.root + "/" + path)).first;
            if (!found->second.error.empty())
                fail(found->second.error, "a region marker out of place");
        }
        return found->second;
    }

    bool runs(const std::string& path) const {
        return std::find(check.run.begin(), check.run.end(), path) != check.run.end();
    }

    void compare(const Block& b, const Lines& want, const std::string& source) {
        size_t same = 0;
        while (same < b.text.size() && same < want.size() && b.text[same] == want[same])
            ++same;
        if (same == b.text.size() && same == want.size())
            return;
        fail(b.file + ":" + std::to_string(b.line + static_cast<int>(same)),
             "this ```xbase block is not the text of " + source);
        std::printf("    docs:    %s\n",
                    same < b.text.size() ? b.text[same].c_str() : "(the block ends)");
        std::printf("    program: %s\n",
                    same < want.size() ? want[same].c_str() : "(the text ends)");
    }

    void block(const Block& b) {
        std::string where = b.file + ":" + std::to_string(b.line - 1), named;
        // A block with a reason is accepted without comparing its text.
        if (comment(b.before, "not executed:", &named)) {
            if (named.empty())
                fail(where, "a block not executed must say why");
            return;
        }
        if (!comment(b.before, "program:", &named) || named.empty()) {
            fail(where, "the line before this ```xbase block names no program "
                        "(<!-- program: PATH [REGION] -->) and gives no reason it is not run");
            return;
        }
        // The first space ends the path, so a path cannot contain one: "a.prg Main" is region Main
        // of a.prg.
        size_t space = named.find(' ');
        std::string path = named.substr(0, space);
        std::string region = space == std::string::npos ? "" : trimmed(named.substr(space));
        if (!runs(path)) {
            fail(where, path + " is not a program the tests run");
            return;
        }
        const Program& p = program(path);
        if (!p.read) {
            fail(where, path + " cannot be read");
            return;
        }
        if (!region.empty() && !p.regions.count(region)) {
            fail(where, path + " has no region " + region);
            return;
        }
        // Recorded before comparing, so a block with outdated text is reported once and not also
        // as a missing quote. unquoted() looks for the path, one space and the region.
        quoted.insert(named);
        compare(b, region.empty() ? p.whole : p.regions.at(region),
                region.empty() ? path : path + ", region " + region);
    }

    // What a program shows that no block quotes.
    void unquoted(const std::string& path) {
        const Program& p = program(path);
        // A program without regions must be quoted whole. One with regions needs each of them
        // quoted, even when a block shows the whole program.
        if (p.regions.empty() && !quoted.count(path))
            fail(path, "quoted by no ```xbase block");
        for (const auto& r : p.regions)
            if (!quoted.count(path + " " + r.first))
                fail(path, "region " + r.first + " quoted by no ```xbase block");
    }
};

// The names in backquotes of the list after each `<!-- standard functions -->`
// line, up to a blank line or the next item of a Markdown list; a list's
// line is its first line.
std::map<int, std::set<std::string>> functionLists(const Lines& lines) {
    std::map<int, std::set<std::string>> lists;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (trimmed(lines[i]) != "<!-- standard functions -->")
            continue;
        std::set<std::string>& names = lists[static_cast<int>(i) + 2];
        for (size_t first = ++i; i < lines.size() && !trimmed(lines[i]).empty() &&
                                 (i == first || trimmed(lines[i]).compare(0, 2, "- ") != 0);
             ++i) {
            const std::string& l = lines[i];
            for (size_t open = l.find('`'); open != std::string::npos;) {
                size_t close = l.find('`', open + 1);
                if (close == std::string::npos)
                    break;
                std::string name = l.substr(open + 1, close - open - 1);
                bool identifier = !name.empty() && name.find_first_not_of(
                                                       "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopq"
                                                       "rstuvwxyz0123456789_") == std::string::npos;
                if (identifier)
                    names.insert(name);
                open = l.find('`', close + 1);
            }
        }
    }
    return lists;
}

std::string joined(const std::vector<std::string>& names) {
    std::string all;
    for (const std::string& n : names)
        all += (all.empty() ? "" : ", ") + n;
    return all;
}

// The .md files of a folder, or the path itself when it is a file.
std::vector<std::string> markdownFiles(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    // A path that does not exist is returned as it is, so that reading it fails in checkDocs
    // rather than passing unnoticed.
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
    // The search order depends on the file system; sorting keeps the report in a fixed order.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

bool readLines(const std::string& path, Lines* lines) {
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

int checkDocs(const DocsCheck& check) {
    Checker c{check, {}, {}, 0};
    int blocks = 0, files = 0, lists = 0;
    std::set<std::string> table(check.functions.begin(), check.functions.end());
    for (const std::string& path : check.docs)
        for (const std::string& file : markdownFiles(path)) {
            Lines lines;
            if (!readLines(file, &lines)) {
                std::printf("%s: cannot be read\n", file.c_str());
                return -1;
            }
            ++files;
            for (const Block& b : xbaseBlocks(file, lines)) {
                ++blocks;
                c.block(b);
            }
            for (const auto& list : functionLists(lines)) {
                ++lists;
                std::vector<std::string> missing, extra;
                std::set_difference(table.begin(), table.end(), list.second.begin(),
                                    list.second.end(), std::back_inserter(missing));
                std::set_difference(list.second.begin(), list.second.end(), table.begin(),
                                    table.end(), std::back_inserter(extra));
                if (!missing.empty() || !extra.empty())
                    c.fail(file + ":" + std::to_string(list.first),
                           "this list is not the interpreter's table of standard functions"
                           " (prg/builtins.cpp): not listed: " +
                               (missing.empty() ? "none" : joined(missing)) +
                               "; not in the table: " + (extra.empty() ? "none" : joined(extra)));
            }
        }
    if (!table.empty() && lists == 0)
        c.fail("docs", "no list of the standard functions (<!-- standard functions -->)");
    std::set<std::string> named;
    for (const auto& p : c.programs)
        named.insert(p.first);
    named.insert(check.shown.begin(), check.shown.end());
    for (const std::string& path : named)
        c.unquoted(path);
    std::printf("docs check: %d ```xbase blocks in %d files, %d failure(s)\n", blocks, files,
                c.failing);
    return c.failing;
}

} // namespace cookbook
