// Handles, faults and parameter lists: the bookkeeping every other part of
// the stand-in runtime stands on.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "standin/runtime.h"

namespace standin {

// Created on first use and not deleted here, so code that still runs while the process exits can
// reach it.
State& state() {
    static State* s = new State;
    return *s;
}

Text::Text(std::string s) : bytes_(std::make_shared<Bytes>()) {
    bytes_->bytes = std::move(s);
}

// Copies share one Bytes unless it is pinned. Then a raw address to those bytes is out, and a
// write through it would change the copy too, so the copy gets bytes of its own.
Text::Text(const Text& other) : bytes_(other.bytes_) {
    if (bytes_ && bytes_->pinned)
        *this = Text(bytes_->bytes);
}

// Copying before the old bytes are dropped applies the pinned rule of the copy constructor and
// makes self-assignment harmless.
Text& Text::operator=(const Text& other) {
    Text copy(other);
    bytes_ = std::move(copy.bytes_);
    return *this;
}

const std::string& Text::str() const {
    static const std::string none;
    return bytes_ ? bytes_->bytes : none;
}

// Copy on write: absent or shared bytes are replaced by this Text's own before the reference is
// handed out. Pinned bytes have one owner, so this call leaves them where they are.
std::string& Text::edit() {
    if (!bytes_ || bytes_.use_count() > 1)
        *this = Text(str());
    return bytes_->bytes;
}

// Pinning calls edit() first so that the bytes belong to this Text alone; otherwise earlier copies
// would see what is written through the lock.
void Text::pin(bool on) {
    if (on)
        edit();
    if (bytes_)
        bytes_->pinned = on;
}

Value integerValue(long n) {
    Value v;
    v.kind = Kind::Integer;
    v.number = n;
    v.decimals = 0;
    return v;
}

Value realValue(std::uint64_t bits) {
    Value v;
    v.kind = Kind::Real;
    v.real = bits;
    return v;
}

Value logicalValue(bool b) {
    Value v;
    v.kind = Kind::Logical;
    v.number = b ? 1 : 0;
    return v;
}

Value textValue(std::string s) {
    Value v;
    v.kind = Kind::Character;
    v.text = Text(std::move(s));
    return v;
}

unsigned long typeFlags(const Value& v) {
    switch (v.kind) {
    case Kind::Integer:
    case Kind::Real:
        return XPP_NUMERIC;
    case Kind::Logical:
        return XPP_LOGICAL;
    case Kind::Character:
        return XPP_CHARACTER;
    case Kind::Date:
        return XPP_DATE;
    case Kind::Array:
        return XPP_ARRAY;
    case Kind::Block:
        return XPP_BLOCK;
    default:
        return XPP_UNDEF;
    }
}

// Only records the fault; the caller goes on and returns its own failure. Text beyond 511
// characters is cut.
void fault(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    state().faults.emplace_back(text);
}

void raiseError(ParamList* list, const std::string& text) {
    State& s = state();
    ++s.errors;
    s.lastError = text;
    if (list)
        list->result = Value();
}

// Counts in both totals: one call adds 1 to errors and 1 to functionErrors.
void raiseFunctionError(ParamList* list, const std::string& text) {
    raiseError(list, text);
    State& s = state();
    ++s.functionErrors;
    s.lastFunctionError = text;
}

bool takeFailure(int operation) {
    State& s = state();
    if (operation < XH_FAIL_MOMALLOC || operation > XH_FAIL_PUTCL || s.failAfter[operation] < 0)
        return false;
    // A count of 2 lets two calls pass (2 to 1, 1 to 0), fails the third and ends at -1, which the
    // test above reads as off. So each setting fails one call.
    return s.failAfter[operation]-- == 0;
}

unsigned long issue(HandleKind kind) {
    State& s = state();
    // A ring indexed by handle number: the handle KIND_WINDOW later takes the same slot, which is
    // why deadReason checks the age before it reads a kind.
    s.issued[(s.next - FIRST_HANDLE) % KIND_WINDOW] = kind;
    return s.next++;
}

void* Container::operator new(size_t size) {
    return state().pool.allocate(size, alignof(Container));
}

void Container::operator delete(void* bytes, size_t size) {
    state().pool.deallocate(bytes, size, alignof(Container));
}

ContainerHandle newContainer(Value v) {
    auto c = std::make_unique<Container>();
    c->value = std::move(v);
    return enter(HandleKind::Container, state().containers, std::move(c));
}

// Expects a handle that was not found in the table of the wanted kind. It may still be live as the
// other kind.
std::string deadReason(unsigned long h, HandleKind wanted, const char* released) {
    State& s = state();
    if (h < FIRST_HANDLE || h >= s.next)
        return "never issued";
    // Handles older than the window were released long ago; their kind is gone.
    if (s.next - h > KIND_WINDOW)
        return released;
    if (s.issued[(h - FIRST_HANDLE) % KIND_WINDOW] != wanted)
        return wanted == HandleKind::Container ? "is a memory block, not a container"
                                               : "is a container, not a memory block";
    return released;
}

namespace {

template <typename Table>
auto findLive(const char* op, Table& table, unsigned long h, HandleKind kind, const char* released)
    -> decltype(table.begin()->second.get()) {
    // Handle 0 gives null without a fault; any other handle that is not in the table records one.
    if (!h)
        return nullptr;
    auto found = table.find(h);
    if (found != table.end())
        return found->second.get();
    fault("%s: handle 0x%08lX %s", op, h, deadReason(h, kind, released).c_str());
    return nullptr;
}

} // namespace

// The copy back leaves out the zero byte, so an overwritten one stays in the guarded copy for
// unlocked() to find.
Container* findContainer(const char* op, ContainerHandle h) {
    Container* c = findLive(op, state().containers, h, HandleKind::Container, "already released");
    // Guard mode: writes through a lock are in the guarded copy; every reader sees them.
    if (c && c->guarded && c->writable)
        std::memcpy(&c->value.text.edit()[0], c->guarded, c->value.text.size());
    return c;
}

MemoryBlock* findBlock(const char* op, MomHandle m) {
    return findLive(op, state().blocks, m, HandleKind::Memory, "already freed");
}

bool assign(const char* op, ContainerHandle h, Container* c, Value v) {
    // Replacing the value would drop the bytes whose address the lock holder has.
    if (c->locks > 0) {
        fault("%s: handle 0x%08lX is locked; the value was not changed", op, h);
        return false;
    }
    c->value = std::move(v);
    return true;
}

// Handle 0 asks for a new container; otherwise the same handle comes back, and 0 means the value
// was not stored.
ContainerHandle put(const char* op, ContainerHandle h, Value v) {
    if (!h)
        return newContainer(std::move(v));
    Container* c = findContainer(op, h);
    if (!c || !assign(op, h, c, std::move(v)))
        return 0;
    return h;
}

Value valueOf(const char* op, ContainerHandle h) {
    Container* c = findContainer(op, h);
    return c ? c->value : Value();
}

ParamList* findList(const char* op, XppParamList list) {
    auto* p = static_cast<ParamList*>(list);
    // Looks up the address only, so a stale or foreign pointer is reported without being read.
    if (state().lists.count(p))
        return p;
    fault("%s: %p is not a parameter list", op, list);
    return nullptr;
}

const Value* paramValue(ParamList* list, int i, const char* op) {
    // Positions count from 1. Testing i < 1 first keeps a negative number from becoming a huge
    // size_t.
    if (!list || i < 1 || static_cast<size_t>(i) > list->params.size())
        return nullptr;
    const Param& p = list->params[i - 1];
    if (!p.byRef)
        return &p.value;
    // A by-reference parameter is read from its variable's container at each call, so the caller
    // sees the current value, not one saved when the list was built.
    Container* c = findContainer(op, p.variable);
    return c ? &c->value : nullptr;
}

void setResult(ParamList* list, Value v) {
    list->result = std::move(v);
    ++list->results;
}

ParamList* newList() {
    auto list = std::make_unique<ParamList>();
    // Registered while unique_ptr still owns the list, so a throwing insert does not leak it.
    // After release() the list lives until freeList.
    state().lists.insert(list.get());
    return list.release();
}

void freeList(ParamList* list) {
    state().lists.erase(list);
    delete list;
}

std::string upper(const char* name) {
    std::string s(name);
    // Only ASCII letters change, whatever the locale; other bytes stay as they are.
    for (char& ch : s)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    return s;
}

} // namespace standin
