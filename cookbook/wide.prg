// >> recipe
#include "dll.ch"
#include "csx.ch"

// int MultiByteToWideChar( UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr,
//                          int cbMultiByte, LPWSTR lpWideCharStr, int cchWideChar );
// int WideCharToMultiByte( UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr,
//                          int cchWideChar, LPSTR lpMultiByteStr, int cbMultiByte,
//                          LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar );
// BOOL GetComputerNameW( LPWSTR lpBuffer, LPDWORD nSize );   // nSize counts characters
// LPWSTR CharUpperW( LPWSTR lpsz );

#define CP_ACP   0

FUNCTION Utf16( cText )                 // ANSI text as UTF-16, two bytes a character, zero-ended
   LOCAL nChars, cWide
   nChars := DllCall( "KERNEL32.DLL", DLL_STDCALL, "MultiByteToWideChar", CP_ACP, 0, ;
                      cText, -1, 0, 0 )                    // characters, the zero included
   cWide := Replicate( Chr( 0 ), 2 * nChars )
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "MultiByteToWideChar", CP_ACP, 0, ;
            cText, -1, @cWide, nChars )
RETURN cWide

FUNCTION Ansi( cWide, nChars )          // the first nChars UTF-16 characters as ANSI text
   LOCAL nBytes, cText
   nBytes := DllCall( "KERNEL32.DLL", DLL_STDCALL, "WideCharToMultiByte", CP_ACP, 0, ;
                      cWide, nChars, 0, 0, 0, 0 )
   cText := Space( nBytes )
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "WideCharToMultiByte", CP_ACP, 0, ;
            cWide, nChars, @cText, nBytes, 0, 0 )
RETURN cText

PROCEDURE WideCalls()
   LOCAL cWide := Replicate( Chr( 0 ), 2 * 64 ), nSize := 64, cUpper
   IF LOGICOF( DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetComputerNameW", @cWide, @nSize ) )
      ? "Computer", Ansi( cWide, nSize )               // nSize: characters, not bytes
   ENDIF
   cUpper := Utf16( "csx" )
   DllCall( "USER32.DLL", DLL_STDCALL, "CharUpperW", @cUpper )
   ? Len( cUpper ), Ansi( cUpper, 3 )                   // -> 8 CSX: three characters and the zero
   ? Bin2W( Utf16( Chr( 128 ) ) )                       // -> 8364 in code page 1252: the euro sign
RETURN
// << recipe

// The cookbook test runs the recipe from here; recipe.ch declares CSCALLBACK.
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   WideCalls()
   DllUnload( nCsx )
RETURN

#include "recipe.ch"
