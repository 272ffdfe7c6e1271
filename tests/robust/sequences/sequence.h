// One random sequence: the live descriptors with their shadows, the steps
// that work on them, and the checks after every step. The steps are drawn by
// the driver (driver.cpp) from a weighted table.
#ifndef CSX_TESTS_ROBUST_SEQUENCES_SEQUENCE_H
#define CSX_TESTS_ROBUST_SEQUENCES_SEQUENCE_H

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "model.h"
#include "support/library.h"

namespace sequences {

// What the runs went through, so a quiet pass can be told from one that
// tested nothing.
struct Tally {
    long added = 0, byRef = 0, refusedAdds = 0, extracted = 0, refusedExtracts = 0;
    long imagesGiven = 0, shortImages = 0, writes = 0, injected = 0, struck = 0, callbacks = 0;
};
extern Tally tally;

// Whether the failure armed with xhFailNext was met; if not, this probe
// meets and clears it.
bool struck(int operation);

// What one trampoline's function received.
struct Received {
    int calls = 0;
    std::vector<double> args;
    std::vector<unsigned long> types;
    std::string text;
};

class Sequence {
  public:
    explicit Sequence(unsigned long long seed) : rng_{seed}, seed_(seed) {}

    // Plays steps steps; false when an invariant broke.
    bool play(long steps);
    long stepsRun() const { return stepsRun_; }
    // Value cells and string copies of members not extracted, which a run
    // that stopped on a failure leaves behind.
    void held(long* cells, long* copies) const;

    // Structure steps (structure_steps.cpp). inject: 0 for none, 1 to 3 for
    // a failure of __momAlloc, __conRLockC or __conWLockC on the way.
    void stepInit();
    void stepAdd(int inject);
    void stepInjectedAdd();
    void stepInvalidAdd();
    void stepAccess();
    void stepExtract(bool inject);
    void stepDrain();
    void stepWrite();
    void stepFailAnywhere();
    // Readers and pointer walks (reader_steps.cpp).
    void stepReaders();
    void stepPointerArray();
    void stepBadArguments();
    // Callbacks and other threads (callback_steps.cpp).
    void stepCallback(bool mayChoose);
    void stepElsewhere();
    // A step inside a callback function or a code block; 0 is none.
    void nestedStep(int form);

  private:
    // The sequence's own state (sequence.cpp).
    Shadow* pick();
    Shadow* pickPreferring(bool (Shadow::*want)() const);
    Value numberValue(double* asDouble, bool* isReal);
    void note(const std::string& what);
    std::string history() const;

    // Structures.
    Value memberValue(int kind);
    std::unique_ptr<Value> lengthValue();
    bool add(Shadow& s, const Value& value, bool byRef, const Value* nLength, bool descByRef);
    void extract(Shadow& s, const Value* second, bool replaces, int failLock);
    void drain(Shadow& s);
    std::string cImage(const Shadow& s);

    // Readers.
    void readNumber();
    void readImage(const Shadow& s);
    void readThroughAddresses(const Shadow& s);

    // Callbacks.
    void chooseCallback();
    int knownTrampoline();
    TrampolineCall drawCall(int index);
    void answer(XppParamList list, const TrampolineCall& call, Received* got);
    void checkCall(const TrampolineCall& call, bool found, const Received& got,
                   unsigned long result);

    // The invariants (driver.cpp).
    void check();
    void checkShadow(const Shadow& s);

    Rng rng_;
    unsigned long long seed_;
    long step_ = 0;
    long stepsRun_ = 0;
    std::vector<std::unique_ptr<Shadow>> live_;
    XhCounts base_{};
    std::deque<std::string> recent_;
    long errorsExpected_ = 0; // runtime errors the step was meant to raise
    int armed_ = 0;           // a failure the next CSSTRUCT or CSEXTRACT may meet

    // Callbacks: the thread's current name as the model has it, and the
    // address each code gave first.
    std::string callbackName_;
    unsigned long addresses_[csxtest::SIGNATURE_COUNT] = {};
};

const int MAX_LIVE = 4;

} // namespace sequences

#endif
