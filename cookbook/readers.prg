// >> recipe
#include "dll.ch"
#include "csx.ch"

// DWORD GetVersion( void );     // LOBYTE( LOWORD ): major, HIBYTE( LOWORD ): minor,
//                               // HIWORD: build
// LPSTR GetCommandLineA( void );
// BOOL IsWindow( HWND hWnd );

PROCEDURE RawValues()
   LOCAL nVersion, nCommand
   nVersion := DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetVersion" )
   nCommand := DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetCommandLineA" )
   // >> byteof
   ? BYTEOF( nVersion )                              // the major version
   ? BYTEOF( Int( WORDOF( nVersion ) / 256 ) )       // the minor version
   ? BYTEOF( 300 )                                   // -> 44
   ? BYTEOF( -1 )                                    // -> 255
   // << byteof
   // >> wordof
   ? HighWord( nVersion )                            // the build
   ? WORDOF( -2 )                                    // -> 65534
   ? WORDOF( "12" )                                  // -> NIL: not a number
   // << wordof
   // >> stringof
   ? STRINGOF( nCommand )                            // the text up to its zero byte
   ? STRINGOF( nCommand, 1 )                         // exactly one byte
   ? STRINGOF( 0 )                                   // -> "": address 0
   // << stringof
   // >> logicof
   ? LOGICOF( DllCall( "USER32.DLL", DLL_STDCALL, "IsWindow", 0 ) )   // -> .F.
   ? LOGICOF( 0 )                                    // -> .F.
   // << logicof
RETURN
// >> wordof

FUNCTION HighWord( n )                  // the high WORD of a 32-bit value, whatever its sign
RETURN WORDOF( Int( ( n - WORDOF( n ) ) / 65536 ) )
// << wordof
// << recipe

// The cookbook test runs the recipe from here; recipe.ch declares CSCALLBACK.
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   RawValues()
   DllUnload( nCsx )
RETURN

#include "recipe.ch"
