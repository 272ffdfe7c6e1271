// The runtime's EVAL records its error while csx has control; the program
// stops at the csx call with the runtime's message.
#include "dll.ch"

PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" ), nEnv
   nEnv := CSDEREFERENCE( DllCall( "MSVCRT.DLL", DLL_CDECL, "__p__environ" ) )
   ? CSEVALPTRARRAY( U2Bin( nEnv ), 1 )  // error: CSEVALPTRARRAY(): BASE/1004 No exported method: EVAL
   ? "never printed"
RETURN
