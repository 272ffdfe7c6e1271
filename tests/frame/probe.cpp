// Exports the frame's internals so a test can watch them in a loaded DLL.
#include <windows.h>

#include "thread/buffer.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

extern "C" __declspec(dllexport) char* __cdecl csxProbeBuffer() {
    return csx::threadBuffer();
}

extern "C" __declspec(dllexport) unsigned long __cdecl csxProbeBufferSize() {
    return csx::THREAD_BUFFER_SIZE;
}

extern "C" __declspec(dllexport) BOOL __cdecl csxProbeEntry(DWORD reason) {
    return DllMain(GetModuleHandleA("csx_probe.dll"), reason, nullptr);
}
