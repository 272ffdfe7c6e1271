#include "dll.ch"
PROCEDURE Main()
   DllCall( "XPPRT1.DLL", DLL_CDECL, "__conRelease", 1 )  // error: DllCall(): the runtime recorded a fault: __conRelease: handle 0x00000001 never issued
RETURN
