// >> recipe
#include "dll.ch"
#include "csx.ch"

// HLOCAL LocalAlloc( UINT uFlags, SIZE_T uBytes );
// HLOCAL LocalFree( HLOCAL hMem );
// void RtlMoveMemory( void *Destination, const void *Source, SIZE_T Length );
// int lstrlenA( LPCSTR lpString );
// LPSTR CharUpperA( LPSTR lpsz );

#define LMEM_ZEROINIT   64              // LMEM_FIXED (0) plus zeroed bytes

PROCEDURE WriteIntoC()
   LOCAL nMemory, cText := "csx writes here"
   nMemory := DllCall( "KERNEL32.DLL", DLL_STDCALL, "LocalAlloc", LMEM_ZEROINIT, 32 )
   IF nMemory != 0
      DllCall( "KERNEL32.DLL", DLL_STDCALL, "RtlMoveMemory", nMemory, cText, Len( cText ) )
      ? DllCall( "KERNEL32.DLL", DLL_STDCALL, "lstrlenA", nMemory )   // -> 15: C reads our bytes
      DllCall( "USER32.DLL", DLL_STDCALL, "CharUpperA", nMemory )     // C changes them in place
      ? STRINGOF( nMemory )                                          // -> CSX WRITES HERE
      DllCall( "KERNEL32.DLL", DLL_STDCALL, "RtlMoveMemory", nMemory + 16, L2Bin( -5 ), 4 )
      ? CSDEREFERENCE( nMemory + 16 ), Bin2L( STRINGOF( nMemory + 16, 4 ) )   // -> 4294967291 -5
      ? DllCall( "KERNEL32.DLL", DLL_STDCALL, "LocalFree", nMemory )  // -> 0: freed, never used again
   ENDIF
RETURN
// << recipe

// The cookbook test runs the recipe from here; recipe.ch declares CSCALLBACK.
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   WriteIntoC()
   DllUnload( nCsx )
RETURN

#include "recipe.ch"
