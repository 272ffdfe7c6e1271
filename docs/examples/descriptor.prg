#include "dll.ch"
#include "csx.ch"

PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" ), cName := Space( 64 ), nSize := 64, aArgs, cArgs
   aArgs := CSINIT( 2 )
   CSSTRUCT( aArgs, @cName )
   CSSTRUCT( aArgs, @nSize )
   cArgs := CSACCESS( aArgs )
   ? HasFlag( aArgs[ 2 ][ CSX_FLAGS ], CSX_MEMBER_COPY )   // -> .T.: @cName
   ? HasFlag( aArgs[ 3 ][ CSX_FLAGS ], CSX_MEMBER_CELL )   // -> .T.: @nSize
   ? HasFlag( aArgs[ 3 ][ CSX_FLAGS ], CSX_TYPE_NUMERIC )  // -> .T.: a number
   ? CSEXPOINTER( cArgs, MemberOffset( aArgs, 2 ) + 1 ) == CSEXPOINTER( cArgs, 5 )
                                                           // -> .T.: nSize's address
   CSEXTRACT( aArgs )                                      // every member, so its copy
   CSEXTRACT( aArgs )                                      // or cell is given back
   DllUnload( nCsx )
RETURN

FUNCTION HasFlag( nFlags, nFlag )             // nFlag one of the flags of csx.ch
RETURN Int( nFlags / nFlag ) % 2 == 1

FUNCTION MemberOffset( aDesc, k )             // offset of member k, from 0
   LOCAL nOffset := 0, i
   FOR i := 2 TO k
      nOffset += aDesc[ i ][ CSX_LENGTH ]
   NEXT
RETURN nOffset
