#include "dll.ch"
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" ), nEnv, aEntries := {}, nCount
   nEnv := CSDEREFERENCE( DllCall( "MSVCRT.DLL", DLL_CDECL, "__p__environ" ) )
   nCount := CSEVALPTRARRAY( U2Bin( nEnv ), 1, {| n | AAdd( aEntries, STRINGOF( n ) ) } )
   ? nCount == Len( aEntries ), nCount > 0, "=" $ aEntries[ 1 ]  // expect: .T. .T. .T.
   ? CSEXVALUE( "abcdef", 2, 3 ), CSEXPOINTER( "ab" + L2Bin( 77 ), 3 ), BYTEOF( 513 )  // expect: bcd         77          1
   DllUnload( nCsx )
RETURN
