// >> recipe
#include "dll.ch"
#include "csx.ch"

// typedef struct { DWORD dwOSVersionInfoSize; DWORD dwMajorVersion; DWORD dwMinorVersion;
//                  DWORD dwBuildNumber; DWORD dwPlatformId;
//                  CHAR szCSDVersion[128]; } OSVERSIONINFOA;
// BOOL GetVersionExA( OSVERSIONINFOA *lpVersionInformation );

#define OSVERSIONINFOA_SIZE   148          // 5 DWORDs and 128 characters

PROCEDURE ShowVersion()
   LOCAL aVer, cVer, nMajor, nMinor, nBuild, cService
   aVer := CSINIT( 6 )
   CSSTRUCT( aVer, OSVERSIONINFOA_SIZE )    // the size first: C checks it
   CSSTRUCT( aVer, 0 )                      // dwMajorVersion
   CSSTRUCT( aVer, 0 )                      // dwMinorVersion
   CSSTRUCT( aVer, 0 )                      // dwBuildNumber
   CSSTRUCT( aVer, 0 )                      // dwPlatformId
   CSSTRUCT( aVer, "", 128 )                // szCSDVersion: nLength gives 128 zero bytes
   cVer := CSACCESS( aVer )
   IF Len( cVer ) == OSVERSIONINFOA_SIZE .AND. ;
      LOGICOF( DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetVersionExA", @cVer ) )
      CSEXTRACT( aVer, cVer )               // the size again
      nMajor   := CSEXTRACT( aVer )
      nMinor   := CSEXTRACT( aVer )
      nBuild   := CSEXTRACT( aVer )
      CSEXTRACT( aVer )                     // dwPlatformId
      cService := CSEXTRACT( aVer )         // all 128 bytes
      ? nMajor, nMinor, nBuild, ZeroCut( cService )
   ENDIF
RETURN

// >> zerocut
FUNCTION ZeroCut( c )                       // the text before the first zero byte, or all of c
   LOCAL n := At( Chr( 0 ), c )
RETURN IIf( n == 0, c, Left( c, n - 1 ) )
// << zerocut
// << recipe

// The cookbook test runs the recipe from here; recipe.ch declares CSCALLBACK.
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   ShowVersion()
   DllUnload( nCsx )
RETURN

#include "recipe.ch"
