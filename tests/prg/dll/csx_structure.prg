#include "dll.ch"
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" ), aDesc, cImage, nCell := 5
   aDesc := CSINIT( 3 )
   CSSTRUCT( aDesc, 7 )
   CSSTRUCT( aDesc, -1 )
   CSSTRUCT( aDesc, @nCell )
   cImage := CSACCESS( aDesc )
   ? Len( cImage ), Bin2L( cImage ), Bin2L( SubStr( cImage, 5 ) ), CSDEREFERENCE( Bin2U( SubStr( cImage, 9 ) ) )  // expect:         12          7         -1          5
   ? CSEXTRACT( aDesc ), CSEXTRACT( aDesc ), CSEXTRACT( aDesc ), DllUnload( nCsx )  // expect:          7         -1          5 .T.
RETURN
