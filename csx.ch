//////////////////////////////////////////////////////////////////////
//
//  csx.ch
//
//  Constants for Xbase++ programs that use csx.dll.
//  See docs/README.md for the functions that use them.
//
//  The values are written in decimal; the comments give them in hex,
//  as C headers and the csx documentation write them.
//
//////////////////////////////////////////////////////////////////////

#ifndef _CSX_CH
#define _CSX_CH

//--------------------------------------------------------------------
//  Callback signature codes: the second argument of CSCALLBACK().
//  Each selects one __stdcall trampoline; see docs/callbacks.md.
//--------------------------------------------------------------------

// LONG  CALLBACK f(ULONG, ULONG, ULONG, ULONG) -- see docs/callbacks.md
#define CSX_CB_LONG4         100
// SHORT CALLBACK f(SHORT, SHORT, LPCSTR)       -- the string arrives as text
#define CSX_CB_SHORT3        200
// ULONG CALLBACK f(ULONG [, ULONG ...])        -- 1 to 10 arguments
#define CSX_CB_ULONG1        401
#define CSX_CB_ULONG2        402
#define CSX_CB_ULONG3        403
#define CSX_CB_ULONG4        404
#define CSX_CB_ULONG5        405
#define CSX_CB_ULONG6        406
#define CSX_CB_ULONG7        407
#define CSX_CB_ULONG8        408
#define CSX_CB_ULONG9        409
#define CSX_CB_ULONG10       410

//--------------------------------------------------------------------
//  Member flags: element 1 of a member row, aDesc[ k + 1 ][ 1 ].
//  The type flag of the value, plus one marker for a member that was
//  passed by reference.
//--------------------------------------------------------------------

// Numeric or logical by reference: a 4-byte value cell    (0x40000000)
#define CSX_MEMBER_CELL      1073741824
// Character by reference: a string copy                   (0x20000000)
#define CSX_MEMBER_COPY      536870912

// Type flags of the value                                 (0x02 .. 0x20)
#define CSX_TYPE_CHARACTER   2
#define CSX_TYPE_NUMERIC     4
#define CSX_TYPE_LOGICAL     8
#define CSX_TYPE_ARRAY       32

//--------------------------------------------------------------------
//  Structure descriptor layout: aDesc[ 1 ] is the header row,
//  aDesc[ k + 1 ] the row of the k-th member.
//--------------------------------------------------------------------

#define CSX_HEADER           1   // the header row
#define CSX_IMAGE            1   // aDesc[ CSX_HEADER ][ CSX_IMAGE ]: binary image
#define CSX_ROWCOUNTER       2   // aDesc[ CSX_HEADER ][ CSX_ROWCOUNTER ]
#define CSX_FLAGS            1   // aDesc[ k + 1 ][ CSX_FLAGS ]: member flags
#define CSX_LENGTH           2   // aDesc[ k + 1 ][ CSX_LENGTH ]: bytes in the image
#define CSX_HOLDER           3   // aDesc[ k + 1 ][ CSX_HOLDER ]: runtime handle or 0

// Bytes of a pointer, a numeric or a logical member in the image
#define CSX_POINTER_SIZE     4

#endif
