// >> recipe
#include "dll.ch"
#include "csxlayer.ch"

#define MF_STRING     0
#define MIIM_STRING   64

// typedef struct { UINT cbSize, fMask, fType, fState, wID; HMENU hSubMenu;
//                  HBITMAP hbmpChecked, hbmpUnchecked; ULONG_PTR dwItemData;
//                  LPSTR dwTypeData; UINT cch; HBITMAP hbmpItem; } MENUITEMINFOA;
// BOOL GetMenuItemInfoA( HMENU, UINT item, BOOL byPosition, MENUITEMINFOA * );

PROCEDURE ShowMenuText()
   LOCAL hMenu, aItem := CsxNew( "MENUITEMINFOA" ), cItem, lGot, cText
   hMenu := DllCall( "USER32.DLL", DLL_STDCALL, "CreateMenu" )
   DllCall( "USER32.DLL", DLL_STDCALL, "AppendMenuA", hMenu, MF_STRING, 42, "&Open file" )
   CsxSet( aItem, "cbSize", CsxSize( aItem ) )
   CsxSet( aItem, "fMask", MIIM_STRING )
   CsxSet( aItem, "dwTypeData", Space( 64 ) )   // points C at a 64-byte buffer
   CsxSet( aItem, "cch", 64 )
   cItem := CsxImage( aItem )
   lGot := DllCall( "USER32.DLL", DLL_STDCALL, "GetMenuItemInfoA", hMenu, 42, 0, @cItem ) != 0
   CsxUpdate( aItem, cItem )                   // the image and what C wrote into the buffer
   cText := CsxGet( aItem, "dwTypeData" )
   ? "Item", lGot, Left( cText, At( Chr( 0 ), cText + Chr( 0 ) ) - 1 )
   DllCall( "USER32.DLL", DLL_STDCALL, "DestroyMenu", hMenu )
RETURN
// << recipe

PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   ShowMenuText()
   DllUnload( nCsx )
RETURN

#include "recipe.ch"
#include "csxlayer.prg"
#include "csxwin32.prg"
