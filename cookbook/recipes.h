// The programs the tests run: each recipe of docs/cookbook.md, the docs'
// other examples, the demo and the csx.ch check, each an Xbase++ program run
// by the interpreter (prg/) on the stand-in runtime with csx.dll, and its
// oracle: the same Win32 calls made directly in C, which say what the
// program must print.
#ifndef CSX_COOKBOOK_RECIPES_H
#define CSX_COOKBOOK_RECIPES_H

#include <functional>
#include <string>
#include <vector>

namespace cookbook {

// What a program run gave: its exit status, what it printed to standard
// output as lines (the line break that `?` writes first is not a line), and
// what it wrote to standard error.
struct Output {
    std::string command; // the command line the program was started with
    bool started = false;
    unsigned long status = 0;
    std::vector<std::string> lines;
    std::string errors;
};

// Runs the program now; an oracle calls it when its C side is ready for it.
using Run = std::function<Output()>;

struct Program {
    const char* name; // how the command line picks it
    const char* path; // from the source root
    bool quoted;      // docs/ shows it: every region, or the whole file when it has none
    void (*oracle)(const Run& run);
};

// Every program, recipes first in the order of docs/cookbook.md.
const std::vector<Program>& programs();
const Program* findProgram(const std::string& name);

// Runs the interpreter on the program; the interpreter and the source root
// are those the command line named.
Output runProgram(const std::string& interpreter, const std::string& path);

// A text as lines, as a program's output is read: each line break ends a line,
// CR before it dropped; a first and a last empty line are no lines.
std::vector<std::string> linesOf(const std::string& text);

// The line with runs of blanks made one, the ends trimmed and each number
// written as the oracles write it: the programs print numbers at Str()
// widths and with the decimals the runtime gives them, the oracles without.
std::string words(const std::string& line);

// Checks that the program ended normally and printed exactly these lines,
// compared as words(); prints both sides where they part.
bool printed(const Output& out, const std::vector<std::string>& expected, const std::string& what);
// Checks only that the program ended normally, with no error.
bool endedWell(const Output& out);
// Checks that the program stopped with a run-time error reported at the line
// given, before it printed anything.
bool failedAt(const Output& out, const std::string& where, const std::string& what);

// The oracles, by room.
void loading(const Run&), localTime(const Run&), computerName(const Run&), service(const Run&),
    cursor(const Run&), version(const Run&), accelerators(const Run&), systemMessage(const Run&),
    refused(const Run&), signedMembers(const Run&), wideMembers(const Run&), words16(const Run&);
void messageWindow(const Run&), timer(const Run&), codePages(const Run&), childWindows(const Run&),
    lineDda(const Run&), foreignThread(const Run&);
void environment(const Run&), readers(const Run&), cMemory(const Run&), wideChars(const Run&);
void timeZone(const Run&), menuText(const Run&), acceleratorTable(const Run&),
    fileTimes(const Run&), layerPage(const Run&);
void demo(const Run&), header(const Run&), loadCheck(const Run&), descriptorRows(const Run&),
    zeroName(const Run&), refusals(const Run&), numberPitfalls(const Run&),
    missingCallback(const Run&), callbackError(const Run&), callbackGuarded(const Run&),
    crash(const Run&), callbackNumbers(const Run&);

} // namespace cookbook

#endif
