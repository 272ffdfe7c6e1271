#include "cookbook/recipes.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "cookbook/app.h"

namespace cookbook {

const std::vector<Program>& programs() {
    static const std::vector<Program> all = {
        {"loading", "cookbook/loading.prg", true, loading},
        {"localtime", "cookbook/localtime.prg", true, localTime},
        {"computername", "cookbook/computername.prg", true, computerName},
        {"service", "cookbook/service.prg", true, service},
        {"cursor", "cookbook/cursor.prg", true, cursor},
        {"version", "cookbook/version.prg", true, version},
        {"accelerators", "cookbook/accelerators.prg", true, accelerators},
        {"message", "cookbook/message.prg", true, systemMessage},
        {"environment", "cookbook/environment.prg", true, environment},
        {"readers", "cookbook/readers.prg", true, readers},
        {"refused", "cookbook/refused.prg", true, refused},
        {"codepages", "cookbook/codepages.prg", true, codePages},
        {"children", "cookbook/children.prg", true, childWindows},
        {"line", "cookbook/line.prg", true, lineDda},
        {"window", "cookbook/window.prg", true, messageWindow},
        {"timer", "cookbook/timer.prg", true, timer},
        {"thread", "cookbook/thread.prg", true, foreignThread},
        {"words", "cookbook/words.prg", true, words16},
        {"signed", "cookbook/signed.prg", true, signedMembers},
        {"wide64", "cookbook/wide64.prg", true, wideMembers},
        {"cmemory", "cookbook/cmemory.prg", true, cMemory},
        {"wide", "cookbook/wide.prg", true, wideChars},
        {"systemtime", "cookbook/systemtime.prg", true, localTime},
        {"timezone", "cookbook/timezone.prg", true, timeZone},
        {"menutext", "cookbook/menutext.prg", true, menuText},
        {"acceltable", "cookbook/acceltable.prg", true, acceleratorTable},
        {"filetime", "cookbook/filetime.prg", true, fileTimes},
        {"installing", "docs/examples/installing.prg", true, loadCheck},
        {"layer", "docs/examples/layer.prg", true, layerPage},
        {"package", "docs/examples/package.prg", true, loadCheck},
        {"descriptor", "docs/examples/descriptor.prg", true, descriptorRows},
        {"zeroname", "docs/examples/zeroname.prg", true, zeroName},
        {"refusals", "docs/examples/troubleshooting-refused.prg", true, refusals},
        {"numbers", "docs/examples/troubleshooting-numbers.prg", true, numberPitfalls},
        {"nocallback", "docs/examples/troubleshooting-callbacks.prg", true, missingCallback},
        {"callbackerror", "docs/examples/troubleshooting-callback-error.prg", true, callbackError},
        {"callbackguarded", "docs/examples/troubleshooting-callback-guarded.prg", true,
         callbackGuarded},
        {"crash", "docs/examples/troubleshooting-crash.prg", true, crash},
        {"callbacknumbers", "docs/examples/callback-numbers.prg", true, callbackNumbers},
        {"header", "tests/cookbook/header.prg", false, header},
        {"demo", "demo/demo.prg", false, demo}};
    return all;
}

// The match is exact, case included, and a name not in the table gives null, which main turns into
// exit code 2.
const Program* findProgram(const std::string& name) {
    for (const Program& p : programs())
        if (name == p.name)
            return &p;
    return nullptr;
}

namespace {

// Everything the pipe gives until the writer closes it.
std::string drain(HANDLE pipe) {
    std::string all;
    char chunk[4096];
    DWORD got = 0;
    // ReadFile fails once the last write handle is closed and the buffered bytes are read; that
    // failure is the normal end here.
    while (ReadFile(pipe, chunk, sizeof chunk, &got, nullptr) && got > 0)
        all.append(chunk, got);
    return all;
}

} // namespace

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // With <=, a text ending in a line break gives one last empty line, and an empty text gives a
    // single empty line; the trimming below removes both. "\r\nA\r\nB\r\n" is cut into "", "A",
    // "B", "" and comes out as "A", "B".
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    // `?` starts a line before its values: the text opens with a line break.
    if (!lines.empty() && lines.front().empty())
        lines.erase(lines.begin());
    // Tested anew because the erase above may have emptied the list. One empty line at most goes
    // from each end, so further blank lines a program prints still count in the comparison.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

namespace {

// Owns both ends of a pipe and closes whichever are still open when it goes out of scope, on early
// returns too.
struct Pipe {
    HANDLE read = nullptr, write = nullptr;
    bool open() {
        SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
        if (!CreatePipe(&read, &write, &inherit, 0))
            return false;
        // CreatePipe made both ends inheritable; the child should get the write end alone, so the
        // read end is taken back before the process starts.
        SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
        return true;
    }
    ~Pipe() {
        if (read)
            CloseHandle(read);
        if (write)
            CloseHandle(write);
    }
    void closeWrite() {
        CloseHandle(write);
        // Cleared so that the destructor does not close the handle a second time.
        write = nullptr;
    }
};

} // namespace

Output runProgram(const std::string& interpreter, const std::string& path) {
    Output out;
    Pipe stdoutPipe, stderrPipe;
    if (!stdoutPipe.open() || !stderrPipe.open())
        return out;
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = stdoutPipe.write;
    start.hStdError = stderrPipe.write;
    // The quotes keep a path with blanks one argument. A copy goes into the result because the
    // readers oracle expects the program to print this very text from GetCommandLineA.
    std::string command = "\"" + interpreter + "\" \"" + path + "\"";
    out.command = command;
    PROCESS_INFORMATION process = {};
    out.started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                 &start, &process) != 0;
    // The child has its own copies by now. If the parent kept its write ends open, the reads below
    // would wait forever for the end of the pipes.
    stdoutPipe.closeWrite();
    stderrPipe.closeWrite();
    if (!out.started)
        return out;
    // Both pipes are read at once: a child that fills one while the parent waits on the other
    // would block, and neither would go on. The thread writes out.errors and nothing else, and is
    // joined before the result is returned.
    std::thread errors([&] { out.errors = drain(stderrPipe.read); });
    std::string text = drain(stdoutPipe.read);
    errors.join();
    // The pipes can close before the process has ended, and GetExitCodeProcess would then give
    // STILL_ACTIVE (259) instead of the exit status.
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &out.status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    out.lines = linesOf(text);
    return out;
}

namespace {

// A token that is a number, written as the oracles write numbers: "7.00" and
// "7" are the same value, printed at different decimals.
std::string asNumber(const std::string& token) {
    char* end = nullptr;
    double n = std::strtod(token.c_str(), &end);
    // strtod must use up the whole token, so "1.2.3" stays text. The character list also keeps out
    // forms strtod accepts but the programs' plain numbers do not use, such as "1e5", "0x10" and
    // "inf".
    bool number = !token.empty() && end == token.c_str() + token.size() &&
                  token.find_first_not_of("+-.0123456789") == std::string::npos;
    return number ? app::shown(n) : token;
}

} // namespace

std::string words(const std::string& line) {
    std::istringstream in(line);
    std::string out, token;
    while (in >> token)
        out += (out.empty() ? "" : " ") + asNumber(token);
    return out;
}

// Standard error also carries what the runtime and Wine report (guard pages,
// heap checking), which the test script reads; an error of the program is
// the interpreter's "FILE(LINE): error: TEXT".
bool endedWell(const Output& out) {
    return app::check(out.started && out.status == 0 &&
                          out.errors.find("): error: ") == std::string::npos,
                      "the program ran and ended normally, with no error");
}

bool failedAt(const Output& out, const std::string& where, const std::string& what) {
    std::string line = "(" + where + "): error: ";
    bool reported = out.errors.find(line) != std::string::npos;
    return app::check(out.started && out.status == 1 && reported && out.lines.empty(),
                      what + ": exit status 1, the error at line " + where + ", nothing printed");
}

bool printed(const Output& out, const std::vector<std::string>& expected, const std::string& what) {
    // The sizes are compared first, so the loop below can index both lists by the same i.
    bool same = out.lines.size() == expected.size();
    for (size_t i = 0; same && i < expected.size(); ++i)
        same = words(out.lines[i]) == words(expected[i]);
    // Runs to the end of the longer list and prints the expected side, with "!" at a line that
    // differs or that one side lacks. The program's own lines were already printed by main's
    // shownRun.
    if (!same)
        for (size_t i = 0; i < out.lines.size() || i < expected.size(); ++i)
            std::printf("      %s C: %s\n",
                        i < out.lines.size() && i < expected.size() &&
                                words(out.lines[i]) == words(expected[i])
                            ? " "
                            : "!",
                        i < expected.size() ? expected[i].c_str() : "(no line)");
    // Both checks report, whichever fails.
    return endedWell(out) & app::check(same, what);
}

} // namespace cookbook
