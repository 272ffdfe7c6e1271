// CSCALLBACK(cFunctionName, nSignatureCode): stores the name as the calling
// thread's current callback name and gives back, as an unsigned number, the
// address of the trampoline the code selects; 0 when no name was stored or
// the code selects nothing. The name stays stored even when the code is bad.
#include "callbacks/operations.h"
#include "callbacks/trampolines.h"
#include "thread/buffer.h"
#include "values/exact.h"
#include "values/truncate.h"

namespace {

// Copies parameter 1 into the buffer; true when a usable name is there. A
// name that begins with a zero byte would leave the trampolines nothing to call.
// __parc writes up to the size it is given and then a zero byte.
bool storeName(char* buffer, XppParamList list) {
    if (!(__partype(list, 1) & XPP_CHARACTER))
        return false;
    return __parc(buffer, csx::THREAD_BUFFER_SIZE - 1, list, 1) > 0 && buffer[0] != '\0';
}

const void* selectTrampoline(XppParamList list) {
    if (!(__partype(list, 2) & XPP_NUMERIC))
        return nullptr;
    return csx::trampolineFor(csx::parnlMasked(list, 2));
}

} // namespace

extern "C" void __cdecl CSCALLBACK(XppParamList list) {
    char* buffer = csx::threadBuffer();
    // A thread that was running before the library loaded has nowhere to keep a name.
    if (!buffer) {
        __retnl(list, 0);
        return;
    }
    buffer[0] = '\0';
    bool stored = storeName(buffer, list);
    const void* trampoline = selectTrampoline(list);
    if (!stored || !trampoline) {
        __retnl(list, 0);
        return;
    }
    csx::returnUnsignedAsDouble(list, reinterpret_cast<unsigned long>(trampoline));
}
