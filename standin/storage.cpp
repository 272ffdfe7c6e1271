// String locks and memory blocks: the two ways the runtime hands out
// addresses, both pinned by counted locks.
#include <cstring>

#include "standin/runtime.h"

using namespace standin;
using namespace standin::trace_args;

namespace {

// Fresh block bytes: not zeros, so nobody comes to rely on them.
const unsigned char FRESH_BYTE = 0xCD;

// Null for a dead handle and for a live container that holds no string; the second case records no
// fault.
Container* text(const char* op, ContainerHandle h) {
    Container* c = findContainer(op, h);
    return c && c->value.kind == Kind::Character ? c : nullptr;
}

// Guard mode: while locked, the bytes and their zero byte live in guarded
// pages, read-only until a write lock is taken. An unlock does not say which
// lock it ends, so they stay writable until the last one. A string first
// locked while guard mode was off keeps its bytes where they are.
bool guardLocked(ContainerHandle h, Container* c, bool write) {
    const std::string& text = c->value.text.str();
    // One more than the string for its zero byte, so an empty string still takes 1. The size stays
    // true until the last unlock because changeable() refuses locked strings.
    unsigned long size = static_cast<unsigned long>(text.size() + 1);
    if (!c->guarded && c->locks > 0)
        return true;
    if (!c->guarded) {
        c->guarded = static_cast<char*>(guardedAlloc(size, XH_GUARD_STRING, h));
        if (!c->guarded)
            return false;
        std::memcpy(c->guarded, text.c_str(), size);
        // The pages were just written to, so they start writable; a first read lock turns that off
        // below.
        c->writable = true;
    }
    // A read lock taken while a write lock is held keeps the pages writable (write false, locks 1,
    // writable true). A first read lock has locks 0 and gives false.
    bool writable = write || (c->locks > 0 && c->writable);
    // Protection is touched only when the access changes. A failed change refuses the lock only
    // when writing was asked for.
    if (writable != c->writable && !guardedProtect(c->guarded, size, writable) && writable)
        return false;
    c->writable = writable;
    return true;
}

// The last unlock: a zero byte written over is a fault, and is put back. In
// guard mode findContainer has copied the bytes back; the guarded copy ends.
void unlocked(ContainerHandle h, Container* c) {
    std::string& text = c->value.text.edit();
    // Without a guarded copy the caller wrote into the string's own buffer, so the zero byte is
    // checked there.
    char* bytes = c->guarded ? c->guarded : &text[0];
    if (bytes[text.size()] != '\0') {
        fault("__conUnlockC: handle 0x%08lX was written past its %lu bytes", h,
              static_cast<unsigned long>(text.size()));
        bytes[text.size()] = '\0';
    }
    if (c->guarded)
        guardedFree(c->guarded, static_cast<unsigned long>(text.size() + 1));
    // Cleared so that the next lock decides afresh whether to make a guarded copy. The writable
    // flag may stay set, as findContainer reads it only beside a guarded copy.
    c->guarded = nullptr;
    // From here copies of this Text may share its bytes again.
    c->value.text.pin(false);
}

int lockText(const char* op, int failure, bool write, ContainerHandle h, char** bytes,
             unsigned long* length) {
    // Cleared before anything can fail, so a refused lock leaves the caller with null rather than
    // an old address.
    if (bytes)
        *bytes = nullptr;
    return boundary<int>(1, [&] {
        Lock held = lock();
        Container* c = text(op, h);
        // takeFailure stands first in the test so that a call with a bad handle uses up a count
        // too.
        if (takeFailure(failure) || !c || !bytes)
            return 1;
        // A string that already has a guarded copy keeps to it even if guard mode has been turned
        // off since, so all its locks give one address.
        if ((c->guarded || guarding()) && !guardLocked(h, c, write))
            return 1;
        // Bytes handed out are the container's alone while it is locked.
        c->value.text.pin(true);
        // Read after pin(), which may have moved the string to new bytes; an address taken earlier
        // could belong to another Text.
        const std::string& text = c->value.text.str();
        *bytes = c->guarded ? c->guarded : const_cast<char*>(text.data());
        if (length)
            *length = static_cast<unsigned long>(text.size());
        // Counted only once nothing more can refuse the lock, so a failed call needs no unlock.
        ++c->locks;
        ++state().stringLocks;
        return 0;
    });
}

// A string that may change: not locked (a fault, naming what was refused).
Container* changeable(const char* op, ContainerHandle h, const char* refused) {
    Container* c = text(op, h);
    if (c && c->locks > 0) {
        fault("%s: handle 0x%08lX is locked; %s", op, h, refused);
        return nullptr;
    }
    return c;
}

} // namespace

extern "C" {

int XPPAPI __conSizeC(ContainerHandle h, unsigned long* length) {
    counted(__func__, [&] { return join(handle(h), out(length)); });
    return boundary<int>(1, [&] {
        Lock held = lock();
        Container* c = text("__conSizeC", h);
        if (!c || !length)
            return 1;
        *length = static_cast<unsigned long>(c->value.text.size());
        return 0;
    });
}

// A shorter length cuts the end; a longer one pads, so "ab" resized to 5 gains three spaces. A
// locked string is refused because resizing may move its bytes.
int XPPAPI __conResizeC(ContainerHandle h, unsigned long length) {
    counted(__func__, [&] { return join(handle(h), count(length)); });
    return boundary<int>(1, [&] {
        Lock held = lock();
        Container* c = changeable("__conResizeC", h, "not resized");
        if (!c)
            return 1;
        // New bytes are spaces, as Xbase++ pads; never zeros to rely on.
        c->value.text.edit().resize(length, ' ');
        return 0;
    });
}

int XPPAPI xhAppendString(ContainerHandle h, ContainerHandle tail) {
    return boundary<int>(1, [&] {
        Lock held = lock();
        // The tail is only read, so it may be locked, unless it is the same container as the
        // target.
        Container* t = text("xhAppendString", tail);
        Container* c = t ? changeable("xhAppendString", h, "not changed") : nullptr;
        if (!c)
            return 1;
        // A copy first when the tail is these very bytes: edit() may move them.
        std::string added = c == t ? t->value.text.str() : std::string();
        // Two containers may still share bytes here. edit() then gives the target its own copy,
        // and the tail keeps the bytes that this reference points to.
        const std::string& from = c == t ? added : t->value.text.str();
        c->value.text.edit().append(from);
        return 0;
    });
}

int XPPAPI xhAppendBytes(ContainerHandle h, const char* bytes, unsigned long length) {
    return boundary<int>(1, [&] {
        Lock held = lock();
        // Null is accepted with length 0, which appends nothing. The length is explicit, so the
        // bytes may contain zeros.
        if (!bytes && length) {
            fault("xhAppendBytes: null bytes; handle 0x%08lX not changed", h);
            return 1;
        }
        Container* c = changeable("xhAppendBytes", h, "not changed");
        if (!c)
            return 1;
        c->value.text.edit().append(bytes, length);
        return 0;
    });
}

int XPPAPI xhReadString(ContainerHandle h, char* bytes, unsigned long size, unsigned long* length) {
    return boundary<int>(1, [&] {
        Lock held = lock();
        Container* c = text("xhReadString", h);
        // With size 0 the buffer may be null: that call asks for the length alone.
        if (!c || !length || (size && !bytes))
            return 1;
        const std::string& text = c->value.text.str();
        *length = static_cast<unsigned long>(text.size());
        // Copies what fits and adds no zero byte. With size 4 and a string of 10, four bytes are
        // copied and the length still reports 10, so the caller can tell that it was cut.
        if (size)
            std::memcpy(bytes, text.data(), std::min<size_t>(size, text.size()));
        return 0;
    });
}

int XPPAPI xhSameString(ContainerHandle a, ContainerHandle b) {
    return boundary<int>(0, [&] {
        Lock held = lock();
        // Both handles are looked up before either is tested, so two dead ones record two faults.
        Container* x = text("xhSameString", a);
        Container* y = text("xhSameString", b);
        return x && y && x->value.text.sameBytes(y->value.text) ? 1 : 0;
    });
}

int XPPAPI __conRLockC(ContainerHandle h, char** bytes, unsigned long* length) {
    counted(__func__, [&] { return join(handle(h), out(bytes), out(length)); });
    return lockText("__conRLockC", XH_FAIL_RLOCKC, false, h, bytes, length);
}

// Differs from the read lock in its failure counter and in making guarded pages writable. Without
// a guarded copy, both hand out the string's own buffer.
int XPPAPI __conWLockC(ContainerHandle h, char** bytes, unsigned long* length) {
    counted(__func__, [&] { return join(handle(h), out(bytes), out(length)); });
    return lockText("__conWLockC", XH_FAIL_WLOCKC, true, h, bytes, length);
}

int XPPAPI __conUnlockC(ContainerHandle h) {
    counted(__func__, [&] { return handle(h); });
    return boundary<int>(1, [&] {
        Lock held = lock();
        // This lookup also copies guarded writes back into the string, which must happen before
        // unlocked() frees the guarded copy.
        Container* c = findContainer("__conUnlockC", h);
        if (!c)
            return 1;
        // Refused here so that neither lock count drops below zero.
        if (c->locks == 0) {
            fault("__conUnlockC: handle 0x%08lX is not locked", h);
            return 1;
        }
        // Locks nest: the address stays good until as many unlocks as locks have been made.
        if (--c->locks == 0)
            unlocked(h, c);
        --state().stringLocks;
        return 0;
    });
}

MomHandle XPPAPI __momAlloc(unsigned long size) {
    long entry = counted(__func__, [&] { return count(size); });
    return handedOut(
        entry,
        boundary<MomHandle>(
            0,
            [&]() -> MomHandle {
                Lock held = lock();
                if (takeFailure(XH_FAIL_MOMALLOC))
                    return 0;
                auto block = std::make_unique<MemoryBlock>();
                // The deleter learns the size and the kind of allocation before it owns any bytes.
                // Guard mode is read once and kept with them, so a later switch does not change
                // how this block is released.
                block->bytes.get_deleter().size = size;
                block->bytes.get_deleter().guarded = guarding();
                if (block->bytes.get_deleter().guarded)
                    block->bytes.reset(
                        static_cast<unsigned char*>(guardedAlloc(size, XH_GUARD_BLOCK, 0)));
                else
                    block->bytes.reset(new (std::nothrow) unsigned char[size ? size : 1]);
                // Returning before enter() means that a failed allocation uses up no handle.
                if (!block->bytes)
                    return 0;
                block->size = size;
                std::memset(block->bytes.get(), FRESH_BYTE, size);
                // Both are saved now because the move into the table leaves block empty.
                unsigned char* bytes = block->bytes.get();
                bool guarded = block->bytes.get_deleter().guarded;
                MomHandle m = enter(HandleKind::Memory, state().blocks, std::move(block));
                // The pages were allocated with owner 0, since the handle did not exist yet; now
                // they get it.
                if (guarded)
                    guardedOwner(bytes, size, m);
                return m;
            }),
        true);
}

void* XPPAPI __momLock(MomHandle m) {
    counted(__func__, [&] { return block(m); });
    return boundary<void*>(nullptr, [&]() -> void* {
        Lock held = lock();
        MemoryBlock* block = findBlock("__momLock", m);
        if (!block)
            return nullptr;
        // Locks nest, and each returns the same address, since the bytes are allocated once, in
        // __momAlloc.
        ++block->locks;
        ++state().memoryLocks;
        return block->bytes.get();
    });
}

void XPPAPI __momUnlock(MomHandle m) {
    counted(__func__, [&] { return block(m); });
    boundary([&] {
        Lock held = lock();
        MemoryBlock* block = findBlock("__momUnlock", m);
        if (!block)
            return;
        // Keeps both counts from going below zero. Unlike a string's last unlock, this one copies
        // nothing back and checks no bytes.
        if (block->locks == 0) {
            fault("__momUnlock: handle 0x%08lX is not locked", m);
            return;
        }
        --block->locks;
        --state().memoryLocks;
    });
}

void XPPAPI __momFree(MomHandle m) {
    counted(__func__, [&] { return block(m); });
    boundary([&] {
        Lock held = lock();
        State& s = state();
        // Freeing handle 0 does nothing and records no fault.
        if (m)
            retire("__momFree", s.blocks, s.pinnedBlocks, s.memoryLocks, m, HandleKind::Memory,
                   "freed twice", "freed");
    });
}

} // extern "C"
