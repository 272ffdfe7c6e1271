// csxlayer.prg: the csx structure layer (docs/layer.md). A C structure is
// declared by its fields and their C types; the layer lays it out as the
// 32-bit Windows C compiler does (natural alignment, or a pack of 1, 2, 4 or
// 8), keeps a value of it as its byte image, sets and gets fields by name,
// and hands the image to C. Pointers to buffers and to other structures go
// through csx's by-reference members (CSINIT, CSSTRUCT, CSACCESS, CSEXTRACT),
// addresses C returns are read with STRINGOF.
//
// Written in the Xbase++ the interpreter runs, so it runs in both. Include it
// once, after the program's own routines (it has no file-wide STATICs):
//    #include "csxlayer.prg"
// or, under Xbase++, compile it as a module of the project.
#include "dll.ch"
#include "csxlayer.ch"

// A declaration: { "CSXDECL", cName, lUnion, nPack, aFields, nSize, nAlign }
#define D_NAME    2
#define D_UNION   3
#define D_PACK    4
#define D_FIELDS  5
#define D_SIZE    6
#define D_ALIGN   7
// One of its fields: { cName, cKind, nCount, nOffset, nElementSize, aNested, nAlign }
#define F_NAME    1
#define F_KIND    2
#define F_COUNT   3
#define F_OFFSET  4
#define F_ELEMENT 5
#define F_NESTED  6
#define F_ALIGN   7
// A value: { "CSXVALUE", aDecl, cImage, aLinks, aDescriptor }; a link is
// { nOffset, xTarget }: a pointer field the layer points at a string or a value.
#define V_DECL    2
#define V_IMAGE   3
#define V_LINKS   4
#define V_DESC    5
// A place a path names: { cKind, nCount, nOffset, aNested, cWhere }
#define P_KIND    1
#define P_COUNT   2
#define P_OFFSET  3
#define P_NESTED  4
#define P_WHERE   5

#define TWO32     4294967296
#define TWO53     9007199254740992

// ---- declaring

// CsxDeclare( cName, aFields [, nPack [, lUnion]] ) -> aDeclaration
FUNCTION CsxDeclare( cName, aFields, nPack, lUnion )
   LOCAL aDecl, aRows := {}, aRow, aField, i, cKind, nCount, nSize, nAlign
   LOCAL nOffset := 0, nTotal := 0, nMost := 1, cWhere, nAt
   IF ValType( cName ) != "C"
      CsxRefuse( "CsxDeclare(): the structure's name must be a string" )
   ENDIF
   IF nPack == NIL
      nPack := 0
   ENDIF
   IF lUnion == NIL
      lUnion := .F.
   ENDIF
   IF ValType( nPack ) != "N" .OR. AScan( { 0, 1, 2, 4, 8 }, {|n| n == nPack } ) == 0
      CsxRefuse( Named( cName ) + ": a pack is 0 (natural), 1, 2, 4 or 8" )
   ENDIF
   IF ValType( aFields ) != "A" .OR. Len( aFields ) == 0
      CsxRefuse( Named( cName ) + ": the fields must be a non-empty array" )
   ENDIF
   FOR i := 1 TO Len( aFields )
      aField := aFields[ i ]
      IF ValType( aField ) != "A" .OR. Len( aField ) < 2 .OR. ValType( aField[ 1 ] ) != "C"
         CsxRefuse( Named( cName ) + ": field " + LTrim( Str( i ) ) + " is not { cName, cType [, nCount] }" )
      ENDIF
      cWhere := Named( cName ) + " field " + aField[ 1 ]
      IF !Empty( aField[ 1 ] ) .AND. AScan( aRows, {|r| r[ F_NAME ] == aField[ 1 ] } ) > 0
         CsxRefuse( cWhere + ": declared twice" )
      ENDIF
      IF Len( aField ) >= 4 .AND. aField[ 4 ] != NIL
         CsxRefuse( cWhere + ": a bit field (" + NumText( aField[ 4 ] ) + " bits): not supported; declare the whole integer that holds it" )
      ENDIF
      nCount := IIf( Len( aField ) >= 3 .AND. aField[ 3 ] != NIL, aField[ 3 ], 0 )
      IF ValType( nCount ) != "N" .OR. nCount < 0 .OR. nCount != Int( nCount )
         CsxRefuse( cWhere + ": the count of an array must be a whole number from 1 up" )
      ENDIF
      IF ValType( aField[ 2 ] ) == "A"
         IF !IsDecl( aField[ 2 ] )
            CsxRefuse( cWhere + ": its type is an array but not a declaration from CsxDeclare()" )
         ENDIF
         aRow := { aField[ 1 ], "STRUCT", nCount, 0, aField[ 2 ][ D_SIZE ], aField[ 2 ], aField[ 2 ][ D_ALIGN ] }
      ELSEIF ValType( aField[ 2 ] ) == "C"
         cKind := Upper( aField[ 2 ] )
         nSize := KindSize( cKind )
         IF nSize == 0
            CsxRefuse( cWhere + ": unknown type " + aField[ 2 ] )
         ENDIF
         IF ( cKind == "CHAR" .OR. cKind == "WCHAR" ) .AND. nCount == 0
            CsxRefuse( cWhere + ": a " + cKind + " text needs its length: { cName, CSX_" + cKind + ", nLength }" )
         ENDIF
         aRow := { aField[ 1 ], cKind, nCount, 0, nSize, NIL, nSize }
      ELSE
         CsxRefuse( cWhere + ": the type must be a type name or a declaration" )
      ENDIF
      IF Empty( aRow[ F_NAME ] ) .AND. ( aRow[ F_KIND ] != "STRUCT" .OR. nCount > 0 )
         CsxRefuse( Named( cName ) + ": field " + LTrim( Str( i ) ) + " has no name; only a nested structure or union may be anonymous" )
      ENDIF
      // A member is aligned to its own alignment, or to the pack when that is smaller.
      nAlign := IIf( nPack > 0, Min( aRow[ F_ALIGN ], nPack ), aRow[ F_ALIGN ] )
      nMost := Max( nMost, nAlign )
      nSize := aRow[ F_ELEMENT ] * Max( nCount, 1 )
      IF lUnion
         nTotal := Max( nTotal, nSize )
      ELSE
         nAt := Int( ( nOffset + nAlign - 1 ) / nAlign ) * nAlign
         aRow[ F_OFFSET ] := nAt
         nOffset := nAt + nSize
         nTotal := nOffset
      ENDIF
      AAdd( aRows, aRow )
   NEXT
   nTotal := Int( ( nTotal + nMost - 1 ) / nMost ) * nMost
   aDecl := { "CSXDECL", cName, lUnion, nPack, aRows, nTotal, nMost }
RETURN aDecl

// CsxSize( xDecl ) -> the size in bytes, as sizeof gives it
FUNCTION CsxSize( xDecl )
RETURN Decl( xDecl )[ D_SIZE ]

// CsxAlign( xDecl ) -> the alignment in bytes
FUNCTION CsxAlign( xDecl )
RETURN Decl( xDecl )[ D_ALIGN ]

// CsxOffset( xDecl, cField ) -> the offset of a field, as offsetof gives it
FUNCTION CsxOffset( xDecl, cField )
RETURN Place( Decl( xDecl ), cField )[ P_OFFSET ]

// CsxLayout( xDecl ) -> { { cField, nOffset, nSize }, ... }: every field, the
// fields of nested structures after theirs, named by their paths.
FUNCTION CsxLayout( xDecl )
   LOCAL aList := {}
   ListFields( Decl( xDecl ), "", 0, aList )
RETURN aList

STATIC PROCEDURE ListFields( aDecl, cPrefix, nBase, aList )
   LOCAL i, aRow, cPath
   FOR i := 1 TO Len( aDecl[ D_FIELDS ] )
      aRow := aDecl[ D_FIELDS ][ i ]
      cPath := cPrefix + aRow[ F_NAME ]
      IF !Empty( aRow[ F_NAME ] )
         AAdd( aList, { cPath, nBase + aRow[ F_OFFSET ], aRow[ F_ELEMENT ] * Max( aRow[ F_COUNT ], 1 ) } )
      ENDIF
      IF aRow[ F_KIND ] == "STRUCT" .AND. aRow[ F_COUNT ] == 0
         ListFields( aRow[ F_NESTED ], IIf( Empty( aRow[ F_NAME ] ), cPrefix, cPath + "." ), nBase + aRow[ F_OFFSET ], aList )
      ENDIF
   NEXT
RETURN

// ---- values

// CsxNew( xDecl ) -> aValue, every byte zero. xDecl is a declaration or the
// name of a structure CsxWin32() declares.
FUNCTION CsxNew( xDecl )
   LOCAL aDecl := Decl( xDecl )
RETURN { "CSXVALUE", aDecl, Replicate( Chr( 0 ), aDecl[ D_SIZE ] ), {}, NIL }

// CsxAt( xDecl, nAddress ) -> aValue read from the memory at an address C gave.
FUNCTION CsxAt( xDecl, nAddress )
   LOCAL aValue := CsxNew( xDecl )
   IF ValType( nAddress ) != "N" .OR. nAddress == 0
      CsxRefuse( "CsxAt(): the address must be a number other than 0" )
   ENDIF
   aValue[ V_IMAGE ] := STRINGOF( nAddress, aValue[ V_DECL ][ D_SIZE ] )
RETURN aValue

// CsxSet( aValue, cField, xValue ) -> xValue
FUNCTION CsxSet( aValue, cField, xValue )
   LOCAL aPlace := Place( Value( aValue )[ V_DECL ], cField )
   Store( aValue, aPlace, xValue )
RETURN xValue

// CsxGet( aValue, cField ) -> xValue
FUNCTION CsxGet( aValue, cField )
   LOCAL aPlace := Place( Value( aValue )[ V_DECL ], cField )
RETURN Fetch( aValue, aPlace )

// CsxSet64( aValue, cField, nLow, nHigh ): a 64-bit field by its 32-bit halves.
FUNCTION CsxSet64( aValue, cField, nLow, nHigh )
   LOCAL aPlace := Place( Value( aValue )[ V_DECL ], cField )
   Wide64( aPlace )
   InRange( nLow, 0, TWO32 - 1, aPlace[ P_WHERE ] + " (low half)" )
   IF aPlace[ P_KIND ] == "INT64"
      InRange( nHigh, -2147483648, 2147483647, aPlace[ P_WHERE ] + " (high half)" )
      Poke( aValue, aPlace[ P_OFFSET ], U2Bin( nLow ) + L2Bin( nHigh ) )
   ELSE
      InRange( nHigh, 0, TWO32 - 1, aPlace[ P_WHERE ] + " (high half)" )
      Poke( aValue, aPlace[ P_OFFSET ], U2Bin( nLow ) + U2Bin( nHigh ) )
   ENDIF
RETURN NIL

// CsxGet64( aValue, cField ) -> { nLow, nHigh }: the low half unsigned, the
// high half signed for INT64 and unsigned for UINT64.
FUNCTION CsxGet64( aValue, cField )
   LOCAL aPlace := Place( Value( aValue )[ V_DECL ], cField ), cBytes
   Wide64( aPlace )
   cBytes := SubStr( aValue[ V_IMAGE ], aPlace[ P_OFFSET ] + 1, 8 )
RETURN { Bin2U( Left( cBytes, 4 ) ), IIf( aPlace[ P_KIND ] == "INT64", Bin2L( SubStr( cBytes, 5 ) ), Bin2U( SubStr( cBytes, 5 ) ) ) }

// CsxText( aValue, cField ) -> the zero-terminated ANSI text at the address a
// pointer field holds ("" for 0).
FUNCTION CsxText( aValue, cField )
   LOCAL aPlace := Place( Value( aValue )[ V_DECL ], cField ), nAddress
   IF aPlace[ P_KIND ] != "PTR" .OR. aPlace[ P_COUNT ] > 0
      CsxRefuse( aPlace[ P_WHERE ] + ": CsxText() reads through a pointer field" )
   ENDIF
   nAddress := Bin2U( SubStr( aValue[ V_IMAGE ], aPlace[ P_OFFSET ] + 1, 4 ) )
RETURN IIf( nAddress == 0, "", STRINGOF( nAddress ) )

// CsxImage( aValue ) -> cImage: the bytes to hand to C, by reference (@) when C
// writes into them. With pointer fields the layer points at buffers or other
// values, the pointers are csx's by-reference members (a string's copy with a
// zero byte after it): CsxUpdate() or CsxRelease() must follow.
FUNCTION CsxImage( aValue )
   LOCAL aLinks := Value( aValue )[ V_LINKS ], aDesc, i, nPos := 0, nMembers := 0, cImage, cPart
   IF Len( aLinks ) == 0
      RETURN aValue[ V_IMAGE ]
   ENDIF
   Release( aValue )
   cImage := aValue[ V_IMAGE ]
   FOR i := 1 TO Len( aLinks )
      nMembers += IIf( aLinks[ i ][ 1 ] > nPos, 2, 1 )
      nPos := aLinks[ i ][ 1 ] + 4
   NEXT
   nMembers += IIf( Len( cImage ) > nPos, 1, 0 )
   aDesc := CSINIT( nMembers )
   nPos := 0
   FOR i := 1 TO Len( aLinks )
      IF aLinks[ i ][ 1 ] > nPos
         Added( CSSTRUCT( aDesc, SubStr( cImage, nPos + 1, aLinks[ i ][ 1 ] - nPos ), aLinks[ i ][ 1 ] - nPos ) )
      ENDIF
      IF ValType( aLinks[ i ][ 2 ] ) == "C"
         // C reads a string up to its zero: csx's copy is of the bytes alone.
         cPart := aLinks[ i ][ 2 ] + Chr( 0 )
      ELSE
         cPart := CsxImage( aLinks[ i ][ 2 ] )
      ENDIF
      Added( CSSTRUCT( aDesc, @cPart ) )
      nPos := aLinks[ i ][ 1 ] + 4
   NEXT
   IF Len( cImage ) > nPos
      Added( CSSTRUCT( aDesc, SubStr( cImage, nPos + 1 ), Len( cImage ) - nPos ) )
   ENDIF
   aValue[ V_DESC ] := aDesc
RETURN CSACCESS( aDesc )

// CsxUpdate( aValue, cImage ) -> aValue: takes back the image C wrote, and what
// C wrote into the buffers and values the pointer fields point at.
FUNCTION CsxUpdate( aValue, cImage )
   LOCAL aDecl := Value( aValue )[ V_DECL ], aLinks := aValue[ V_LINKS ], aDesc := aValue[ V_DESC ]
   LOCAL i, nPos := 0, xPart
   IF ValType( cImage ) != "C" .OR. Len( cImage ) < aDecl[ D_SIZE ]
      CsxRefuse( Named( aDecl[ D_NAME ] ) + ": CsxUpdate() wants the image of " + NumText( aDecl[ D_SIZE ] ) + " bytes" )
   ENDIF
   IF aDesc != NIL
      FOR i := 1 TO Len( aLinks )
         IF aLinks[ i ][ 1 ] > nPos
            CSEXTRACT( aDesc, cImage )
         ENDIF
         xPart := CSEXTRACT( aDesc, cImage )
         IF ValType( aLinks[ i ][ 2 ] ) == "C"
            aLinks[ i ][ 2 ] := Left( xPart, Len( xPart ) - 1 )
         ELSE
            CsxUpdate( aLinks[ i ][ 2 ], xPart )
         ENDIF
         nPos := aLinks[ i ][ 1 ] + 4
      NEXT
      aValue[ V_DESC ] := NIL
   ENDIF
   aValue[ V_IMAGE ] := Left( cImage, aDecl[ D_SIZE ] )
RETURN aValue

// CsxRelease( aValue ): frees what a CsxImage() with pointer fields holds when
// the program will not call CsxUpdate() (C failed, say).
FUNCTION CsxRelease( aValue )
   Release( Value( aValue ) )
RETURN NIL

STATIC PROCEDURE Release( aValue )
   LOCAL i, aLinks := aValue[ V_LINKS ], aDesc := aValue[ V_DESC ], nPos := 0
   IF aDesc == NIL
      RETURN
   ENDIF
   FOR i := 1 TO Len( aLinks )
      IF aLinks[ i ][ 1 ] > nPos
         CSEXTRACT( aDesc )
      ENDIF
      CSEXTRACT( aDesc )
      IF ValType( aLinks[ i ][ 2 ] ) == "A"
         Release( aLinks[ i ][ 2 ] )
      ENDIF
      nPos := aLinks[ i ][ 1 ] + 4
   NEXT
   aValue[ V_DESC ] := NIL
RETURN

STATIC PROCEDURE Added( lAdded )
   IF !lAdded
      CsxRefuse( "csx could not add a member (out of memory?)" )
   ENDIF
RETURN

// ---- refusals

// CsxRefuse( cText ): stops the program with cText, at the caller's line.
FUNCTION CsxRefuse( cText )
#ifdef __XPP__
   LOCAL oError := Error():new()
   oError:description := cText
   oError:subSystem := "CSXLAYER"
   oError:canDefault := .F.
   oError:canRetry := .F.
   Eval( ErrorBlock(), oError )
#else
   PrgCallerError( cText )
#endif
RETURN NIL

STATIC FUNCTION Named( cName )
RETURN IIf( Empty( cName ), "(anonymous)", cName )

STATIC FUNCTION NumText( n )
   LOCAL c, nExp := 0, m
   IF ValType( n ) != "N"
      RETURN "a value of type " + ValType( n )
   ENDIF
   IF n == Int( n ) .AND. Abs( n ) < 1E15
      RETURN LTrim( Str( n, 20, 0 ) )
   ENDIF
   m := Abs( n )
   IF m >= 1E15 .OR. m < 1E-6
      // Far from 1: six significant digits and a power of ten.
      DO WHILE m >= 10
         m := m / 10
         nExp++
      ENDDO
      DO WHILE m < 1
         m := m * 10
         nExp--
      ENDDO
      c := Trimmed( Str( m, 10, 5 ) ) + "E" + LTrim( Str( nExp, 5, 0 ) )
      RETURN IIf( n < 0, "-", "" ) + c
   ENDIF
RETURN Trimmed( Str( n, 30, 6 ) )

STATIC FUNCTION Trimmed( c )
   c := LTrim( c )
   IF "." $ c
      DO WHILE Right( c, 1 ) == "0"
         c := Left( c, Len( c ) - 1 )
      ENDDO
      IF Right( c, 1 ) == "."
         c := Left( c, Len( c ) - 1 )
      ENDIF
   ENDIF
RETURN c

STATIC PROCEDURE InRange( n, nLow, nHigh, cWhere )
   IF ValType( n ) != "N"
      CsxRefuse( cWhere + ": wants a number, not " + TypeName( n ) )
   ENDIF
   IF n != Int( n )
      CsxRefuse( cWhere + ": " + NumText( n ) + " is not a whole number" )
   ENDIF
   IF n < nLow .OR. n > nHigh
      CsxRefuse( cWhere + ": " + NumText( n ) + " is out of range (" + NumText( nLow ) + " to " + NumText( nHigh ) + ")" )
   ENDIF
RETURN

STATIC FUNCTION TypeName( x )
   LOCAL cType := ValType( x )
   DO CASE
   CASE cType == "C"
      RETURN "a string"
   CASE cType == "N"
      RETURN "a number"
   CASE cType == "L"
      RETURN "a logical"
   CASE cType == "A"
      RETURN IIf( IsValue( x ), "a structure value", "an array" )
   CASE cType == "U"
      RETURN "NIL"
   ENDCASE
RETURN "a value of type " + cType

// ---- declarations, values and paths

STATIC FUNCTION IsDecl( x )
RETURN ValType( x ) == "A" .AND. Len( x ) == 7 .AND. ValType( x[ 1 ] ) == "C" .AND. x[ 1 ] == "CSXDECL"

STATIC FUNCTION IsValue( x )
RETURN ValType( x ) == "A" .AND. Len( x ) == 5 .AND. ValType( x[ 1 ] ) == "C" .AND. x[ 1 ] == "CSXVALUE"

STATIC FUNCTION Decl( xDecl )
   LOCAL aDecl := xDecl
   IF ValType( xDecl ) == "C"
      aDecl := CsxWin32( xDecl )
      IF aDecl == NIL
         CsxRefuse( "no structure " + xDecl + " in CsxWin32(): declare it with CsxDeclare()" )
      ENDIF
   ELSEIF IsValue( xDecl )
      aDecl := xDecl[ V_DECL ]
   ENDIF
   IF !IsDecl( aDecl )
      CsxRefuse( "not a structure declaration: " + TypeName( xDecl ) )
   ENDIF
RETURN aDecl

STATIC FUNCTION Value( aValue )
   IF !IsValue( aValue )
      CsxRefuse( "not a structure value from CsxNew(): " + TypeName( aValue ) )
   ENDIF
RETURN aValue

STATIC FUNCTION KindSize( cKind )
   LOCAL aSizes := { 1, 1, 1, 2, 2, 2, 4, 4, 4, 4, 4, 8, 8, 8 }
   LOCAL nAt := AScan( { "INT8", "UINT8", "CHAR", "INT16", "UINT16", "WCHAR", "INT32", "UINT32", ;
      "BOOL", "FLOAT", "PTR", "INT64", "UINT64", "DOUBLE" }, {|c| c == cKind } )
RETURN IIf( nAt == 0, 0, aSizes[ Max( nAt, 1 ) ] )

// The row of a field named in a declaration, searched through its anonymous
// members as C does: { aRow, nOffset } or NIL.
STATIC FUNCTION FindField( aDecl, cName )
   LOCAL i, aRow, aFound
   FOR i := 1 TO Len( aDecl[ D_FIELDS ] )
      aRow := aDecl[ D_FIELDS ][ i ]
      IF aRow[ F_NAME ] == cName
         RETURN { aRow, aRow[ F_OFFSET ] }
      ENDIF
      IF Empty( aRow[ F_NAME ] )
         aFound := FindField( aRow[ F_NESTED ], cName )
         IF aFound != NIL
            RETURN { aFound[ 1 ], aRow[ F_OFFSET ] + aFound[ 2 ] }
         ENDIF
      ENDIF
   NEXT
RETURN NIL

// Where a path such as "StandardDate.wYear" or "aElements[2].x" lies.
STATIC FUNCTION Place( aDecl, cPath )
   LOCAL aPlace, cRest, cPart, nDot, nOpen, nIndex, aFound, aRow, cWhere
   IF ValType( cPath ) != "C" .OR. Empty( cPath )
      CsxRefuse( Named( aDecl[ D_NAME ] ) + ": a field is named by a string" )
   ENDIF
   aPlace := { "STRUCT", 0, 0, aDecl, Named( aDecl[ D_NAME ] ) + " field " + cPath }
   cWhere := aPlace[ P_WHERE ]
   cRest := cPath
   DO WHILE !Empty( cRest )
      nDot := At( ".", cRest )
      IF nDot > 0
         cPart := Left( cRest, nDot - 1 )
         cRest := SubStr( cRest, nDot + 1 )
         IF Empty( cRest )
            CsxRefuse( cWhere + ": a path does not end with a dot" )
         ENDIF
      ELSE
         cPart := cRest
         cRest := ""
      ENDIF
      IF aPlace[ P_KIND ] != "STRUCT" .OR. aPlace[ P_COUNT ] > 0
         CsxRefuse( cWhere + ": only a structure has fields" )
      ENDIF
      nIndex := 0
      nOpen := At( "[", cPart )
      IF nOpen > 0
         IF Right( cPart, 1 ) != "]"
            CsxRefuse( cWhere + ": an element is named as field[n]" )
         ENDIF
         nIndex := Val( SubStr( cPart, nOpen + 1, Len( cPart ) - nOpen - 1 ) )
         cPart := Left( cPart, nOpen - 1 )
      ENDIF
      aFound := FindField( aPlace[ P_NESTED ], cPart )
      IF aFound == NIL .OR. Empty( cPart )
         CsxRefuse( cWhere + ": no field " + cPart + " in " + Named( aPlace[ P_NESTED ][ D_NAME ] ) )
      ENDIF
      aRow := aFound[ 1 ]
      aPlace := { aRow[ F_KIND ], aRow[ F_COUNT ], aPlace[ P_OFFSET ] + aFound[ 2 ], aRow[ F_NESTED ], cWhere }
      IF nOpen > 0
         IF aRow[ F_COUNT ] == 0 .OR. aRow[ F_KIND ] == "CHAR" .OR. aRow[ F_KIND ] == "WCHAR"
            CsxRefuse( cWhere + ": " + cPart + " is not an array of elements" )
         ENDIF
         IF nIndex < 1 .OR. nIndex > aRow[ F_COUNT ] .OR. nIndex != Int( nIndex )
            CsxRefuse( cWhere + ": element " + NumText( nIndex ) + " is out of range (" + cPart + " has elements 1 to " + NumText( aRow[ F_COUNT ] ) + ")" )
         ENDIF
         aPlace[ P_OFFSET ] += ( nIndex - 1 ) * aRow[ F_ELEMENT ]
         aPlace[ P_COUNT ] := 0
      ENDIF
   ENDDO
RETURN aPlace

STATIC PROCEDURE Wide64( aPlace )
   IF !( aPlace[ P_KIND ] == "INT64" .OR. aPlace[ P_KIND ] == "UINT64" ) .OR. aPlace[ P_COUNT ] > 0
      CsxRefuse( aPlace[ P_WHERE ] + ": CsxGet64() and CsxSet64() take a 64-bit integer field" )
   ENDIF
RETURN

STATIC PROCEDURE Poke( aValue, nOffset, cBytes )
   aValue[ V_IMAGE ] := Left( aValue[ V_IMAGE ], nOffset ) + cBytes + SubStr( aValue[ V_IMAGE ], nOffset + Len( cBytes ) + 1 )
RETURN

STATIC FUNCTION ElementSize( aPlace )
RETURN IIf( aPlace[ P_KIND ] == "STRUCT", aPlace[ P_NESTED ][ D_SIZE ], KindSize( aPlace[ P_KIND ] ) )

// ---- writing a field

STATIC PROCEDURE Store( aValue, aPlace, xValue )
   LOCAL cKind := aPlace[ P_KIND ], nCount := aPlace[ P_COUNT ], i, nSize, aElement
   IF cKind == "CHAR" .OR. cKind == "WCHAR"
      Poke( aValue, aPlace[ P_OFFSET ], TextBytes( xValue, cKind, nCount, aPlace[ P_WHERE ] ) )
   ELSEIF nCount > 0
      IF ValType( xValue ) != "A" .OR. IsValue( xValue )
         CsxRefuse( aPlace[ P_WHERE ] + ": wants an array of up to " + NumText( nCount ) + " elements, not " + TypeName( xValue ) )
      ENDIF
      IF Len( xValue ) > nCount
         CsxRefuse( aPlace[ P_WHERE ] + ": " + NumText( Len( xValue ) ) + " elements, room for " + NumText( nCount ) )
      ENDIF
      nSize := ElementSize( aPlace )
      // The elements not given are zero, as in a C initializer.
      Poke( aValue, aPlace[ P_OFFSET ], Replicate( Chr( 0 ), nSize * nCount ) )
      FOR i := 1 TO Len( xValue )
         aElement := { cKind, 0, aPlace[ P_OFFSET ] + ( i - 1 ) * nSize, aPlace[ P_NESTED ], aPlace[ P_WHERE ] + "[" + NumText( i ) + "]" }
         Store( aValue, aElement, xValue[ i ] )
      NEXT
   ELSEIF cKind == "STRUCT"
      IF !IsValue( xValue ) .OR. !Same( xValue[ V_DECL ], aPlace[ P_NESTED ] )
         CsxRefuse( aPlace[ P_WHERE ] + ": wants a " + Named( aPlace[ P_NESTED ][ D_NAME ] ) + " value, not " + TypeName( xValue ) )
      ENDIF
      IF Len( xValue[ V_LINKS ] ) > 0
         CsxRefuse( aPlace[ P_WHERE ] + ": a value with pointer fields set by the layer cannot be copied; set them here by their paths" )
      ENDIF
      Poke( aValue, aPlace[ P_OFFSET ], xValue[ V_IMAGE ] )
   ELSEIF cKind == "PTR"
      Unlink( aValue, aPlace[ P_OFFSET ], aPlace[ P_WHERE ] )
      IF ValType( xValue ) == "C" .OR. IsValue( xValue )
         Link( aValue, aPlace[ P_OFFSET ], xValue )
         Poke( aValue, aPlace[ P_OFFSET ], L2Bin( 0 ) )
      ELSEIF xValue == NIL
         Poke( aValue, aPlace[ P_OFFSET ], L2Bin( 0 ) )
      ELSE
         IF ValType( xValue ) != "N"
            CsxRefuse( aPlace[ P_WHERE ] + ": wants an address, a string or a structure value, not " + TypeName( xValue ) )
         ENDIF
         InRange( xValue, -2147483648, TWO32 - 1, aPlace[ P_WHERE ] )
         Poke( aValue, aPlace[ P_OFFSET ], U2Bin( IIf( xValue < 0, xValue + TWO32, xValue ) ) )
      ENDIF
   ELSE
      Poke( aValue, aPlace[ P_OFFSET ], ScalarBytes( xValue, cKind, aPlace[ P_WHERE ] ) )
   ENDIF
RETURN

STATIC FUNCTION Same( aOne, aTwo )
RETURN aOne == aTwo .OR. ( !Empty( aOne[ D_NAME ] ) .AND. aOne[ D_NAME ] == aTwo[ D_NAME ] .AND. aOne[ D_SIZE ] == aTwo[ D_SIZE ] )

STATIC PROCEDURE Unlink( aValue, nOffset, cWhere )
   LOCAL nAt := AScan( aValue[ V_LINKS ], {|l| l[ 1 ] == nOffset } )
   IF aValue[ V_DESC ] != NIL
      // What csx holds for C goes first: the program stops here.
      Release( aValue )
      CsxRefuse( cWhere + ": a pointer field is not changed between CsxImage() and CsxUpdate() (or CsxRelease())" )
   ENDIF
   IF nAt > 0
      ADel( aValue[ V_LINKS ], nAt )
      ASize( aValue[ V_LINKS ], Len( aValue[ V_LINKS ] ) - 1 )
   ENDIF
RETURN

// Links stay in the order of their offsets, the order of the csx members.
STATIC PROCEDURE Link( aValue, nOffset, xTarget )
   LOCAL aLinks := aValue[ V_LINKS ], i := Len( aLinks )
   AAdd( aLinks, NIL )
   DO WHILE i > 0 .AND. aLinks[ i ][ 1 ] > nOffset
      aLinks[ i + 1 ] := aLinks[ i ]
      i--
   ENDDO
   aLinks[ i + 1 ] := { nOffset, xTarget }
RETURN

STATIC FUNCTION ScalarBytes( x, cKind, cWhere )
   LOCAL n
   DO CASE
   CASE cKind == "BOOL"
      IF ValType( x ) != "L"
         CsxRefuse( cWhere + ": wants a logical, not " + TypeName( x ) )
      ENDIF
      RETURN L2Bin( IIf( x, 1, 0 ) )
   CASE cKind == "DOUBLE"
      IF ValType( x ) != "N"
         CsxRefuse( cWhere + ": wants a number, not " + TypeName( x ) )
      ENDIF
      RETURN F2Bin( x )
   CASE cKind == "FLOAT"
      IF ValType( x ) != "N"
         CsxRefuse( cWhere + ": wants a number, not " + TypeName( x ) )
      ENDIF
      RETURN SingleBytes( x, cWhere )
   CASE cKind == "INT8"
      InRange( x, -128, 127, cWhere )
      RETURN Chr( IIf( x < 0, x + 256, x ) )
   CASE cKind == "UINT8"
      InRange( x, 0, 255, cWhere )
      RETURN Chr( x )
   CASE cKind == "INT16"
      InRange( x, -32768, 32767, cWhere )
      RETURN I2Bin( x )
   CASE cKind == "UINT16"
      InRange( x, 0, 65535, cWhere )
      RETURN W2Bin( x )
   CASE cKind == "INT32"
      InRange( x, -2147483648, 2147483647, cWhere )
      RETURN L2Bin( x )
   CASE cKind == "UINT32"
      InRange( x, 0, TWO32 - 1, cWhere )
      RETURN U2Bin( x )
   ENDCASE
   // INT64 and UINT64: one number only where a double holds it exactly.
   IF ValType( x ) == "N" .AND. Abs( x ) >= TWO53
      CsxRefuse( cWhere + ": " + NumText( x ) + " is beyond 2^53, where a number is not exact; write it with CsxSet64()" )
   ENDIF
   InRange( x, IIf( cKind == "INT64", -( TWO53 - 1 ), 0 ), TWO53 - 1, cWhere )
   n := Int( x / TWO32 )
   IF n * TWO32 > x
      n--
   ENDIF
RETURN U2Bin( x - n * TWO32 ) + IIf( n < 0, L2Bin( n ), U2Bin( n ) )

// An IEEE single, rounded to nearest (ties to even) as C's conversion does.
STATIC FUNCTION SingleBytes( x, cWhere )
   LOCAL nSign := 0, nExp := 0, nMant, n := x
   IF n == 0
      RETURN L2Bin( 0 )
   ENDIF
   IF n < 0
      nSign := 2147483648
      n := -n
   ENDIF
   DO WHILE n >= 2
      n := n / 2
      nExp++
   ENDDO
   DO WHILE n < 1
      n := n * 2
      nExp--
   ENDDO
   IF nExp < -126
      // Subnormal: a multiple of 2^-149; rounding may make it the smallest normal.
      nMant := RoundEven( n * 2 ** ( nExp + 149 ) )
      nExp := 0
      IF nMant >= 8388608
         nMant -= 8388608
         nExp := 1
      ENDIF
   ELSE
      nMant := RoundEven( ( n - 1 ) * 8388608 )
      IF nMant == 8388608
         nMant := 0
         nExp++
      ENDIF
      nExp += 127
   ENDIF
   IF nExp >= 255
      CsxRefuse( cWhere + ": " + NumText( x ) + " is out of range for a float" )
   ENDIF
RETURN U2Bin( nSign + nExp * 8388608 + nMant )

STATIC FUNCTION RoundEven( x )
   LOCAL n := Int( x ), r := x - Int( x )
   IF r > 0.5 .OR. ( r == 0.5 .AND. n % 2 == 1 )
      n++
   ENDIF
RETURN n

STATIC FUNCTION SingleOf( cBytes, cWhere )
   LOCAL nBits := Bin2U( cBytes ), nSign := 1, nExp, nMant, n
   IF nBits >= 2147483648
      nSign := -1
      nBits -= 2147483648
   ENDIF
   nExp := Int( nBits / 8388608 )
   nMant := nBits - nExp * 8388608
   IF nExp == 255
      CsxRefuse( cWhere + ": holds no number (infinity or NaN)" )
   ENDIF
   IF nExp == 0
      n := nMant * 2 ** ( -149 )
   ELSE
      n := ( 1 + nMant / 8388608 ) * 2 ** ( nExp - 127 )
   ENDIF
RETURN nSign * n

// The bytes of a char[n] or WCHAR[n] text: the text, then zeros to the end;
// it must leave room for the terminating zero.
STATIC FUNCTION TextBytes( x, cKind, nCount, cWhere )
   LOCAL cWide, nChars
   IF ValType( x ) != "C"
      CsxRefuse( cWhere + ": wants a string, not " + TypeName( x ) )
   ENDIF
   IF cKind == "CHAR"
      IF Len( x ) > nCount - 1
         CsxRefuse( cWhere + ": text of " + NumText( Len( x ) ) + " characters is too long (room for " + NumText( nCount - 1 ) + " and the terminating zero)" )
      ENDIF
      RETURN x + Replicate( Chr( 0 ), nCount - Len( x ) )
   ENDIF
   nChars := 0
   cWide := ""
   IF Len( x ) > 0
      nChars := DllCall( "kernel32.dll", DLL_STDCALL, "MultiByteToWideChar", 0, 0, x, Len( x ), 0, 0 )
      IF nChars > nCount - 1
         CsxRefuse( cWhere + ": text of " + NumText( nChars ) + " characters is too long (room for " + NumText( nCount - 1 ) + " and the terminating zero)" )
      ENDIF
      cWide := Space( 2 * nChars )
      DllCall( "kernel32.dll", DLL_STDCALL, "MultiByteToWideChar", 0, 0, x, Len( x ), @cWide, nChars )
   ENDIF
RETURN cWide + Replicate( Chr( 0 ), 2 * ( nCount - nChars ) )

// ---- reading a field

STATIC FUNCTION Fetch( aValue, aPlace )
   LOCAL cKind := aPlace[ P_KIND ], nCount := aPlace[ P_COUNT ], aAll, i, nSize, nAt
   LOCAL cImage := aValue[ V_IMAGE ], nOffset := aPlace[ P_OFFSET ]
   IF cKind == "CHAR" .OR. cKind == "WCHAR"
      RETURN TextOf( SubStr( cImage, nOffset + 1, KindSize( cKind ) * nCount ), cKind )
   ENDIF
   IF nCount > 0
      nSize := ElementSize( aPlace )
      aAll := Array( nCount )
      FOR i := 1 TO nCount
         aAll[ i ] := Fetch( aValue, { cKind, 0, nOffset + ( i - 1 ) * nSize, aPlace[ P_NESTED ], aPlace[ P_WHERE ] + "[" + NumText( i ) + "]" } )
      NEXT
      RETURN aAll
   ENDIF
   IF cKind == "STRUCT"
      RETURN { "CSXVALUE", aPlace[ P_NESTED ], SubStr( cImage, nOffset + 1, aPlace[ P_NESTED ][ D_SIZE ] ), {}, NIL }
   ENDIF
   IF cKind == "PTR"
      nAt := AScan( aValue[ V_LINKS ], {|l| l[ 1 ] == nOffset } )
      IF nAt > 0
         RETURN aValue[ V_LINKS ][ nAt ][ 2 ]
      ENDIF
   ENDIF
RETURN ScalarOf( SubStr( cImage, nOffset + 1, KindSize( cKind ) ), cKind, aPlace[ P_WHERE ] )

STATIC FUNCTION ScalarOf( c, cKind, cWhere )
   LOCAL n, nHigh
   DO CASE
   CASE cKind == "INT8"
      n := Asc( c )
      RETURN IIf( n > 127, n - 256, n )
   CASE cKind == "UINT8"
      RETURN Asc( c )
   CASE cKind == "INT16"
      RETURN Bin2I( c )
   CASE cKind == "UINT16"
      RETURN Bin2W( c )
   CASE cKind == "INT32"
      RETURN Bin2L( c )
   CASE cKind == "UINT32" .OR. cKind == "PTR"
      RETURN Bin2U( c )
   CASE cKind == "BOOL"
      RETURN Bin2L( c ) != 0
   CASE cKind == "FLOAT"
      RETURN SingleOf( c, cWhere )
   CASE cKind == "DOUBLE"
      RETURN Bin2F( c )
   ENDCASE
   nHigh := IIf( cKind == "INT64", Bin2L( SubStr( c, 5 ) ), Bin2U( SubStr( c, 5 ) ) )
   // Exact as one number only below 2^53 in magnitude.
   IF nHigh > 2097151 .OR. nHigh < -2097152 .OR. ( nHigh == -2097152 .AND. Bin2U( Left( c, 4 ) ) == 0 )
      CsxRefuse( cWhere + ": the 64-bit value is beyond 2^53, where a number is not exact; read it with CsxGet64()" )
   ENDIF
RETURN nHigh * TWO32 + Bin2U( Left( c, 4 ) )

STATIC FUNCTION TextOf( c, cKind )
   LOCAL nAt, cAnsi, nBytes, nChars := 0
   IF cKind == "CHAR"
      nAt := At( Chr( 0 ), c )
      RETURN IIf( nAt > 0, Left( c, nAt - 1 ), c )
   ENDIF
   DO WHILE nChars * 2 < Len( c ) .AND. !( SubStr( c, nChars * 2 + 1, 2 ) == Chr( 0 ) + Chr( 0 ) )
      nChars++
   ENDDO
   IF nChars == 0
      RETURN ""
   ENDIF
   nBytes := DllCall( "kernel32.dll", DLL_STDCALL, "WideCharToMultiByte", 0, 0, c, nChars, 0, 0, 0, 0 )
   cAnsi := Space( nBytes )
   DllCall( "kernel32.dll", DLL_STDCALL, "WideCharToMultiByte", 0, 0, c, nChars, @cAnsi, nBytes, 0, 0 )
RETURN cAnsi
