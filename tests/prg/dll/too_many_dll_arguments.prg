#include "dll.ch"
PROCEDURE Main()
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "lstrlenA", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17 )  // error: DllCall(): at most 16 arguments go to a DLL function, not 17
RETURN
