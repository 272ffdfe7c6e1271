#include "frame/buffer.h"

#include <windows.h>

#include <cstdlib>

namespace csx {

namespace {
DWORD slot = TLS_OUT_OF_INDEXES;
unsigned long bufferSize = 0;
} // namespace

char* threadBuffer() {
    if (slot == TLS_OUT_OF_INDEXES)
        return nullptr;
    return static_cast<char*>(TlsGetValue(slot));
}

unsigned long threadBufferSize() {
    return bufferSize;
}

bool takeSlot() {
    slot = TlsAlloc();
    if (slot == TLS_OUT_OF_INDEXES)
        return false;
    bufferSize = 256;
    return true;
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
    char* buffer = static_cast<char*>(std::malloc(bufferSize));
    // Trampolines read the buffer as a name before any name was stored:
    // an empty one means "no callback function".
    if (buffer)
        buffer[0] = '\0';
    TlsSetValue(slot, buffer);
}

void releaseBuffer() {
    if (slot == TLS_OUT_OF_INDEXES)
        return;
    std::free(TlsGetValue(slot));
    TlsSetValue(slot, nullptr);
}

} // namespace csx
