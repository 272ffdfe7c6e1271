// csxlayer.ch: the field types of the csx structure layer (docs/layer.md).
// A field is declared as { cName, cType [, nCount] }: cType one of the names
// below or a declaration from CsxDeclare() (a nested structure or union),
// nCount the length of a fixed array (for CSX_CHAR and CSX_WCHAR: of the text,
// its terminating zero included).
#ifndef _CSXLAYER_CH
#define _CSXLAYER_CH

#define CSX_INT8     "INT8"
#define CSX_UINT8    "UINT8"
#define CSX_INT16    "INT16"
#define CSX_UINT16   "UINT16"
#define CSX_INT32    "INT32"
#define CSX_UINT32   "UINT32"
#define CSX_INT64    "INT64"     // read and written whole only within 2^53; CsxGet64()/CsxSet64() for halves
#define CSX_UINT64   "UINT64"
#define CSX_BOOL     "BOOL"      // 4 bytes, a logical
#define CSX_FLOAT    "FLOAT"     // IEEE single, 4 bytes
#define CSX_DOUBLE   "DOUBLE"    // IEEE double, 8 bytes
#define CSX_PTR      "PTR"       // 4 bytes: an address, or a buffer or structure the layer points to
#define CSX_CHAR     "CHAR"      // char[n]: ANSI text
#define CSX_WCHAR    "WCHAR"     // WCHAR[n]: UTF-16 text, converted from and to ANSI

// The packs of #pragma pack; 0 is the natural alignment (as pack 8 on 32-bit Windows).
#define CSX_PACK_NATURAL  0

#endif
