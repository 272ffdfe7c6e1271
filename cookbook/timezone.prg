// >> recipe
#include "dll.ch"
#include "csxlayer.ch"

// typedef struct { LONG Bias; WCHAR StandardName[32]; SYSTEMTIME StandardDate;
//                  LONG StandardBias; WCHAR DaylightName[32]; SYSTEMTIME DaylightDate;
//                  LONG DaylightBias; } TIME_ZONE_INFORMATION;          // 172 bytes
// DWORD GetTimeZoneInformation( TIME_ZONE_INFORMATION *lpTimeZoneInformation );

PROCEDURE ShowTimeZone()
   LOCAL aZone := CsxNew( "TIME_ZONE_INFORMATION" ), cZone, nId
   cZone := CsxImage( aZone )
   nId := DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetTimeZoneInformation", @cZone )
   CsxUpdate( aZone, cZone )
   ? "Zone", nId, "bias", CsxGet( aZone, "Bias" ), "size", CsxSize( aZone )
   // The WCHAR names come back as ANSI text; the dates are nested SYSTEMTIMEs.
   ? "Standard", CsxGet( aZone, "StandardName" ), CsxGet( aZone, "StandardBias" ), ;
     "month", CsxGet( aZone, "StandardDate.wMonth" ), "day", CsxGet( aZone, "StandardDate.wDay" )
   ? "Daylight", CsxGet( aZone, "DaylightName" ), CsxGet( aZone, "DaylightBias" ), ;
     "month", CsxGet( aZone, "DaylightDate.wMonth" ), "day", CsxGet( aZone, "DaylightDate.wDay" )
RETURN
// << recipe

PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   ShowTimeZone()
   DllUnload( nCsx )
RETURN

#include "recipe.ch"
#include "csxlayer.prg"
#include "csxwin32.prg"
