// The stand-in runtime's inner state, shared by its source files. One mutex
// guards all of it; it is never held while a host function, a library
// operation or a code block runs, since those call back into the runtime,
// possibly from another thread.
#ifndef CSX_STANDIN_RUNTIME_H
#define CSX_STANDIN_RUNTIME_H

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "standin/xpphost.h"

namespace standin {

enum class Kind : unsigned char { Nil, Integer, Real, Logical, Character, Date, Array, Block };

struct ArrayData;

// A string's bytes, shared by the values copied from one another until one
// of them changes, so that copying a string never costs its length. Bytes a
// lock handed out are pinned: the container's alone, and a copy made while
// they are takes bytes of its own, since a writer may still change them.
class Text {
  public:
    Text() = default;
    explicit Text(std::string s);
    Text(const Text& other);
    Text& operator=(const Text& other);
    Text(Text&&) noexcept = default;
    Text& operator=(Text&&) noexcept = default;

    const std::string& str() const;
    size_t size() const { return str().size(); }
    // The bytes to change: this value's own, copied first when shared.
    std::string& edit();
    // While pinned (locked), the bytes are this value's alone.
    void pin(bool on);
    bool sameBytes(const Text& other) const { return bytes_ && bytes_ == other.bytes_; }

  private:
    struct Bytes {
        std::string bytes;
        bool pinned = false;
    };
    std::shared_ptr<Bytes> bytes_;
};

// One Xbase++ value. Arrays are shared by reference, everything else is
// copied with the value.
struct Value {
    Kind kind = Kind::Nil;
    long number = 0;        // Integer, Logical (0 or 1), Date (yyyymmdd)
    std::uint64_t real = 0; // Real: the IEEE bits, so copying never touches the FPU
    // A numeric as Xbase++ shows it without a length (xhPutNumber): its
    // decimals (-1: none of its own, as __conPutND makes it) and the places
    // of its integer part (0: the default).
    int decimals = -1;
    int digits = 0;
    Text text; // Character
    std::shared_ptr<ArrayData> array;
    XhFunction block = nullptr;
    void* context = nullptr;
};

struct ArrayData {
    std::vector<Value> items;
    ArrayData() = default;
    ArrayData(const ArrayData&) = default;
    ArrayData& operator=(const ArrayData&) = default;
    // Frees the arrays nested in it one after another, not by recursion: an
    // array nested 600,000 deep would end the stack.
    ~ArrayData();
};

Value integerValue(long n);
Value realValue(std::uint64_t bits);
Value logicalValue(bool b);
Value textValue(std::string s);
unsigned long typeFlags(const Value& v);
// A numeric as __conGetNL / __conGetND give it; false for any other type.
// With sseConversions (xhSetSseConversions) a floating numeric goes through
// cvttsd2si under the caller's MXCSR.
extern std::atomic<bool> sseConversions;
bool numberAsLong(const Value& v, long* out);
// With x87Copies (xhSetX87Copies) __parnd and __conGetND hand their double
// back through the x87 stack under the caller's control word.
extern std::atomic<bool> x87Copies;
bool numberAsReal(const Value& v, std::uint64_t* bits);

// True when the environment variable is "1". The checking modes are chosen
// this way when the DLL loads.
bool switchedOn(const char* variable);
// Guard pages (XPPRT1_GUARD=1): every address handed out ends right before a
// no-access page.
extern const bool guardPages;
// The host's switch (xhSetGuardPages): guard pages for what is made while
// it is on, whatever XPPRT1_GUARD says.
extern std::atomic<bool> hostGuard;
// Whether a buffer made now is guarded. Each buffer keeps the kind it was
// made with.
bool guarding();
// Heap checks (XPPRT1_HEAPCHECK=1): xhGetCounts validates every heap first.
extern const bool heapChecks;
// size bytes that end where a no-access page begins; null when out of memory.
// kind (XH_GUARD_STRING, ...) and owner (its handle, or the host's tag) name
// it to xhGuardFind.
void* guardedAlloc(unsigned long size, int kind, unsigned long owner);
void guardedOwner(void* bytes, unsigned long size, unsigned long owner);
void guardedFree(void* bytes, unsigned long size);
// Makes the pages of a guarded buffer writable or read-only; false if it failed.
bool guardedProtect(void* bytes, unsigned long size, bool writable);

// Each container lives in its own allocation, so pinned bytes never move
// when the handle table rehashes.
struct Container {
    Value value;
    long locks = 0;
    // Guard mode, while locked: the bytes handed out, followed by the zero
    // byte and a no-access page. They are the value's bytes until the last
    // unlock copies them back; findContainer copies them for every reader.
    char* guarded = nullptr;
    bool writable = false; // the guarded pages; read-only under read locks alone

    // From the state's pool, with the lock held: a program makes and ends
    // containers all the time, and the heap's own lock and search would
    // cost more than everything else a call does.
    static void* operator new(size_t size);
    static void operator delete(void* bytes, size_t size);
};

// A block's bytes: from the heap, or in guard mode from guarded pages.
struct BlockBytes {
    unsigned long size = 0;
    bool guarded = false;
    void operator()(unsigned char* bytes) const {
        if (guarded)
            guardedFree(bytes, size);
        else
            delete[] bytes;
    }
};

struct MemoryBlock {
    std::unique_ptr<unsigned char[], BlockBytes> bytes;
    unsigned long size = 0;
    long locks = 0;
};

struct Param {
    bool byRef = false;
    Value value;                  // by value: the copy
    ContainerHandle variable = 0; // by reference: the caller's variable
};

struct ParamList {
    std::vector<Param> params;
    Value result;
    int results = 0; // handed back by the current or last call
    int active = 0;  // calls in progress on this list
};

// What a name resolves to when it is called.
struct Callee {
    enum Type { None, Host, Operation, Builtin } type = None;
    XhFunction host = nullptr;
    void* context = nullptr;
    XhOperation operation = nullptr;
    int (*builtin)(ParamList* list) = nullptr;
};

struct Registration {
    void* instance = nullptr;
    unsigned long record[5] = {};
    std::vector<std::pair<std::string, XhOperation>> entries;
    long firstResult = -1;
    long secondResult = -1;
    bool active = false;
};

struct Binding {
    std::string dll;
    HMODULE module = nullptr;
    std::string name; // upper case
    XhOperation function = nullptr;
};

enum class HandleKind : unsigned char { Container = 1, Memory = 2 };

const unsigned long FIRST_HANDLE = 0x80000001ul;
const unsigned long KIND_WINDOW = 1ul << 20;

struct State {
    std::mutex mutex;

    unsigned long next = FIRST_HANDLE;
    // Kinds of the last KIND_WINDOW handles issued, by handle modulo the
    // window: enough to name a wrong-kind handle, and flat however long a
    // program runs.
    std::vector<HandleKind> issued = std::vector<HandleKind>(KIND_WINDOW);
    // Containers and their entries in the table: blocks the mutex guards,
    // used again once freed.
    std::pmr::unsynchronized_pool_resource pool;
    std::pmr::unordered_map<unsigned long, std::unique_ptr<Container>> containers{&pool};
    std::unordered_map<unsigned long, std::unique_ptr<MemoryBlock>> blocks;
    // Released or freed while locked: kept so pinned bytes stay readable.
    std::vector<std::unique_ptr<Container>> pinned;
    std::vector<std::unique_ptr<MemoryBlock>> pinnedBlocks;
    std::unordered_set<ParamList*> lists;

    long stringLocks = 0;
    long memoryLocks = 0;
    long errors = 0;
    long functionErrors = 0;
    std::string lastFunctionError;
    std::vector<std::string> faults;
    std::string lastError;
    std::vector<ContainerHandle> byRefReleases;
    // Per fault-injected operation: calls still to succeed before one fails; -1: none.
    long failAfter[XH_FAIL_PUTCL + 1] = {-1, -1, -1, -1, -1, -1};

    std::map<std::string, Callee> hostFunctions; // upper-case names
    std::vector<std::unique_ptr<Registration>> registrations;
    std::vector<Binding> bindings;
    XhUnregisterHook unregisterHook = nullptr;
    void* unregisterContext = nullptr;
};

// Never destroyed: the library may still call in while the process ends.
State& state();
using Lock = std::unique_lock<std::mutex>;
inline Lock lock() {
    return Lock(state().mutex);
}

// Never lets an exception out of the DLL: the failure value instead.
template <typename R, typename F> R boundary(R failed, F&& body) noexcept {
    try {
        return body();
    } catch (...) {
        return failed;
    }
}
template <typename F> void boundary(F&& body) noexcept {
    try {
        body();
    } catch (...) {
    }
}

// Every function of the runtime interface counts itself here and, while its
// thread records a trace, enters itself there with its arguments.
extern std::atomic<long> interfaceCalls;
extern std::atomic<long> tracingThreads;
bool tracing();
// The entry's index, or -1 when none was made.
long traceEntry(const char* name, const std::string& arguments);
// Adds the handle a call handed out to its entry.
void traceResult(long entry, const std::string& result);

// How arguments appear in a trace (see trace.cpp).
namespace trace_args {
std::string handle(ContainerHandle h);
std::string block(MomHandle m);
std::string paramList(XppParamList list);
std::string out(const void* p); // an address the call writes to: * or 0
std::string number(long n);
std::string count(unsigned long n);
std::string real(double d);
std::string text(const char* bytes);
inline std::string join() {
    return std::string();
}
template <typename... Rest> std::string join(const std::string& first, const Rest&... rest) {
    std::string all = first;
    ((all += "," + rest), ...);
    return all;
}
} // namespace trace_args

// arguments() gives the call's arguments, joined; it runs only while tracing.
template <typename Arguments> long counted(const char* name, Arguments&& arguments) {
    interfaceCalls.fetch_add(1, std::memory_order_relaxed);
    if (!tracingThreads.load(std::memory_order_relaxed) || !tracing())
        return -1;
    return traceEntry(name, boundary<std::string>(std::string(), arguments));
}

// The handle a call hands out, entered beside its arguments.
template <typename Handle> Handle handedOut(long entry, Handle h, bool memory = false) {
    if (entry >= 0)
        traceResult(entry, memory ? trace_args::block(h) : trace_args::handle(h));
    return h;
}

// The rest expects the lock to be held.
void fault(const char* format, ...) __attribute__((format(printf, 1, 2)));
void raiseError(ParamList* list, const std::string& text);
// An error a runtime function (SUBSTR, BIN2U, EVAL) raised as it ran, as
// against a call it could not make.
void raiseFunctionError(ParamList* list, const std::string& text);
bool takeFailure(int operation);

unsigned long issue(HandleKind kind);
// Issues the next handle for an entry of table; out of memory, no handle is issued.
template <typename Table, typename Entry>
unsigned long enter(HandleKind kind, Table& table, Entry entry) {
    State& s = state();
    unsigned long h = issue(kind);
    try {
        table.emplace(h, std::move(entry));
    } catch (...) {
        --s.next;
        throw;
    }
    return h;
}
ContainerHandle newContainer(Value v);
// The live container or memory block; 0 gives null quietly, any other handle
// that is not live records a fault naming op.
Container* findContainer(const char* op, ContainerHandle h);
MemoryBlock* findBlock(const char* op, MomHandle m);
// Why h is not a live handle of the wanted kind: "already released", ...
std::string deadReason(unsigned long h, HandleKind wanted, const char* released);
// Ends a live handle of table. A locked one is a fault: its locks stop
// counting and its storage moves to pinned, so addresses handed out stay valid.
template <typename Table, typename Pinned>
void retire(const char* op, Table& table, Pinned& pinned, long& locksHeld, unsigned long h,
            HandleKind kind, const char* twice, const char* ended) {
    auto found = table.find(h);
    if (found == table.end()) {
        fault("%s: handle 0x%08lX %s", op, h, deadReason(h, kind, twice).c_str());
        return;
    }
    long locks = found->second->locks;
    if (locks > 0) {
        fault("%s: handle 0x%08lX %s while locked %ld time(s)", op, h, ended, locks);
        locksHeld -= locks;
        pinned.push_back(std::move(found->second));
    }
    table.erase(found);
}
// Assigns into a container unless it is locked (a fault).
bool assign(const char* op, ContainerHandle h, Container* c, Value v);
// A put: into h, or into a new container when h is 0; the handle or 0.
ContainerHandle put(const char* op, ContainerHandle h, Value v);

// A copy of h's value; NIL for 0 and, after a fault, for a handle not live.
Value valueOf(const char* op, ContainerHandle h);

ParamList* findList(const char* op, XppParamList list);
// Parameter i's value (the variable's for a by-reference one), or null.
const Value* paramValue(ParamList* list, int i, const char* op);
void setResult(ParamList* list, Value v);

// Calls a resolved function with the list; the lock must NOT be held.
// 0 when it ran without a runtime error.
int invoke(const Callee& callee, ParamList* list, const std::string& name);
Callee resolve(const std::string& upperName);
Callee builtinNamed(const std::string& upperName);
Callee operationCallee(XhOperation op);
std::string upper(const char* name);
ParamList* newList();
void freeList(ParamList* list);

} // namespace standin

#endif
