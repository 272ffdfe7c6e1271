// The structure layer's page (docs/layer.md): a structure declared by hand,
// natural and packed, and a value handed to C.
#include "dll.ch"
#include "csxlayer.ch"

PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   Declared()
   Rectangle()
   DllUnload( nCsx )
RETURN

PROCEDURE Declared()
   LOCAL aPacked, aNatural
   // >> declare
   // typedef struct { WORD bfType; DWORD bfSize; WORD bfReserved1, bfReserved2;
   //                  DWORD bfOffBits; } BITMAPFILEHEADER;    // under #pragma pack(2)
   aPacked := CsxDeclare( "BITMAPFILEHEADER", { ;
      { "bfType", CSX_UINT16 }, ;
      { "bfSize", CSX_UINT32 }, ;
      { "bfReserved1", CSX_UINT16 }, ;
      { "bfReserved2", CSX_UINT16 }, ;
      { "bfOffBits", CSX_UINT32 } }, 2 )
   ? CsxSize( aPacked ), CsxOffset( aPacked, "bfSize" ), CsxOffset( aPacked, "bfOffBits" )  // 14 2 10
   // << declare
   // >> natural
   aNatural := CsxDeclare( "UNPACKED", { ;
      { "bfType", CSX_UINT16 }, ;
      { "bfSize", CSX_UINT32 }, ;
      { "bfReserved1", CSX_UINT16 }, ;
      { "bfReserved2", CSX_UINT16 }, ;
      { "bfOffBits", CSX_UINT32 } } )                       // no pack: natural alignment
   ? CsxSize( aNatural ), CsxOffset( aNatural, "bfSize" ), CsxOffset( aNatural, "bfOffBits" )  // 16 4 12
   ? CsxSize( "BITMAPFILEHEADER" ) == CsxSize( aPacked )   // the shipped one: .T.
   // << natural
RETURN

PROCEDURE Rectangle()
   LOCAL aRect, cRect
   // >> value
   // BOOL InflateRect( RECT *lprc, int dx, int dy );
   aRect := CsxNew( "RECT" )
   CsxSet( aRect, "left", 10 )
   CsxSet( aRect, "top", 20 )
   CsxSet( aRect, "right", 110 )
   CsxSet( aRect, "bottom", 70 )
   cRect := CsxImage( aRect )                               // 16 bytes, as C lays them out
   DllCall( "USER32.DLL", DLL_STDCALL, "InflateRect", @cRect, 5, 10 )
   CsxUpdate( aRect, cRect )                                // the fields C wrote
   ? CsxGet( aRect, "left" ), CsxGet( aRect, "top" ), CsxGet( aRect, "right" ), CsxGet( aRect, "bottom" )
   // << value
RETURN

#include "csxlayer.prg"
#include "csxwin32.prg"
