// >> recipe
#include "dll.ch"
#include "csx.ch"

// typedef struct { VARTYPE vt; WORD wReserved1, wReserved2, wReserved3;
//                  union { LONG lVal; SHORT iVal; DOUBLE dblVal; LONGLONG llVal; ... }; } VARIANT;
// HRESULT VariantChangeType( VARIANT *pvargDest, const VARIANT *pvarSrc, USHORT wFlags,
//                            VARTYPE vt );
// A VARIANT takes 16 bytes: vt at offset 0, the value at offset 8.

#define VT_I2   2
#define VT_I4   3

FUNCTION NewVariant( nType, nValue )    // a VARIANT of a 32-bit value, as four members
   LOCAL aVar := CSINIT( 4 )
   CSSTRUCT( aVar, nType )              // vt, and wReserved1 as 0
   CSSTRUCT( aVar, 0 )                  // wReserved2, wReserved3
   CSSTRUCT( aVar, nValue )             // lVal; a SHORT is its low 16 bits
   CSSTRUCT( aVar, 0 )                  // the rest of the 8-byte union
RETURN aVar

FUNCTION ShortOf( n )                   // the low 16 bits of a number, read as a signed SHORT
   LOCAL nWord := WORDOF( n )
RETURN IIf( nWord > 32767, nWord - 65536, nWord )

PROCEDURE SignedMembers()
   LOCAL aDest, cDest, nResult, nType, nValue
   aDest := NewVariant( 0, 0 )
   cDest := CSACCESS( aDest )
   nResult := DllCall( "OLEAUT32.DLL", DLL_STDCALL, "VariantChangeType", @cDest, ;
                       CSACCESS( NewVariant( VT_I4, -1234 ) ), 0, VT_I2 )
   nType  := WORDOF( CSEXTRACT( aDest, cDest ) )   // vt, the low WORD: C may set wReserved1
   CSEXTRACT( aDest )
   nValue := CSEXTRACT( aDest )         // iVal in the low 16 bits; C leaves the rest undefined
   CSEXTRACT( aDest )
   ? nResult, nType, ShortOf( nValue ), Bin2I( CSEXVALUE( cDest, 9, 2 ) )
                                        // -> 0 2 -1234 -1234: the SHORT, read signed twice

   aDest := NewVariant( 0, 0 )
   cDest := CSACCESS( aDest )
   nResult := DllCall( "OLEAUT32.DLL", DLL_STDCALL, "VariantChangeType", @cDest, ;
                       CSACCESS( NewVariant( VT_I2, -1234 ) ), 0, VT_I4 )
   nType  := WORDOF( CSEXTRACT( aDest, cDest ) )   // -> 3: VT_I4
   CSEXTRACT( aDest )
   nValue := CSEXTRACT( aDest )         // -> -1234: CSEXTRACT reads a LONG signed
   CSEXTRACT( aDest )
   ? nResult, nType, nValue, CSEXPOINTER( cDest, 9 )   // -> 0 3 -1234 4294966062: unsigned
RETURN
// << recipe

// The cookbook test runs the recipe from here; recipe.ch declares CSCALLBACK.
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   SignedMembers()
   DllUnload( nCsx )
RETURN

#include "recipe.ch"
