// A Windows function that probes a pointer under its own exception handler
// gets its fault: the program runs on with the function's answer.
#include "dll.ch"

PROCEDURE Main()
   ? DllCall( "KERNEL32.DLL", DLL_STDCALL, "IsBadReadPtr", 16, 4 )  // expect:          1
   ? DllCall( "KERNEL32.DLL", DLL_STDCALL, "IsBadWritePtr", 16, 4 )  // expect:          1
   ? DllCall( "KERNEL32.DLL", DLL_STDCALL, "lstrlenA", 16 )  // expect:          0
RETURN
