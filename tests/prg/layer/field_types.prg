// Every field type: its bytes in the image as C lays them out (little-endian,
// two's complement, IEEE), and the value read back.
#include "csxlayer.ch"
PROCEDURE Main()
   LOCAL aAll := CsxDeclare( "ALL", { ;
      { "i8", CSX_INT8 }, { "u8", CSX_UINT8 }, { "i16", CSX_INT16 }, { "u16", CSX_UINT16 }, ;
      { "i32", CSX_INT32 }, { "u32", CSX_UINT32 }, { "i64", CSX_INT64 }, { "u64", CSX_UINT64 }, ;
      { "ok", CSX_BOOL }, { "f", CSX_FLOAT }, { "d", CSX_DOUBLE }, { "p", CSX_PTR }, ;
      { "name", CSX_CHAR, 6 }, { "wide", CSX_WCHAR, 4 } } )
   LOCAL a := CsxNew( aAll )
   ? CsxSize( aAll ), CsxAlign( aAll ), CsxOffset( aAll, "i32" ), CsxOffset( aAll, "wide" )  // expect:         72          8          8         58
   CsxSet( a, "i8", -128 )
   CsxSet( a, "u8", 255 )
   CsxSet( a, "i16", -32768 )
   CsxSet( a, "u16", 65535 )
   CsxSet( a, "i32", -2147483648 )
   CsxSet( a, "u32", 4294967295 )
   CsxSet( a, "i64", -9007199254740991 )
   CsxSet( a, "u64", 9007199254740991 )
   CsxSet( a, "ok", .T. )
   CsxSet( a, "f", 1.5 )
   CsxSet( a, "d", -0.1 )
   CsxSet( a, "p", 4294967295 )
   CsxSet( a, "name", "abcde" )
   CsxSet( a, "wide", "xyz" )
   Dump( a, aAll )
   // expect: i8 80
   // expect: u8 FF
   // expect: i16 00 80
   // expect: u16 FF FF
   // expect: i32 00 00 00 80
   // expect: u32 FF FF FF FF
   // expect: i64 01 00 00 00 00 00 E0 FF
   // expect: u64 FF FF FF FF FF FF 1F 00
   // expect: ok 01 00 00 00
   // expect: f 00 00 C0 3F
   // expect: d 9A 99 99 99 99 99 B9 BF
   // expect: p FF FF FF FF
   // expect: name 61 62 63 64 65 00
   // expect: wide 78 00 79 00 7A 00 00 00
   ? Hex( SubStr( CsxImage( a ), 7, 2 ) ), Hex( Right( CsxImage( a ), 6 ) )  // expect: 00 00 00 00 00 00 00 00
   ? CsxGet( a, "i8" ), CsxGet( a, "u8" ), CsxGet( a, "i16" ), CsxGet( a, "u16" )  // expect:       -128        255     -32768      65535
   ? CsxGet( a, "i32" ), Str( CsxGet( a, "u32" ), 12, 0 ), CsxGet( a, "ok" )  // expect: -2147483648   4294967295 .T.
   ? CsxGet( a, "i64" ) == -9007199254740991, CsxGet( a, "u64" ) == 9007199254740991  // expect: .T. .T.
   ? Str( CsxGet( a, "f" ), 6, 3 ), Str( CsxGet( a, "d" ), 6, 3 ), Str( CsxGet( a, "p" ), 12, 0 )  // expect:  1.500 -0.100   4294967295
   ? "[" + CsxGet( a, "name" ) + "]", "[" + CsxGet( a, "wide" ) + "]"  // expect: [abcde] [xyz]
   CsxSet( a, "ok", .F. )
   CsxSet( a, "name", "" )
   CsxSet( a, "p", -1 )  // an address held as a negative number is the same address
   ? CsxGet( a, "ok" ), "[" + CsxGet( a, "name" ) + "]", Hex( SubStr( CsxImage( a ), 53, 6 ) ), Str( CsxGet( a, "p" ), 12, 0 )  // expect: .F. [] 00 00 00 00 00 00   4294967295
RETURN

STATIC PROCEDURE Dump( a, aDecl )
   LOCAL aFields := CsxLayout( aDecl ), i
   FOR i := 1 TO Len( aFields )
      ? aFields[ i ][ 1 ], Hex( SubStr( CsxImage( a ), aFields[ i ][ 2 ] + 1, aFields[ i ][ 3 ] ) )
   NEXT
RETURN

STATIC FUNCTION Hex( c )
   LOCAL cOut := "", i, n
   FOR i := 1 TO Len( c )
      n := Asc( SubStr( c, i, 1 ) )
      cOut += IIf( i > 1, " ", "" ) + SubStr( "0123456789ABCDEF", Int( n / 16 ) + 1, 1 ) + SubStr( "0123456789ABCDEF", n % 16 + 1, 1 )
   NEXT
RETURN cOut

#include "csxlayer.prg"
