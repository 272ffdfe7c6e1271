// >> recipe
#include "dll.ch"
#include "csx.ch"

// typedef struct { BYTE fVirt; WORD key; WORD cmd; } ACCEL;
// fVirt at offset 0, 1 byte of padding, key at 2, cmd at 4: 6 bytes.
// HACCEL CreateAcceleratorTableA( ACCEL *paccel, int cAccel );
// int CopyAcceleratorTableA( HACCEL hAccelSrc, ACCEL *lpAccelDst, int cAccelEntries );

#define FVIRTKEY   1
#define FCONTROL   8
#define VK_F5      116

PROCEDURE AcceleratorTable()
   LOCAL aAccel, nTable, cCopy, nCount
   aAccel := CSINIT( 4 )                                // two ACCELs, two members each
   CSSTRUCT( aAccel, Chr( FVIRTKEY + FCONTROL ), 2 )    // fVirt and its padding byte
   CSSTRUCT( aAccel, W2Bin( VK_F5 ) + W2Bin( 1001 ) )   // key, cmd
   CSSTRUCT( aAccel, Chr( FVIRTKEY ), 2 )
   CSSTRUCT( aAccel, W2Bin( VK_F5 ) + W2Bin( 1002 ) )
   nTable := DllCall( "USER32.DLL", DLL_STDCALL, "CreateAcceleratorTableA", ;
                      CSACCESS( aAccel ), 2 )
   cCopy  := Replicate( Chr( 0 ), 12 )
   nCount := DllCall( "USER32.DLL", DLL_STDCALL, "CopyAcceleratorTableA", nTable, @cCopy, 2 )
   ? nCount, cCopy == CSACCESS( aAccel )                // -> 2 .T.: C read our layout
   DllCall( "USER32.DLL", DLL_STDCALL, "DestroyAcceleratorTable", nTable )
RETURN
// << recipe

// The cookbook test runs the recipe from here; recipe.ch declares CSCALLBACK.
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   AcceleratorTable()
   DllUnload( nCsx )
RETURN

#include "recipe.ch"
