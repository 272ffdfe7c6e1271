#include "dll.ch"

// DWORD GetFileAttributesA( LPCSTR lpFileName );   // 0xFFFFFFFF when there is no such file

#define INVALID_FILE_ATTRIBUTES   4294967295

PROCEDURE Main()
   LOCAL nAttributes, aValue, n
   IF DllLoad( "csx.dll" ) == 0
      ? "csx.dll was not loaded"
      QUIT
   ENDIF
   // C results come back as signed 32-bit numbers.
   nAttributes := DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetFileAttributesA", "no such file" )
   ? nAttributes                                          // -> -1
   ? nAttributes == INVALID_FILE_ATTRIBUTES               // -> .F.
   ? Unsigned( nAttributes ) == INVALID_FILE_ATTRIBUTES   // -> .T.
   // Above 2147483647: the readers take either form, CSSTRUCT the signed one.
   ? WORDOF( 4294967295 ), WORDOF( -1 )                   // -> 65535 65535
   aValue := CSINIT( 1 )
   ? CSSTRUCT( aValue, INVALID_FILE_ATTRIBUTES - 4294967296 )   // -> .T.: 0xFFFFFFFF
   ? CSEXTRACT( aValue )                                   // -> -1: signed again
   // The two WORDs of a negative number.
   n := -2147483647                                       // 0x80000001
   ? WORDOF( n )                                          // -> 1: the low WORD
   ? WORDOF( Int( n / 65536 ) )                           // -> 32769: wrong
   ? WORDOF( Int( ( n - WORDOF( n ) ) / 65536 ) )         // -> 32768: the high WORD, 0x8000
   // Fractions are dropped toward zero.
   ? BYTEOF( 2.9 ), BYTEOF( -0.5 ), BYTEOF( -1.5 )        // -> 2 0 255
RETURN

FUNCTION Unsigned( n )               // a signed 32-bit number as the unsigned one
RETURN IIf( n < 0, n + 4294967296, n )
