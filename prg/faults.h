// Faults while a program runs, reported at its line. While C has control
// (a DllCall, a csx operation), the runtime places what it locks and makes
// against guard pages, and so does DllCall with its buffers: one byte too
// far faults at once. A vectored handler turns that fault, and any other,
// into FILE(LINE): error: TEXT and ends the process with status 1: after a
// fault in C nothing can be trusted to run, so nothing else runs.
#ifndef CSX_PRG_FAULTS_H
#define CSX_PRG_FAULTS_H

#include <ostream>
#include <string>

#include "prg/calls.h"

namespace prg {

// The handlers, while a run lasts: an error goes to err at place(), after
// what the program wrote to out.
class FaultWatch {
  public:
    FaultWatch(std::ostream& out, std::ostream& err);
    FaultWatch(const FaultWatch&) = delete;
    FaultWatch& operator=(const FaultWatch&) = delete;
    ~FaultWatch();
};

// C has control: what is called, named for an error as prefix, name and
// suffix ("DllCall(): GetLocalTime", "CSEXTRACT()"). name must outlive the
// object.
class InC {
  public:
    InC(const char* prefix, const std::string& name, const char* suffix);
    InC(const InC&) = delete;
    InC& operator=(const InC&) = delete;
    ~InC();
};

// The program's code runs again, called from C.
class InProgram {
  public:
    InProgram();
    InProgram(const InProgram&) = delete;
    InProgram& operator=(const InProgram&) = delete;
    ~InProgram();
};

// Ends the process, after the program's output, with FILE(LINE): error: TEXT
// at place(): for what happened while C had control and leaves the
// runtime in a state nothing can be trusted to unwind.
[[noreturn]] void stopAtFault(const std::string& text);

// Outside a run, a fault no one handles is reported as prg: error: TEXT.
void reportUnhandledFaults();

// Bytes handed to C, ending right before a no-access page, with a zero byte
// after them when terminated; name says what they are in an error ("@cTime",
// "argument 4"), with their length.
class GuardedBytes {
  public:
    GuardedBytes(const std::string& bytes, std::string name, bool terminated);
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    ~GuardedBytes();
    char* data() const { return bytes_; }
    // Whether the zero byte after them is still zero.
    bool intact() const { return !terminated_ || bytes_[length_] == '\0'; }
    unsigned long length() const { return length_; }
    const std::string& name() const { return name_; }

  private:
    char* bytes_;
    unsigned long length_;
    unsigned long tag_;
    bool terminated_;
    std::string name_;
};

// After a CSSTRUCT call that built a member: its value cell or string copy,
// named for an error as "member 2 of aTime" (the descriptor's variable).
void nameMember(const Node& call, ContainerHandle descriptor);
// A runtime fault's text with the handle of a member's string copy or value
// cell named: "__conUnlockC: the string copy of member 1 of aDir was written
// past its 4 bytes".
std::string namedFault(const std::string& text);

} // namespace prg

#endif
