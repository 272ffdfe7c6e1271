// @nValue is a 32-bit cell; GetSystemTime writes a SYSTEMTIME of 16.
#include "dll.ch"

PROCEDURE Main()
   LOCAL nTime := 0
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetSystemTime", @nTime )  // error: DllCall(): GetSystemTime wrote past the end of @nTime (4 bytes)
RETURN
