// >> recipe
#include "dll.ch"
#include "csx.ch"

// struct servent { char *s_name; char **s_aliases; short s_port; char *s_proto; };
// struct servent *getservbyname( const char *name, const char *proto );
// s_port takes 2 bytes at offset 8; C pads it to 4, so s_proto is at offset 12.

PROCEDURE ShowService( cService )
   LOCAL cData := Space( 400 ), nServ, cServ, nPort, aAliases := {}
   DllCall( "WS2_32.DLL", DLL_STDCALL, "WSAStartup", 514, @cData )    // WinSock 2.2
   nServ := DllCall( "WS2_32.DLL", DLL_STDCALL, "getservbyname", cService, "tcp" )
   IF nServ != 0
      // >> port
      cServ := STRINGOF( nServ, 16 )                      // the structure's 16 bytes
      nPort := Bin2W( CSEXVALUE( cServ, 9, 2 ) )          // s_port, in network byte order
      nPort := Int( nPort / 256 ) + nPort % 256 * 256
      // << port
      // >> aliases
      CSEVALPTRARRAY( cServ, 5, {|n| AAdd( aAliases, STRINGOF( n ) ) } )   // s_aliases
      // << aliases
      ? STRINGOF( CSEXPOINTER( cServ, 1 ) ), nPort, ;     // s_name
        STRINGOF( CSEXPOINTER( cServ, 13 ) ), Len( aAliases )   // s_proto, after the padding
   ENDIF
   DllCall( "WS2_32.DLL", DLL_STDCALL, "WSACleanup" )
RETURN
// << recipe

// The cookbook test runs the recipe from here; recipe.ch declares CSCALLBACK.
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   ShowService( "http" )
   DllUnload( nCsx )
RETURN

#include "recipe.ch"
