// >> recipe
#include "dll.ch"
#include "csx.ch"

// DWORD FormatMessageA( DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId,
//                       DWORD dwLanguageId, LPSTR lpBuffer, DWORD nSize, va_list *Arguments );
// With FORMAT_MESSAGE_ALLOCATE_BUFFER, lpBuffer is an LPSTR *: C allocates the
// text with LocalAlloc and stores its address there; the caller calls LocalFree.

#define FORMAT_MESSAGE_ALLOCATE_BUFFER   256     // 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS    512     // 0x00000200
#define FORMAT_MESSAGE_FROM_SYSTEM       4096    // 0x00001000
#define ERROR_FILE_NOT_FOUND             2

FUNCTION SystemMessage( nError )
   LOCAL nBuffer := 0, aArgs, nLength, cText := ""
   aArgs := CSINIT( 1 )
   CSSTRUCT( aArgs, @nBuffer )                   // a cell for the address C stores
   nLength := DllCall( "KERNEL32.DLL", DLL_STDCALL, "FormatMessageA", ;
                       FORMAT_MESSAGE_ALLOCATE_BUFFER + FORMAT_MESSAGE_FROM_SYSTEM + ;
                       FORMAT_MESSAGE_IGNORE_INSERTS, 0, nError, 0, ;
                       CSEXPOINTER( CSACCESS( aArgs ), 1 ), 0, 0 )
   nBuffer := CSEXTRACT( aArgs )                 // the address of C's text
   IF nLength > 0
      cText := STRINGOF( nBuffer, nLength )      // copied into an Xbase++ string
      DllCall( "KERNEL32.DLL", DLL_STDCALL, "LocalFree", nBuffer )   // -> 0: freed
   ENDIF
RETURN cText                                     // SystemMessage( ERROR_FILE_NOT_FOUND )
// << recipe

// The cookbook test runs the recipe from here; recipe.ch declares CSCALLBACK.
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   ? SystemMessage( ERROR_FILE_NOT_FOUND )
   DllUnload( nCsx )
RETURN

#include "recipe.ch"
