// Reads, preprocesses and parses a program file, then runs it; a compile
// error is reported in the same form as a run-time one. A run that ended
// normally but left something in the runtime, or made it record a fault, is
// refused at its end: the interpreter proves a program, and a leak is a fault
// of it.
#include "prg/run.h"

#include <new>
#include <vector>

#include "prg/eval.h"
#include "prg/parser.h"
#include "prg/preprocess.h"
#include "standin/xh.h"

namespace prg {

namespace {

std::string counted(long n, const std::string& what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

// "2 containers and 1 memory block", "" when nothing is left.
std::string leftOver(const XhCounts& before, const XhCounts& after) {
    std::vector<std::string> parts;
    if (after.containers > before.containers)
        parts.push_back(counted(after.containers - before.containers, "container"));
    if (after.memoryBlocks > before.memoryBlocks)
        parts.push_back(counted(after.memoryBlocks - before.memoryBlocks, "memory block"));
    if (after.stringLocks > before.stringLocks)
        parts.push_back(counted(after.stringLocks - before.stringLocks, "string lock"));
    if (after.memoryLocks > before.memoryLocks)
        parts.push_back(counted(after.memoryLocks - before.memoryLocks, "memory lock"));
    std::string all;
    for (size_t i = 0; i < parts.size(); ++i)
        all += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return all;
}

// By then the interpreter has released its own values and unloaded the DLLs
// the program left loaded, so what remains is the program's (or csx.dll's).
int checkEnd(const std::string& file, const XhCounts& before, std::ostream& err) {
    XhCounts after = xh::counts();
    int status = 0;
    for (long i = before.faults; i < after.faults; ++i, status = 1)
        err << errorLine(Error{Where{file, 0},
                               "the runtime recorded a fault: " + xh::fault(static_cast<int>(i))})
            << std::endl;
    std::string left = leftOver(before, after);
    if (left.empty())
        return status;
    bool locks = after.containers <= before.containers && after.memoryBlocks <= before.memoryBlocks;
    err << errorLine(Error{Where{file, 0},
                           left + " left over at the end: " +
                               (locks ? "a lock never released?" : "a member never extracted?")})
        << std::endl;
    return 1;
}

} // namespace

int runFile(const Options& options, std::ostream& out, std::ostream& err) {
    Program program;
    try {
        program = parse(options.file, preprocess(options.file, options.includeDirs));
    } catch (const Error& e) {
        err << errorLine(e) << std::endl;
        return 1;
    } catch (const std::bad_alloc&) {
        // Where no stage could name its line.
        err << errorLine(Error{Where{options.file, 0}, "out of memory"}) << std::endl;
        return 1;
    }
    XhCounts before = xh::counts();
    if (execute(program, options.args, out, err) != 0)
        return 1;
    out << std::flush;
    return checkEnd(options.file, before, err);
}

} // namespace prg
