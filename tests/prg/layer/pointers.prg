// A pointer field set to a string or to another value points C at a copy
// csx makes (a by-reference member; a string's with a zero byte after it, so
// C may read it as a C string and write as many bytes and a zero);
// CsxUpdate() takes back what C wrote there.
#include "dll.ch"
#include "csxlayer.ch"
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   LOCAL aHold := CsxDeclare( "HOLD", { { "nSize", CSX_UINT32 }, { "pText", CSX_PTR }, { "pTime", CSX_PTR }, { "nTag", CSX_UINT16 } } )
   LOCAL aValue := CsxNew( aHold ), aTime := CsxNew( "SYSTEMTIME" ), cImage, nText, nTime
   CsxSet( aValue, "nSize", 16 )
   CsxSet( aValue, "pText", "old text" )
   CsxSet( aValue, "pTime", aTime )
   CsxSet( aValue, "nTag", 7 )
   cImage := CsxImage( aValue )
   nText := CSEXPOINTER( cImage, CsxOffset( aHold, "pText" ) + 1 )
   nTime := CSEXPOINTER( cImage, CsxOffset( aHold, "pTime" ) + 1 )
   ? Len( cImage ), Bin2U( cImage ), nText != 0, nTime != 0, STRINGOF( nText )  // expect:         16         16 .T. .T. old text
   ? STRINGOF( nText, 9 ) == "old text" + Chr( 0 )  // expect: .T.
   // C writes through both pointers.
   DllCall( "kernel32.dll", DLL_STDCALL, "lstrcpyA", nText, "C's text" )
   DllCall( "kernel32.dll", DLL_STDCALL, "GetLocalTime", nTime )
   CsxUpdate( aValue, cImage )
   ? CsxGet( aValue, "pText" ), CsxGet( CsxGet( aValue, "pTime" ), "wYear" ) > 2000, CsxGet( aTime, "wYear" ) > 2000, CsxGet( aValue, "nTag" )  // expect: C's text .T. .T.          7
   // A pointer set to a number is that address; CsxText() reads text there.
   nText := DllCall( "kernel32.dll", DLL_STDCALL, "GetCommandLineA" )
   CsxSet( aValue, "pText", nText )
   ? CsxGet( aValue, "pText" ) == nText, CsxText( aValue, "pText" ) == STRINGOF( nText ), Len( CsxText( aValue, "pText" ) ) > 0  // expect: .T. .T. .T.
   CsxSet( aValue, "pTime", NIL )
   ? CsxGet( aValue, "pTime" ), CsxText( aValue, "pTime" ) == ""  // expect:          0 .T.
   // An image made and not taken back is released, so nothing is left over.
   CsxSet( aValue, "pText", Space( 8 ) )
   cImage := CsxImage( aValue )
   CsxSet( aValue, "nTag", 8 )
   CsxRelease( aValue )
   CsxSet( aValue, "pText", "again" )
   ? Len( cImage ), CsxGet( aValue, "nTag" )  // expect:         16          8
   // A pointer field is not changed while C may hold the image.
   cImage := CsxImage( aValue )
   CsxUpdate( aValue, cImage )
   cImage := CsxImage( aValue )
   CsxSet( aValue, "pText", "late" )  // error: HOLD field pText: a pointer field is not changed between CsxImage() and CsxUpdate() (or CsxRelease())
   DllUnload( nCsx )
RETURN
#include "csxlayer.prg"
#include "csxwin32.prg"
