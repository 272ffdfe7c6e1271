// >> recipe
#include "dll.ch"
#include "csxlayer.ch"

#define FVIRTKEY   1
#define FCONTROL   8
#define FALT       16

// typedef struct { BYTE fVirt; WORD key; WORD cmd; } ACCEL;   // a pad byte after fVirt: 6 bytes
// HACCEL CreateAcceleratorTableA( ACCEL *, int );
// int CopyAcceleratorTableA( HACCEL, ACCEL *, int );

PROCEDURE ShowAcceleratorTable()
   // >> fields
   LOCAL aThree := CsxDeclare( "THREE_KEYS", { { "aKeys", CsxWin32( "ACCEL" ), 3 } } )
   LOCAL aMade := CsxNew( aThree ), aCopy := CsxNew( aThree ), cCopy, hTable, nCopied, i, cKey
   CsxSet( aMade, "aKeys[1].fVirt", FVIRTKEY + FCONTROL )
   CsxSet( aMade, "aKeys[1].key", Asc( "O" ) )
   CsxSet( aMade, "aKeys[1].cmd", 101 )
   // << fields
   CsxSet( aMade, "aKeys[2].fVirt", FVIRTKEY + FALT )
   CsxSet( aMade, "aKeys[2].key", 115 )               // VK_F4
   CsxSet( aMade, "aKeys[2].cmd", 102 )
   CsxSet( aMade, "aKeys[3].fVirt", FVIRTKEY )
   CsxSet( aMade, "aKeys[3].key", 112 )               // VK_F1
   CsxSet( aMade, "aKeys[3].cmd", 103 )
   hTable := DllCall( "USER32.DLL", DLL_STDCALL, "CreateAcceleratorTableA", CsxImage( aMade ), 3 )
   cCopy := CsxImage( aCopy )
   nCopied := DllCall( "USER32.DLL", DLL_STDCALL, "CopyAcceleratorTableA", hTable, @cCopy, 3 )
   CsxUpdate( aCopy, cCopy )
   DllCall( "USER32.DLL", DLL_STDCALL, "DestroyAcceleratorTable", hTable )
   ? "ACCEL", CsxSize( "ACCEL" ), "key at", CsxOffset( "ACCEL", "key" ), "copied", nCopied
   FOR i := 1 TO nCopied
      cKey := "aKeys[" + LTrim( Str( i ) ) + "]."
      ? "Key", CsxGet( aCopy, cKey + "fVirt" ), CsxGet( aCopy, cKey + "key" ), CsxGet( aCopy, cKey + "cmd" )
   NEXT
RETURN
// << recipe

PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   ShowAcceleratorTable()
   DllUnload( nCsx )
RETURN

#include "recipe.ch"
#include "csxlayer.prg"
#include "csxwin32.prg"
