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

#include "prg/source.h"

namespace prg {

// The handlers, while a run lasts; place is the run's current line.
class FaultWatch {
  public:
    FaultWatch(const Where* place, std::ostream& out, std::ostream& err);
    FaultWatch(const FaultWatch&) = delete;
    FaultWatch& operator=(const FaultWatch&) = delete;
    ~FaultWatch();
};

// C has control: what is called, named for an error ("DllCall(): GetLocalTime",
// "CSEXTRACT()"). name must outlive the object.
class InC {
  public:
    InC(const char* prefix, const std::string& name);
    InC(const InC&) = delete;
    InC& operator=(const InC&) = delete;
    ~InC();
};

// The program's code runs again, called from C; the line it had is put back
// at the end, however the code ends.
class InProgram {
  public:
    InProgram();
    InProgram(const InProgram&) = delete;
    InProgram& operator=(const InProgram&) = delete;
    ~InProgram();

  private:
    Where saved_;
};

// Bytes handed to C, ending right before a no-access page; name says what
// they are in an error ("@cTime", "argument 4"), shown their length.
class GuardedBytes {
  public:
    GuardedBytes(const std::string& bytes, std::string name);
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    ~GuardedBytes();
    char* data() const { return bytes_; }
    // Whether the zero byte after them is still zero.
    bool intact() const { return bytes_[length_] == '\0'; }
    unsigned long length() const { return length_; }
    const std::string& name() const { return name_; }

  private:
    char* bytes_;
    unsigned long length_;
    unsigned long tag_;
    std::string name_;
};

// A runtime handle a csx member holds, named for an error: "member 2 of aTime".
void nameHolder(unsigned long handle, const std::string& name);
// " (the string copy of member 2 of aTime)" when a runtime fault's text names
// a holder's handle; "" otherwise.
std::string holderNote(const std::string& text);

} // namespace prg

#endif
