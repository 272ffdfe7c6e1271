// >> recipe
#include "dll.ch"
#include "csxlayer.ch"

// SYSTEMTIME as the layer declares it (csxwin32.prg): eight WORDs by name.
// void GetLocalTime( SYSTEMTIME *lpSystemTime );

PROCEDURE ShowLocalTimeByName()
   LOCAL aTime := CsxNew( "SYSTEMTIME" ), cTime
   cTime := CsxImage( aTime )        // 16 zero bytes
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetLocalTime", @cTime )
   CsxUpdate( aTime, cTime )
   ? "Year", CsxGet( aTime, "wYear" ), "month", CsxGet( aTime, "wMonth" ), ;
     "day", CsxGet( aTime, "wDay" ), ;
     "time", CsxGet( aTime, "wHour" ), ":", CsxGet( aTime, "wMinute" )
RETURN
// << recipe

// The cookbook test runs the recipe from here; the layer is included after it.
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   ShowLocalTimeByName()
   DllUnload( nCsx )
RETURN

#include "recipe.ch"
#include "csxlayer.prg"
#include "csxwin32.prg"
