// >> recipe
#include "dll.ch"
#include "csx.ch"

// #define LOWORD( l )        ( (WORD)( (DWORD_PTR)( l ) & 0xffff ) )
// #define HIWORD( l )        ( (WORD)( ( (DWORD_PTR)( l ) >> 16 ) & 0xffff ) )
// #define MAKELONG( a, b )   ( (LONG)( ( (WORD)( a ) ) | ( (DWORD)( (WORD)( b ) ) ) << 16 ) )
// A 32-bit value reaches the program as a number, signed (from DllCall, CSEXTRACT) or
// unsigned (from CSEXPOINTER, a callback): -1 and 4294967295 are the same 32 bits.

// >> split
FUNCTION HighWord( n )                  // HIWORD: the high 16 bits, whatever the sign
RETURN WORDOF( Int( ( n - WORDOF( n ) ) / 65536 ) )   // n minus its low word divides exactly
// << split

FUNCTION MakeLong( nLow, nHigh )        // MAKELONG, signed as CSSTRUCT takes it
   LOCAL n := nLow + nHigh * 65536
RETURN IIf( n > 2147483647, n - 4294967296, n )

PROCEDURE SplitWords()
   LOCAL aValues := { 0, 1, 65535, 65536, 2147483647, -2147483648, -2147483647, -65537, ;
                      -1, 4294967295, MakeLong( 1, 32768 ), MakeLong( 65535, 65535 ) }
   AEval( aValues, {|n| QOut( n, WORDOF( n ), HighWord( n ) ) } )   // LOWORD, HIWORD
   ? WORDOF( Int( -2147483647 / 65536 ) )   // -> 32769, not 32768: Int() cuts -32767.99 to -32767
RETURN
// << recipe

// The cookbook test runs the recipe from here; recipe.ch declares CSCALLBACK.
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   SplitWords()
   DllUnload( nCsx )
RETURN

#include "recipe.ch"
