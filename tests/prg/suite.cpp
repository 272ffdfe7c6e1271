// Runs every .prg file of one folder as a test of its own, in process under
// the runtime's ownership checks. A file says what it must give in its own
// comments (docs/working-on-csx.md):
//   // expect: TEXT          the next line of output, in file order
//   // error: TEXT           the run stops here: FILE(LINE): error: TEXT, exit 1
//   // error at end: TEXT    the run is refused at its end: FILE: error: TEXT
//   // warning: TEXT         FILE(LINE): warning: TEXT on stderr, in file order
// With no error note the run must end with status 0 and nothing on stderr
// but its warnings.
// With --interpreter PRG each file runs in a child process of that
// interpreter instead, for the cases that end the process (a fault): its
// exit status, output and error lines are held to the same notes, and what
// else it wrote to stderr (the runtime's guard report, Wine's heap
// warnings) is passed on for the test script to read.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "prg/run.h"
#include "support/runtime_test.h"

namespace {

struct Expected {
    std::vector<std::string> lines; // of output
    std::string err;
    bool fails = false; // an error: exit status 1
    bool atEnd = false; // an error at the end: what it names was left
};

// The lines of a file, with CR LF, LF and CR each ending one.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

// The text after a note on the line ("" and false when there is none).
bool note(const std::string& line, const char* name, std::string& text) {
    std::string marker = std::string("// ") + name + ":";
    size_t at = line.find(marker);
    if (at == std::string::npos)
        return false;
    text = line.substr(at + marker.size());
    if (!text.empty() && text[0] == ' ')
        text.erase(0, 1);
    return true;
}

Expected expectations(const std::string& path, const std::string& text) {
    Expected e;
    std::vector<std::string> lines = linesOf(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string t;
        if (note(lines[i], "expect", t))
            e.lines.push_back(t);
        if (note(lines[i], "warning", t))
            e.err += path + "(" + std::to_string(i + 1) + "): warning: " + t + "\n";
        if (note(lines[i], "error at end", t)) {
            e.err += path + ": error: " + t + "\n";
            e.atEnd = e.fails = true;
        } else if (note(lines[i], "error", t)) {
            e.err += path + "(" + std::to_string(i + 1) + "): error: " + t + "\n";
            e.fails = true;
        }
    }
    return e;
}

// The output as lines: each ? starts its line with CR LF, so a first empty
// line is not one of them. A LF without its CR is marked, to fail.
std::string outputLines(const std::string& out) {
    std::string s;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\r' && i + 1 < out.size() && out[i + 1] == '\n')
            continue;
        if (out[i] == '\n' && (i == 0 || out[i - 1] != '\r'))
            s += "<LF without CR>";
        s += out[i];
    }
    return s.compare(0, 1, "\n") == 0 ? s.substr(1) : s;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (size_t i = 0; i < lines.size(); ++i)
        s += (i ? "\n" : "") + lines[i];
    return s;
}

std::string interpreter; // --interpreter: run each file in a child

struct Child {
    DWORD status = 0;
    std::string out, err;
};

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

HANDLE inheritedFile(const std::string& path) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_TEMPORARY, nullptr);
}

// The interpreter run on the file, its output and errors through files.
bool runChild(const std::string& path, Child& child) {
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    std::string base =
        std::string(folder) + "csx_prg_child_" + std::to_string(GetCurrentProcessId());
    HANDLE out = inheritedFile(base + ".out"), err = inheritedFile(base + ".err");
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = out;
    start.hStdError = err;
    std::string command = "\"" + interpreter + "\" \"" + path + "\"";
    PROCESS_INFORMATION process{};
    bool started = out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
                   CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                  &start, &process);
    CloseHandle(out);
    CloseHandle(err);
    if (started) {
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &child.status);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        child.out = contents(base + ".out");
        child.err = contents(base + ".err");
    }
    DeleteFileA((base + ".out").c_str());
    DeleteFileA((base + ".err").c_str());
    return started;
}

// The interpreter's error and warning lines; the rest goes on to this program's output.
std::string errorLines(const std::string& err) {
    std::string errors;
    for (const std::string& line : linesOf(err)) {
        if (line.find(": error: ") != std::string::npos ||
            line.find(": warning: ") != std::string::npos)
            errors += line + "\n";
        else if (!line.empty())
            std::printf("%s\n", line.c_str());
    }
    return errors;
}

class Case : public csxtest::RuntimeTest {
  public:
    explicit Case(std::string path) : path_(std::move(path)) {}

    void TestBody() override {
        std::ifstream in(path_, std::ios::binary);
        ASSERT_TRUE(in) << "cannot read " << path_;
        std::ostringstream text;
        text << in.rdbuf();
        Expected e = expectations(path_, text.str());
        if (!interpreter.empty()) {
            Child child;
            ASSERT_TRUE(runChild(path_, child)) << "cannot start " << interpreter;
            EXPECT_EQ(e.err, errorLines(child.err));
            EXPECT_EQ(e.fails ? 1u : 0u, child.status);
            EXPECT_EQ(joined(e.lines), outputLines(child.out));
            return;
        }
        prg::Options options;
        options.file = path_;
        options.includeDirs = {PRG_INCLUDE_DIRS};
        std::ostringstream out, err;
        XhCounts before = xh::counts();
        int status = prg::runFile(options, out, err);
        EXPECT_EQ(e.err, err.str());
        EXPECT_EQ(e.fails ? 1 : 0, status);
        EXPECT_EQ(joined(e.lines), outputLines(out.str()));
        // The message names the faults the runtime recorded: it is the check.
        if (e.err.find("the runtime recorded a fault") != std::string::npos)
            xhClearFaults();
        if (e.atEnd) {
            // The message names what was left and the faults: it is the check.
            XhCounts after = xh::counts();
            expectHeld(
                after.containers - before.containers, after.memoryBlocks - before.memoryBlocks,
                after.stringLocks - before.stringLocks, after.memoryLocks - before.memoryLocks);
            xhClearFaults();
        }
    }

  private:
    std::string path_;
};

std::vector<std::string> programsIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "/*.prg").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(found.cFileName);
    while (FindNextFileA(h, &found));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// test_prg_suite [--interpreter PRG] FOLDER [gtest options]
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (argc == 4 && std::string(argv[1]) == "--interpreter") {
        interpreter = argv[2];
        argv[1] = argv[3];
        argc = 2;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: test_prg_suite [--interpreter PRG] FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    std::string suite = folder.substr(folder.find_last_of("/\\") + 1);
    std::vector<std::string> names = programsIn(folder);
    if (names.empty()) {
        std::fprintf(stderr, "no .prg files in %s\n", folder.c_str());
        return 1;
    }
    for (const std::string& name : names) {
        std::string path = folder + "/" + name;
        ::testing::RegisterTest(suite.c_str(), name.substr(0, name.size() - 4).c_str(), nullptr,
                                nullptr, __FILE__, __LINE__,
                                [path]() -> Case* { return new Case(path); });
    }
    return RUN_ALL_TESTS();
}
