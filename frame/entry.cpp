// The DLL entry point. MinGW's start-up code wraps it: it starts the C
// runtime support before process attach reaches here and shuts it down after
// process detach returns, and it sends a process detach after a failed attach.
#include <windows.h>

#include "frame/table.h"
#include "thread/buffer.h"
#include "values/sse.h"
#include "xpprt1.h"

namespace {
// Set only while the runtime holds our table, so a detach after a failed
// attach unregisters nothing it never registered.
bool registered = false;
} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        csx::noteSse();
        if (!csx::takeSlot())
            return FALSE;
        csx::setUpBuffer();
        if (!__conRegisterDll(instance, &csx::registrationRecord))
            return FALSE;
        registered = true;
        return TRUE;
    case DLL_PROCESS_DETACH:
        if (registered)
            __conUnRegisterDll(instance);
        registered = false;
        csx::releaseEveryBuffer();
        csx::giveSlotBack();
        return TRUE;
    case DLL_THREAD_ATTACH:
        csx::setUpBuffer();
        return TRUE;
    case DLL_THREAD_DETACH:
        csx::releaseBuffer();
        return TRUE;
    default:
        return TRUE;
    }
}
