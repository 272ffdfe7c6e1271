#include "csx.ch"
#include "dll.ch"
#define LIMIT 3
#define SQUARE( x ) ( ( x ) * ( x ) )
#define HI( n ) Int( ( n ) / 65536 )
#ifdef LIMIT
#define PICKED "limit"
#else
#define PICKED "none"
#endif
#ifndef _CSX_CH
#define PICKED "wrong"
#endif
#undef LIMIT
#ifdef LIMIT
#define PICKED "undef failed"
#endif

/* a comment
   over lines */
PROCEDURE Main()
   * a comment line
   LOCAL n := SQUARE( 1 + 2 ) && a comment
   ? n, PICKED, CSX_CB_ULONG1, CSX_MEMBER_CELL, HI( 131072 ), ;
     DLL_STDCALL <> DLL_CDECL   // continued  // expect:          9 limit        401 1073741824          2 .T.
RETURN
