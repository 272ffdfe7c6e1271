// Prints the layer's layout of every declaration CsxWin32() ships and of the
// hand-declared packs of packs.h; layout.sh holds each line against sizeof,
// _Alignof and offsetof as the MinGW compiler gives them.
#include "csxlayer.ch"

PROCEDURE Main()
   LOCAL aNames := CsxWin32Names(), i
   FOR i := 1 TO Len( aNames )
      Show( aNames[ i ], CsxWin32( aNames[ i ] ) )
   NEXT
   Show( "PACK_NATURAL", Packed( 0 ) )
   Show( "PACK_1", Packed( 1 ) )
   Show( "PACK_2", Packed( 2 ) )
   Show( "PACK_4", Packed( 4 ) )
   Show( "PACK_8", Packed( 8 ) )
   Show( "TAIL_PAD", CsxDeclare( "TAIL_PAD", { { "d", CSX_DOUBLE }, { "c", CSX_INT8 } } ) )
   Show( "SMALL_UNION", CsxDeclare( "SMALL_UNION", { { "a", CSX_CHAR, 5 }, { "s", CSX_INT16 } }, 0, .T. ) )
RETURN

STATIC FUNCTION Packed( nPack )
RETURN CsxDeclare( "PACK", { ;
   { "c", CSX_INT8 }, ;
   { "s", CSX_INT16 }, ;
   { "c2", CSX_INT8 }, ;
   { "i", CSX_INT32 }, ;
   { "c3", CSX_INT8 }, ;
   { "d", CSX_DOUBLE }, ;
   { "b", CSX_UINT8, 3 }, ;
   { "q", CSX_INT64 }, ;
   { "inner", CsxDeclare( "", { { "x", CSX_INT8 }, { "y", CSX_INT16 } }, nPack ) }, ;
   { "either", CsxDeclare( "", { { "u1", CSX_INT8 }, { "u2", CSX_INT32 }, { "u3", CSX_DOUBLE } }, nPack, .T. ) }, ;
   { "w", CSX_UINT16, 5 } }, nPack )

STATIC PROCEDURE Show( cName, aDecl )
   LOCAL aFields := CsxLayout( aDecl ), i
   ? cName, Whole( CsxSize( aDecl ) ), Whole( CsxAlign( aDecl ) )
   FOR i := 1 TO Len( aFields )
      ? cName, aFields[ i ][ 1 ], Whole( aFields[ i ][ 2 ] ), Whole( aFields[ i ][ 3 ] )
   NEXT
RETURN

STATIC FUNCTION Whole( n )
RETURN LTrim( Str( n ) )

#include "csxlayer.prg"
#include "csxwin32.prg"
