// >> recipe
#include "dll.ch"
#include "csx.ch"

// typedef struct { WORD wYear, wMonth, wDayOfWeek, wDay,
//                  wHour, wMinute, wSecond, wMilliseconds; } SYSTEMTIME;
// void GetLocalTime( SYSTEMTIME *lpSystemTime );

PROCEDURE ShowLocalTime()
   LOCAL aTime, cTime, n1, n2, n3, n4
   // >> members
   // >> init
   aTime := CSINIT( 4 )              // SYSTEMTIME: 8 WORDs, handled as 4 DWORDs
   // << init
   CSSTRUCT( aTime, 0 )              // wYear, wMonth
   CSSTRUCT( aTime, 0 )              // wDayOfWeek, wDay
   CSSTRUCT( aTime, 0 )              // wHour, wMinute
   CSSTRUCT( aTime, 0 )              // wSecond, wMilliseconds
   // << members
   // >> access
   cTime := CSACCESS( aTime )        // 16 zero bytes
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetLocalTime", @cTime )
   // << access
   // >> extract
   n1 := CSEXTRACT( aTime, cTime )   // read from the image GetLocalTime filled
   n2 := CSEXTRACT( aTime )
   n3 := CSEXTRACT( aTime )
   n4 := CSEXTRACT( aTime )
   // << extract
   ? "Year", WORDOF( n1 ), "month", HighWord( n1 ), ;
     "day", HighWord( n2 ), ;
     "time", WORDOF( n3 ), ":", HighWord( n3 )
RETURN

FUNCTION HighWord( n )                  // the high WORD of a 32-bit value, whatever its sign
RETURN WORDOF( Int( ( n - WORDOF( n ) ) / 65536 ) )
// << recipe

// The cookbook test runs the recipe from here; recipe.ch declares CSCALLBACK.
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   ShowLocalTime()
   DllUnload( nCsx )
RETURN

#include "recipe.ch"
