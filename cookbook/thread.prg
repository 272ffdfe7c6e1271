// >> recipe
#include "dll.ch"
#include "csx.ch"

// HANDLE CreateThread( LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
//                      LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
//                      DWORD dwCreationFlags, LPDWORD lpThreadId );
// DWORD WINAPI ThreadProc( LPVOID lpParameter );

STATIC snRuns := 0

PROCEDURE CallbackOnCsThread()
   LOCAL nThread, nCode := -1, aArgs
   snRuns := 0
   nThread := DllCall( "KERNEL32.DLL", DLL_STDCALL, "CreateThread", 0, 0, ;
                       CSCALLBACK( "ThreadWork", CSX_CB_ULONG1 ), 5, 0, 0 )
   aArgs := CSINIT( 1 )
   CSSTRUCT( aArgs, @nCode )
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "WaitForSingleObject", nThread, 5000 )
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "GetExitCodeThread", nThread, ;
            CSEXPOINTER( CSACCESS( aArgs ), 1 ) )
   nCode := CSEXTRACT( aArgs )
   DllCall( "KERNEL32.DLL", DLL_STDCALL, "CloseHandle", nThread )
   CSCALLBACK( "", CSX_CB_ULONG1 )
   ? nCode, snRuns       // -> 0 0: the new thread has no callback name; ThreadWork never ran
RETURN

FUNCTION ThreadWork( nParam )
   snRuns++
RETURN nParam
// << recipe

// The cookbook test runs the recipe from here; recipe.ch declares CSCALLBACK.
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" )
   CallbackOnCsThread()
   DllUnload( nCsx )
RETURN

#include "recipe.ch"
