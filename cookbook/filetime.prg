// >> recipe
#include "dll.ch"
#include "csxlayer.ch"

// typedef struct { DWORD dwLowDateTime, dwHighDateTime; } FILETIME;  // 100 ns since 1601
// typedef union { struct { DWORD LowPart; LONG HighPart; }; LONGLONG QuadPart; } LARGE_INTEGER;
// BOOL SystemTimeToFileTime( const SYSTEMTIME *, FILETIME * );
// BOOL FileTimeToSystemTime( const FILETIME *, SYSTEMTIME * );

PROCEDURE ShowFileTimes()
   LOCAL aStart := CsxNew( "SYSTEMTIME" ), aFile := CsxNew( "FILETIME" ), aSpan := CsxNew( "LARGE_INTEGER" )
   LOCAL aLater := CsxNew( "FILETIME" ), aBack := CsxNew( "SYSTEMTIME" ), cFile, cBack, nLow, nHigh
   CsxSet( aStart, "wYear", 2024 )
   CsxSet( aStart, "wMonth", 2 )
   CsxSet( aStart, "wDay", 28 )
   CsxSet( aStart, "wHour", 23 )
   CsxSet( aStart, "wMinute", 30 )
   cFile := CsxImage( aFile )
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "SystemTimeToFileTime", CsxImage( aStart ), @cFile )
   CsxUpdate( aFile, cFile )
   // About 1.3E17: beyond 2^53, so it is read as its two halves.
   ? "FILETIME", CsxGet( aFile, "dwHighDateTime" ), CsxGet( aFile, "dwLowDateTime" )
   // 25 hours in 100 ns steps is exact as one number; the union gives its halves.
   CsxSet( aSpan, "QuadPart", 25 * 3600 * 10000000 )
   ? "Span", CsxGet( aSpan, "HighPart" ), CsxGet( aSpan, "LowPart" )
   nLow := CsxGet( aFile, "dwLowDateTime" ) + CsxGet( aSpan, "LowPart" )
   nHigh := CsxGet( aFile, "dwHighDateTime" ) + CsxGet( aSpan, "HighPart" ) + Int( nLow / 4294967296 )
   CsxSet( aLater, "dwLowDateTime", nLow - Int( nLow / 4294967296 ) * 4294967296 )
   CsxSet( aLater, "dwHighDateTime", nHigh )
   cBack := CsxImage( aBack )
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "FileTimeToSystemTime", CsxImage( aLater ), @cBack )
   CsxUpdate( aBack, cBack )
   ? "Later", CsxGet( aBack, "wYear" ), CsxGet( aBack, "wMonth" ), CsxGet( aBack, "wDay" ), ;
     CsxGet( aBack, "wHour" ), ":", CsxGet( aBack, "wMinute" ), "weekday", CsxGet( aBack, "wDayOfWeek" )
RETURN
// << recipe

PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   ShowFileTimes()
   DllUnload( nCsx )
RETURN

#include "recipe.ch"
#include "csxlayer.prg"
#include "csxwin32.prg"
