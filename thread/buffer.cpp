#include "thread/buffer.h"

#include <windows.h>

#include <cstdlib>

namespace csx {

namespace {
DWORD slot = TLS_OUT_OF_INDEXES;

// Every buffer handed out is linked through a header in front of it, so that
// the unload can free the buffers of threads still running then: they get no
// thread detach from this instance. Attach and detach calls come one at a
// time under the loader lock, so the list needs no lock of its own.
struct Link {
    Link* prev;
    Link* next;
};
Link* buffers = nullptr;

void unlink(Link* link) {
    if (link->prev)
        link->prev->next = link->next;
    else
        buffers = link->next;
    if (link->next)
        link->next->prev = link->prev;
}
} // namespace

char* threadBuffer() {
    if (slot == TLS_OUT_OF_INDEXES)
        return nullptr;
    return static_cast<char*>(TlsGetValue(slot));
}

bool takeSlot() {
    slot = TlsAlloc();
    return slot != TLS_OUT_OF_INDEXES;
}

void giveSlotBack() {
    if (slot == TLS_OUT_OF_INDEXES)
        return;
    TlsFree(slot);
    slot = TLS_OUT_OF_INDEXES;
}

void setUpBuffer() {
    if (slot == TLS_OUT_OF_INDEXES)
        return;
    Link* link = static_cast<Link*>(std::malloc(sizeof(Link) + THREAD_BUFFER_SIZE));
    if (!link) {
        TlsSetValue(slot, nullptr);
        return;
    }
    link->prev = nullptr;
    link->next = buffers;
    if (buffers)
        buffers->prev = link;
    buffers = link;
    char* buffer = reinterpret_cast<char*>(link + 1);
    // Trampolines read the buffer as a name before any name was stored:
    // an empty one means "no callback function".
    buffer[0] = '\0';
    TlsSetValue(slot, buffer);
}

void releaseBuffer() {
    if (slot == TLS_OUT_OF_INDEXES)
        return;
    char* buffer = static_cast<char*>(TlsGetValue(slot));
    if (!buffer)
        return;
    Link* link = reinterpret_cast<Link*>(buffer) - 1;
    unlink(link);
    std::free(link);
    TlsSetValue(slot, nullptr);
}

void releaseEveryBuffer() {
    releaseBuffer();
    while (buffers) {
        Link* link = buffers;
        buffers = link->next;
        std::free(link);
    }
}

} // namespace csx
