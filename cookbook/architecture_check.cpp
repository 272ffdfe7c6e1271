#include "cookbook/architecture_check.h"

#include <windows.h>

#include <cctype>
#include <cstdio>
#include <set>
#include <vector>

#include "cookbook/docs_check.h"

namespace cookbook {

namespace {

using Lines = std::vector<std::string>;

std::string trimmed(const std::string& s) {
    size_t first = s.find_first_not_of(' ');
    size_t last = s.find_last_not_of(' ');
    return first == std::string::npos ? "" : s.substr(first, last - first + 1);
}

// The cells of a table line "| a | b |".
Lines cells(const std::string& line) {
    Lines all;
    size_t start = 1;
    for (size_t bar = line.find('|', start); bar != std::string::npos;
         bar = line.find('|', start)) {
        all.push_back(trimmed(line.substr(start, bar - start)));
        start = bar + 1;
    }
    return all;
}

// The texts between backquotes.
Lines quoted(const std::string& cell) {
    Lines all;
    for (size_t open = cell.find('`'); open != std::string::npos;) {
        size_t close = cell.find('`', open + 1);
        if (close == std::string::npos)
            break;
        all.push_back(cell.substr(open + 1, close - open - 1));
        open = cell.find('`', close + 1);
    }
    return all;
}

enum class Role { Other, Room, Files, Functions };

Role roleOf(const std::string& heading) {
    if (heading == "room")
        return Role::Room;
    if (heading == "file" || heading == "files" || heading == "folder" || heading == "where")
        return Role::Files;
    if (heading == "function" || heading == "functions")
        return Role::Functions;
    return Role::Other;
}

bool identifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The files of a path: itself, or for NAME.* every file NAME.EXT of its folder.
Lines filesOf(const std::string& root, const std::string& path) {
    if (path.size() < 2 || path.compare(path.size() - 2, 2, ".*") != 0) {
        DWORD a = GetFileAttributesA((root + "/" + path).c_str());
        return a == INVALID_FILE_ATTRIBUTES ? Lines() : Lines{path};
    }
    Lines found;
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((root + "/" + path).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return found;
    do
        found.push_back(folder + data.cFileName);
    while (FindNextFileA(search, &data));
    FindClose(search);
    return found;
}

// The source without comments, string and character literals (each made a
// space), so that only code names a function.
std::string codeOf(const Lines& lines) {
    std::string all, code;
    for (const std::string& l : lines)
        all += l + "\n";
    for (size_t i = 0; i < all.size(); ++i) {
        if (all.compare(i, 2, "//") == 0) {
            i = all.find('\n', i) - 1;
        } else if (all.compare(i, 2, "/*") == 0) {
            size_t end = all.find("*/", i + 2);
            i = end == std::string::npos ? all.size() : end + 1;
            code += ' ';
        } else if (all[i] == '"' || all[i] == '\'') {
            char quote = all[i];
            for (++i; i < all.size() && all[i] != quote && all[i] != '\n'; ++i)
                i += all[i] == '\\';
            code += ' ';
        } else {
            code += all[i];
        }
    }
    return code;
}

// Whether the code defines or declares name: the name after a type (a word,
// *, &, > or ::) and before (, [, =, {, ; or the end of a #define's name.
bool defines(const std::string& code, const std::string& name) {
    static const std::set<std::string> notTypes = {"return", "else",   "case", "throw", "new",
                                                   "delete", "sizeof", "do",   "goto"};
    for (size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
        size_t end = at + name.size();
        if ((at > 0 && identifierChar(code[at - 1])) ||
            (end < code.size() && identifierChar(code[end])))
            continue;
        size_t after = code.find_first_not_of(" \t", end);
        size_t lineStart = code.rfind('\n', at) + 1;
        std::string before = code.substr(lineStart, at - lineStart);
        while (!before.empty() && (before.back() == ' ' || before.back() == '\t'))
            before.pop_back();
        if (before == "#define" || before == "# define")
            return true;
        if (before.empty() || after == std::string::npos ||
            std::string("([={;").find(code[after]) == std::string::npos)
            continue;
        char last = before.back();
        if (last == ':' && (before.size() < 2 || before[before.size() - 2] != ':'))
            continue;
        if (!identifierChar(last) && last != '*' && last != '&' && last != '>' && last != ':')
            continue;
        size_t word = before.find_last_not_of("abcdefghijklmnopqrstuvwxyz_");
        if (notTypes.count(before.substr(word == std::string::npos ? 0 : word + 1)))
            continue;
        return true;
    }
    return false;
}

struct Checker {
    const std::string& root;
    const std::string& page;
    int failing = 0;

    void fail(int line, const std::string& what) {
        std::printf("%s:%d: %s\n", page.c_str(), line, what.c_str());
        ++failing;
    }

    // The files a cell names, each checked to exist; a folder ends with /.
    Lines files(int line, const std::string& room, const std::string& cell) {
        Lines all;
        for (std::string path : quoted(cell)) {
            if (path.find('/') == std::string::npos && !room.empty())
                path = room + path;
            if (path.empty() || path.find(' ') != std::string::npos)
                continue;
            if (path.back() == '/') {
                DWORD a = GetFileAttributesA((root + "/" + path).c_str());
                if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY))
                    fail(line, "no folder " + path);
                continue;
            }
            Lines found = filesOf(root, path);
            if (found.empty())
                fail(line, "no file " + path);
            all.insert(all.end(), found.begin(), found.end());
        }
        return all;
    }

    void functions(int line, const Lines& files, const std::string& cell) {
        std::string code;
        for (const std::string& f : files) {
            Lines text;
            if (readLines(root + "/" + f, &text))
                code += codeOf(text) + "\n";
        }
        std::string where;
        for (const std::string& f : files)
            where += (where.empty() ? "" : ", ") + f;
        for (std::string name : quoted(cell)) {
            size_t colons = name.rfind("::");
            if (colons != std::string::npos)
                name = name.substr(colons + 2);
            if (name.empty() || !identifierChar(name[0]))
                continue;
            if (files.empty())
                fail(line, "the function " + name + " is named with no file");
            else if (!defines(code, name))
                fail(line, where + " has no function " + name);
        }
    }

    void row(int line, const std::vector<Role>& roles, const Lines& cells) {
        std::string room;
        for (size_t i = 0; i < roles.size() && i < cells.size(); ++i)
            if (roles[i] == Role::Room && !quoted(cells[i]).empty())
                room = quoted(cells[i])[0];
        Lines named;
        for (size_t i = 0; i < roles.size() && i < cells.size(); ++i)
            if (roles[i] == Role::Files) {
                Lines some = files(line, room, cells[i]);
                named.insert(named.end(), some.begin(), some.end());
            }
        if (!room.empty() && named.empty())
            files(line, "", "`" + room + "`");
        for (size_t i = 0; i < roles.size() && i < cells.size(); ++i)
            if (roles[i] == Role::Functions)
                functions(line, named, cells[i]);
    }
};

} // namespace

int checkArchitecture(const std::string& root, const std::string& page) {
    Lines lines;
    if (!readLines(page, &lines)) {
        std::printf("%s: cannot be read\n", page.c_str());
        return -1;
    }
    Checker c{root, page};
    int rows = 0;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].compare(0, 1, "|") != 0 || lines[i + 1].compare(0, 4, "|---") != 0)
            continue;
        std::vector<Role> roles;
        for (const std::string& heading : cells(lines[i])) {
            std::string h;
            for (char ch : heading)
                h += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            roles.push_back(roleOf(h));
        }
        for (i += 2; i < lines.size() && lines[i].compare(0, 1, "|") == 0; ++i, ++rows)
            c.row(static_cast<int>(i) + 1, roles, cells(lines[i]));
    }
    std::printf("architecture check: %d table rows in %s, %d failure(s)\n", rows, page.c_str(),
                c.failing);
    return c.failing;
}

} // namespace cookbook
