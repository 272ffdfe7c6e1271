// The per-thread scratch buffer: one per thread, reached through one
// thread-local slot. The callback bridge keeps the thread's callback name in it.
#ifndef CSX_THREAD_BUFFER_H
#define CSX_THREAD_BUFFER_H

namespace csx {

// Bytes in every thread's buffer: a callback name of up to 255 characters
// and its zero byte.
constexpr unsigned long THREAD_BUFFER_SIZE = 256;

// The calling thread's buffer, or null when the thread has none (it was
// running before the library loaded, or its buffer could not be allocated).
char* threadBuffer();

// Process attach and detach: take the slot / give it back. takeSlot fails
// when the system has no slot left.
bool takeSlot();
void giveSlotBack();

// Thread attach and detach: allocate / free the calling thread's buffer.
void setUpBuffer();
void releaseBuffer();

// Process detach: frees the calling thread's buffer and those of every other
// thread still running, which get no thread detach from this instance.
void releaseEveryBuffer();

} // namespace csx

#endif
