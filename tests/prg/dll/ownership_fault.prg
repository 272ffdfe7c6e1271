#include "dll.ch"
PROCEDURE Main()
   DllCall( "XPPRT1.DLL", DLL_CDECL, "__conRelease", 1 )
RETURN  // error at end: the runtime recorded a fault: __conRelease: handle 0x00000001 never issued
