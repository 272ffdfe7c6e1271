// >> recipe
#include "dll.ch"
#include "csx.ch"

// typedef struct { VARTYPE vt; WORD wReserved1, wReserved2, wReserved3;
//                  union { LONG lVal; DOUBLE dblVal; CY cyVal; LONGLONG llVal; ... }; } VARIANT;
// typedef union { struct { ULONG Lo; LONG Hi; }; LONGLONG int64; } CY;   // value * 10000
// HRESULT VariantChangeType( VARIANT *pvargDest, const VARIANT *pvarSrc, USHORT wFlags,
//                            VARTYPE vt );

#define VT_I4   3
#define VT_R8   5
#define VT_CY   6

FUNCTION NewVariant( nType, xValue )    // a VARIANT: vt, then 8 bytes of value
   LOCAL aVar := CSINIT( 3 )
   CSSTRUCT( aVar, nType )              // vt, and wReserved1 as 0
   CSSTRUCT( aVar, 0 )                  // wReserved2, wReserved3
   IF ValType( xValue ) == "C"
      CSSTRUCT( aVar, xValue, 8 )       // 8 bytes as they are: a double from F2Bin()
   ELSE
      CSSTRUCT( aVar, L2Bin( xValue ) + L2Bin( 0 ) )   // a 32-bit value, then 4 zero bytes
   ENDIF
RETURN CSACCESS( aVar )

FUNCTION Int64Of( cImage, nPos )        // the signed 64-bit member at nPos, exact to 2^53
RETURN Bin2L( CSEXVALUE( cImage, nPos + 4, 4 ) ) * 4294967296 + CSEXPOINTER( cImage, nPos )

PROCEDURE WideMembers()
   LOCAL cDest := Replicate( Chr( 0 ), 16 ), nResult
   nResult := DllCall( "OLEAUT32.DLL", DLL_STDCALL, "VariantChangeType", @cDest, ;
                       NewVariant( VT_I4, 2147483647 ), 0, VT_CY )
   ? nResult, Int64Of( cDest, 9 )       // -> 0 21474836470000: 2147483647.0000 as a CY

   cDest := Replicate( Chr( 0 ), 16 )
   nResult := DllCall( "OLEAUT32.DLL", DLL_STDCALL, "VariantChangeType", @cDest, ;
                       NewVariant( VT_I4, -7 ), 0, VT_R8 )
   ? nResult, Bin2F( CSEXVALUE( cDest, 9, 8 ) ) == -7   // -> 0 .T.: the double C wrote

   cDest := Replicate( Chr( 0 ), 16 )
   nResult := DllCall( "OLEAUT32.DLL", DLL_STDCALL, "VariantChangeType", @cDest, ;
                       NewVariant( VT_R8, F2Bin( -2.75 ) ), 0, VT_I4 )
   ? nResult, Bin2L( CSEXVALUE( cDest, 9, 4 ) )          // -> 0 -3: C rounded our double
RETURN
// << recipe

// The cookbook test runs the recipe from here; recipe.ch declares CSCALLBACK.
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   WideMembers()
   DllUnload( nCsx )
RETURN

#include "recipe.ch"
