// The language and the standard functions: a table of programs with the
// output Xbase++'s rules give them, and a table of programs the interpreter
// must refuse, each with the line and the message. Every case runs under the
// runtime's ownership checks: a run leaves no container behind.
#include <gtest/gtest.h>

#include <windows.h>

#include "cases.h"
#include "support/runtime_test.h"

namespace {

using prgtest::runText;

struct Ran {
    const char* name;
    const char* program;
    const char* output; // each ? starts a new line: \n here, CR LF in the output
};

// Numbers print as Str() gives them: integers 10 wide, floating numerics
// 13 wide with two decimals.
const Ran RAN[] = {
    {"print_types", R"(
PROCEDURE Main()
   ? 1, -5, 2.5, 1 / 3, .T., .F., NIL, "a"
   ?? "b"
   ?
   ?? 7
RETURN)",
     "\n         1         -5          2.50          0.33 .T. .F. NIL ab\n         7"},
    {"integer_and_float", R"(
PROCEDURE Main()
   ? 10 / 5, 7 * 3, 2 ** 3, 2147483647 + 1, 3.0 == 3
   ? Int( 7.9 ), Int( -7.9 ), Int( -2147483647 / 65536 ), Int( 2 ** 40 )
   ? 7 % 3, -7 % 3, 7 % -3, Mod( -1, 3 ), Mod( 1, -3 )
RETURN)",
     "\n         2.00         21          8.00 2147483648 .T."
     "\n         7         -7     -32767 1099511627776"
     "\n         1         -1          1          2.00         -2.00"},
    {"str_val_round", R"(
PROCEDURE Main()
   ? Str( 5 ) + "|" + Str( 5, 3 ) + "|" + Str( 3.14159, 6, 2 ) + "|" + Str( 123, 2 ) + "|" + Str( -1.5, 4 )
   ? Val( "12" ), Val( "  1.5x" ), Val( "abc" ), Val( "-3" )
   ? Round( 121.4487, -2 ), Round( 2.5, 0 ), Round( -2.5, 0 ), Round( 1.2345, 2 ), Round( 2.675, 2 ), Str( 1.005, 5, 2 )
   ? Abs( -3 ), Max( 2, 9 ), Min( 2, 9 ), Max( 1.5, 1 )
RETURN)",
     "\n         5|  5|  3.14|**|  -2"
     "\n        12          1.50          0         -3"
     "\n       100          3         -3          1.23          2.68  1.01"
     "\n         3          9          2          1.50"},
    {"strings", R"(
PROCEDURE Main()
   LOCAL c := "a" + Chr( 0 ) + "b"
   ? Len( c ), Asc( SubStr( c, 2 ) ), Asc( "" ), At( "lo", "hello" ), At( "", "x" ), At( "z", "x" )
   ? Left( "hello", 2 ) + Right( "hello", 2 ) + Left( "ab", 9 ) + Left( "ab", -1 ) + "|"
   ? SubStr( "hello", 2, 3 ), SubStr( "hello", 0, 2 ), SubStr( "hello", -3 ), SubStr( "hello", 9 ) + "|"
   ? Upper( "aBc" ) + Lower( "DeF" ), "[" + Trim( " x " ) + "][" + LTrim( " x " ) + "][" + AllTrim( "  x  " ) + "]"
   ? "[" + PadR( "ab", 4 ) + "][" + PadL( "ab", 4, "*" ) + "][" + PadR( "abcdef", 3 ) + "][" + PadL( "abcdef", 3 ) + "]"
   ? Replicate( "ab", 3 ), "[" + Space( 3 ) + "]", "One   " - "Two  " + "|"
RETURN)",
     "\n         3          0          0          4          0          0"
     "\nheloab|"
     "\nell he llo |"
     "\nABCdef [ x][x ][x]"
     "\n[ab  ][**ab][abc][abc]"
     "\nababab [   ] OneTwo     |"},
    {"string_delimiters", R"(
PROCEDURE Main()
   LOCAL a := { [x], 'y"', "z'" }
   ? a[ 1 ] + a[ 2 ] + a[ 3 ], Len( [] ), a[ Len( [ab] ) ]
RETURN)",
     "\nxy\"z'          0 y\""},
    {"comparisons", R"(
PROCEDURE Main()
   ? "abc" = "ab", "ab" = "abc", "abc" == "ab", "a" = "", "abc" != "ab", "abc" <> "abd", "b" # "b"
   ? "ell" $ "hello", "x" $ "hello", "b" > "a", "ab" < "abc", 2 >= 2, 1 <= 0
   ? 5 $ 7, 5 $ 6, "ll" .IN. "hello"
   ? NIL == NIL, 1 == NIL, NIL = NIL, .T. == .T., .T. != .F.
RETURN)",
     "\n.T. .F. .F. .T. .F. .T. .F.\n.T. .F. .T. .T. .T. .F.\n.T. .F. .T.\n.T. .F. .T. .T. .T."},
    {"short_circuit", R"(
PROCEDURE Main()
   LOCAL n := 0
   ? .F. .AND. Undefined(), .T. .OR. Undefined(), .T. .AND. ( n := 1 ) == 1, n
   ? .NOT. .F., !.T., IIf( n == 1, "one", Undefined() ), IIf( .F., Undefined(), "else" )
RETURN)",
     "\n.F. .T. .T.          1\n.T. .F. one else"},
    {"arrays_by_reference", R"(
PROCEDURE Main()
   LOCAL a := { 1, { 2, 3 }, "x" }, b, c[ 3 ], d := Array( 2, 3 )
   b := a
   b[ 1 ] := 10
   AAdd( b, 4 )
   a[ 2 ][ 1 ] := 20
   a[ 2, 2 ]++
   ? a[ 1 ], Len( a ), a[ 4 ], b[ 2 ][ 1 ], b[ 2, 2 ], Len( c ), c[ 1 ], Len( d ), Len( d[ 2 ] )
   ASize( a, 2 )
   ? Len( b ), Len( {} ), a == b, a == { 10 }, ValType( d[ 1 ][ 1 ] )
   ADel( b, 1 )
   ? Len( b ), ValType( b[ 1 ] ), ValType( b[ 2 ] )
RETURN)",
     "\n        10          4          4         20          4          3 NIL          2          3"
     "\n         2          0 .T. .F. U"
     "\n         2 A U"},
    {"array_functions", R"(
PROCEDURE Main()
   LOCAL a := { 3, "x", 5, "xy" }, nSum := 0, cSeen := ""
   AEval( a, {| x, i | cSeen += ValType( x ) + Str( i, 1 ) } )
   ? cSeen, AScan( a, 5 ), AScan( a, "x" ), AScan( a, 9 ), AScan( a, {| x | ValType( x ) == "C" }, 3 )
   AEval( { 1, 2, 3, 4 }, {| x | nSum += x }, 2, 2 )
   ? nSum, Len( AEval( {}, {|| Undefined() } ) )
RETURN)",
     "\nN1C2N3C4          3          2          0          4\n         5          0"},
    {"blocks_see_locals", R"(
PROCEDURE Main()
   LOCAL n := 1, b := {| x | n += x }, c := Counter(), d := {|| NIL }
   Eval( b, 5 )
   ? n, Eval( b, 1 ), Eval( c ), Eval( c ), Eval( {| a, b | a * b }, 6, 7 ), Eval( d ), Eval( {|| 1, 2 } )
RETURN

FUNCTION Counter()
   LOCAL nCount := 0
RETURN {|| ++nCount }      // outlives the function)",
     "\n         6          7          1          2         42 NIL          2"},
    {"by_reference", R"(
PROCEDURE Main()
   LOCAL n := 1, c := "a", a := { 1 }
   Change( @n, @c, a )
   ? n, c, a[ 1 ], Twice( 4 )
RETURN

PROCEDURE Change( nValue, cText, aList )
   nValue += 10
   cText := cText + "b"
   aList[ 1 ] := 99
   aList := {}            // the caller's variable keeps its array
RETURN

FUNCTION Twice( n )
RETURN n * 2)",
     "\n        11 ab         99          8"},
    {"statics", R"(
STATIC snCalls := 0, saSeen := {}

PROCEDURE Main()
   Step()
   Step()
   ? snCalls, Len( saSeen ), Step()
RETURN

FUNCTION Step()
   STATIC snOwn := 100
   snCalls++
   AAdd( saSeen, snCalls )
RETURN ++snOwn)",
     "\n         2          2        103"},
    {"loops", R"(
PROCEDURE Main()
   LOCAL i, j, c := "", n := 0
   FOR i := 10 TO 1 STEP -3
      c += Str( i, 3 )
   NEXT i
   FOR i = 1 TO 10
      IF i % 2 == 0
         LOOP
      ELSEIF i > 7
         EXIT
      ENDIF
      c += Str( i, 2 )
   NEXT
   ? c, i
   DO WHILE .T.
      n++
      IF n >= 3
         EXIT
      ENDIF
   ENDDO
   FOR i := 1 TO 0
      n := 100
   NEXT
   FOR j := 1 TO 2
      FOR i := 1 TO 2
         n += j * i
      NEXT
   NEXT
   ? n, i, j
RETURN)",
     "\n 10  7  4  1 1 3 5 7          9\n        12          3          3"},
    {"do_case", R"(
PROCEDURE Main()
   LOCAL i
   FOR i := 1 TO 3
      DO CASE
      CASE i == 1
         ?? "one "
      CASE i < 3
         ?? "two "
      OTHERWISE
         ?? "other"
      ENDCASE
   NEXT
RETURN)",
     "one two other"},
    {"operators_assign", R"(
PROCEDURE Main()
   LOCAL n := 5, m, c := "ab"
   n += 2
   n -= 1
   n *= 3
   n /= 2
   ? n, n++, n, --n, n--
   m := n := 4
   m %= 3
   m **= 2
   c += "c"
   ? m, n, c, -n, +n
RETURN)",
     "\n         9.00          9.00         10.00          9.00          9.00\n         1.00       "
     "   4 abc         -4          4"},
    {"preprocessor", R"(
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
     DLL_STDCALL <> DLL_CDECL   // continued
RETURN)",
     "\n         9 limit        401 1073741824          2 .T."},
    {"binary_strings", R"(
PROCEDURE Main()
   LOCAL c := Chr( 255 ) + Chr( 255 ) + Chr( 255 ) + Chr( 255 )
   ? Bin2U( c ), Bin2L( c ), Bin2W( c ), Bin2I( c ), Bin2W( Chr( 255 ) + Chr( 1 ) )
   ? Bin2L( L2Bin( -2 ) ), Bin2U( U2Bin( 4000000000 ) ), Bin2I( I2Bin( -300 ) ), Bin2W( W2Bin( 65535 ) )
   ? Len( L2Bin( 1 ) ), Len( W2Bin( 1 ) ), Asc( L2Bin( 258 ) ), Asc( SubStr( L2Bin( 258 ), 2 ) ), Len( F2Bin( 1 ) )
   ? Bin2F( F2Bin( 1.5 ) ), Bin2I( I2Bin( 65537 ) ), Bin2U( Chr( 1 ) )
RETURN)",
     "\n4294967295         -1      65535         -1        511"
     "\n        -2 4000000000       -300      65535"
     "\n         4          2          2          1          8"
     "\n         1.50          1          1"},
    {"values", R"(
PROCEDURE Main()
   ? ValType( 1 ), ValType( "" ), ValType( .T. ), ValType( NIL ), ValType( {} ), ValType( {|| 1 } ), ValType( Date() )
   ? Empty( 0 ), Empty( "  " ), Empty( .F. ), Empty( NIL ), Empty( {} ), Empty( 1 ), Empty( "a" ), Empty( { 1 } )
   ? Len( Time() ), SubStr( Time(), 3, 1 ), 0xFF, 1.5E1
RETURN)",
     "\nN C L U A B D\n.T. .T. .T. .T. .T. .F. .F. .F.\n         8 :        255         15.00"},
    {"recursion", R"(
FUNCTION Main()
   ? Factorial( 10 )
RETURN NIL

FUNCTION Factorial( n )
RETURN IIf( n <= 1, 1, n * Factorial( n - 1 ) ))",
     "\n   3628800"},
    {"static_function", R"(
PROCEDURE Main()
   ? Twice( 4 ), Twice( Twice( 1 ) )
RETURN

STATIC FUNCTION Twice( n )
RETURN n * 2

STATIC PROCEDURE Unused()
RETURN)",
     "\n         8          4"},
    {"first_routine_without_main", R"(
PROCEDURE Start()
   ? "started"
   Helper()
   ? "not reached"
RETURN

PROCEDURE Helper()
   QUIT
RETURN)",
     "\nstarted"},
    {"csx_structure", R"(
#include "dll.ch"
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" ), aDesc, cImage, nCell := 5
   aDesc := CSINIT( 3 )
   CSSTRUCT( aDesc, 7 )
   CSSTRUCT( aDesc, -1 )
   CSSTRUCT( aDesc, @nCell )
   cImage := CSACCESS( aDesc )
   ? Len( cImage ), Bin2L( cImage ), Bin2L( SubStr( cImage, 5 ) ), CSDEREFERENCE( Bin2U( SubStr( cImage, 9 ) ) )
   ? CSEXTRACT( aDesc ), CSEXTRACT( aDesc ), CSEXTRACT( aDesc ), DllUnload( nCsx )
RETURN)",
     "\n        12          7         -1          5\n         7         -1          5 .T."},
    {"csx_pointer_functions", R"(
#include "dll.ch"
PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" ), nEnv, aEntries := {}, nCount
   nEnv := CSDEREFERENCE( DllCall( "MSVCRT.DLL", DLL_CDECL, "__p__environ" ) )
   nCount := CSEVALPTRARRAY( U2Bin( nEnv ), 1, {| n | AAdd( aEntries, STRINGOF( n ) ) } )
   ? nCount == Len( aEntries ), nCount > 0, "=" $ aEntries[ 1 ]
   ? CSEXVALUE( "abcdef", 2, 3 ), CSEXPOINTER( "ab" + L2Bin( 77 ), 3 ), BYTEOF( 513 )
   DllUnload( nCsx )
RETURN)",
     "\n.T. .T. .T.\nbcd         77          1"},
};

class Programs : public csxtest::RuntimeTest, public ::testing::WithParamInterface<Ran> {};

TEST_P(Programs, PrintWhatXbaseRulesGive) {
    prgtest::Outcome o = runText(GetParam().program);
    EXPECT_EQ("", o.err);
    EXPECT_EQ(0, o.status);
    EXPECT_EQ(GetParam().output, o.out);
    EXPECT_FALSE(o.bareNewline) << "? and QOut() end their lines with CR LF";
}

INSTANTIATE_TEST_SUITE_P(Table, Programs, ::testing::ValuesIn(RAN),
                         [](const auto& info) { return std::string(info.param.name); });

// What a refused run left in the runtime.
struct Left {
    long containers, memoryBlocks, stringLocks, memoryLocks, faults;
};

struct Refused {
    const char* name;
    const char* program;
    int line; // 0: refused at the end of the run, as FILE: error: TEXT
    const char* message;
    Left left = {};
};

const Refused REFUSED[] = {
    {"undeclared_variable", "PROCEDURE Main()\n   ? nUndeclared\nRETURN", 2,
     "undeclared variable nUndeclared"},
    {"undeclared_assignment", "PROCEDURE Main()\n   x := 1\nRETURN", 2, "undeclared variable x"},
    {"unknown_function", "PROCEDURE Main()\n   ? 1\n   NoSuchFunction( 1 )\nRETURN", 3,
     "unknown function NoSuchFunction()"},
    {"wrong_operand_types", "PROCEDURE Main()\n   LOCAL n := 1\n   n := n + \"1\"\nRETURN", 3,
     "wrong operand types for '+': N and C"},
    {"wrong_type_compare", "PROCEDURE Main()\n   ? 1 < \"a\"\nRETURN", 2,
     "wrong operand types for '<': N and C"},
    {"logical_needed", "PROCEDURE Main()\n   IF 1\n   ENDIF\nRETURN", 2,
     "IF needs a logical value, not N"},
    {"and_needs_logicals", "PROCEDURE Main()\n   ? .T. .AND. 1\nRETURN", 2,
     ".AND. needs a logical value, not N"},
    {"private", "PROCEDURE Main()\n   PRIVATE x\nRETURN", 2,
     "not supported here: the statement PRIVATE"},
    {"public", "PROCEDURE Main()\n   PUBLIC x\nRETURN", 2,
     "not supported here: the statement PUBLIC"},
    {"memvar", "MEMVAR x\nPROCEDURE Main()\nRETURN", 1, "not supported here: the statement MEMVAR"},
    {"class", "CLASS Point\nENDCLASS", 1, "not supported here: the statement CLASS"},
    {"send", "PROCEDURE Main()\n   LOCAL o\n   o:show()\nRETURN", 3,
     "not supported here: objects and the send operator ':'"},
    {"macro", "PROCEDURE Main()\n   LOCAL c := \"x\"\n   ? &c\nRETURN", 3,
     "not supported here: the macro operator &"},
    {"begin_sequence", "PROCEDURE Main()\n   BEGIN SEQUENCE\n   END SEQUENCE\nRETURN", 2,
     "not supported here: the statement BEGIN"},
    {"command", "PROCEDURE Main()\n   SET EXACT ON\nRETURN", 2,
     "not supported here: the statement SET"},
    {"unknown_directive", "#command FOO => BAR\nPROCEDURE Main()\nRETURN", 1,
     "not supported here: #command"},
    {"include_missing", "\n#include \"nothere.ch\"\nPROCEDURE Main()\nRETURN", 2,
     "#include file not found: nothere.ch"},
    {"statements_on_one_line", "PROCEDURE Main()\n   LOCAL n\n   n := 1; n := 2\nRETURN", 3,
     "not supported here: ';' between two statements on one line"},
    {"local_after_statement", "PROCEDURE Main()\n   ? 1\n   LOCAL n\nRETURN", 3,
     "LOCAL must come before the first executable statement"},
    {"exit_outside_loop", "PROCEDURE Main()\n   EXIT\nRETURN", 2, "EXIT outside a loop"},
    {"procedure_value", "PROCEDURE Main()\nRETURN 1", 2, "a PROCEDURE returns no value"},
    {"if_not_closed", "PROCEDURE Main()\n   IF .T.\n      ? 1\nRETURN", 2, "IF without ENDIF"},
    {"loop_not_closed",
     "PROCEDURE Main()\n   DO WHILE .T.\n      ? 1\nRETURN\nPROCEDURE Other()\nRETURN", 2,
     "DO WHILE without ENDDO"},
    {"next_other_variable",
     "PROCEDURE Main()\n   LOCAL i, j\n   FOR i := 1 TO 2\n   NEXT j\nRETURN", 3,
     "NEXT names another variable than its FOR"},
    {"string_not_closed", "PROCEDURE Main()\n   ? \"abc\nRETURN", 2,
     "string is not closed on its line"},
    {"declared_with_equals", "PROCEDURE Main()\n   LOCAL n = 1\nRETURN", 2,
     "a declaration initialises with ':=', not '='"},
    {"defined_twice", "PROCEDURE Main()\nRETURN\nPROCEDURE Main()\nRETURN", 3,
     "Main is defined twice"},
    {"standard_name", "PROCEDURE Main()\nRETURN\nFUNCTION Len( x )\nRETURN 0", 3,
     "Len is the name of a standard function"},
    {"runtime_name", "PROCEDURE Main()\nRETURN\nFUNCTION EVAL( b )\nRETURN 0", 3,
     "EVAL is the name of a standard function"},
    {"statement_outside", "? 1\nPROCEDURE Main()\nRETURN", 1,
     "a statement outside a FUNCTION or PROCEDURE"},
    {"no_routine", "#define X 1\n", 1, "the program has no FUNCTION or PROCEDURE"},
    {"index_out_of_bounds", "PROCEDURE Main()\n   LOCAL a := { 1 }\n   ? a[ 2 ]\nRETURN", 3,
     "array index 2 is out of bounds 1 to 1"},
    {"index_not_array", "PROCEDURE Main()\n   LOCAL a := 1\n   ? a[ 1 ]\nRETURN", 3,
     "only an array can be indexed, not N"},
    {"division_by_zero", "PROCEDURE Main()\n   LOCAL n := 0\n   ? 1 / n\nRETURN", 3,
     "division by zero"},
    {"overflow", "PROCEDURE Main()\n   LOCAL n := 1E300\n   ? n * n\nRETURN", 3,
     "numeric overflow: the result of '*' is not a finite number"},
    {"literal_out_of_range", "PROCEDURE Main()\n   ? 1E400\nRETURN", 2,
     "number out of range: 1E400"},
    {"argument_type", "PROCEDURE Main()\n   ? SubStr( 1, 1 )\nRETURN", 2,
     "SubStr(): argument 1 must be a character string"},
    {"argument_count", "PROCEDURE Main()\n   ? Len()\nRETURN", 2,
     "Len() takes 1 argument(s), not 0"},
    {"chr_range", "PROCEDURE Main()\n   ? Chr( 256 )\nRETURN", 2,
     "Chr(): argument 1 must be 0 to 255"},
    {"eval_not_block", "PROCEDURE Main()\n   ? Eval( 1 )\nRETURN", 2,
     "Eval(): BASE/1004 No exported method: EVAL"},
    {"by_reference_to_standard", "PROCEDURE Main()\n   LOCAL c := \"a\"\n   ? Len( @c )\nRETURN", 3,
     "Len() takes no argument by reference (@)"},
    {"reference_to_element", "PROCEDURE Main()\n   LOCAL a := { 1 }\n   F( @a[ 1 ] )\nRETURN", 3,
     "'@' passes a variable, not an array element"},
    {"print_array", "PROCEDURE Main()\n   ? { 1 }\nRETURN", 2,
     "not supported here: ? of a value of type A"},
    {"compare_arrays", "PROCEDURE Main()\n   ? {} = {}\nRETURN", 2,
     "wrong operand types for '=': A and A"},
    {"date_arithmetic", "PROCEDURE Main()\n   ? Date() + 1\nRETURN", 2,
     "not supported here: date arithmetic"},
    {"date_increment", "PROCEDURE Main()\n   LOCAL d := Date()\n   d++\nRETURN", 3,
     "not supported here: date arithmetic"},
    {"in_array", "PROCEDURE Main()\n   ? 1 $ { 1 }\nRETURN", 2,
     "not supported here: $ with an array"},
    {"compare_blocks", "PROCEDURE Main()\n   LOCAL b := {|| 1 }\n   ? b == b\nRETURN", 3,
     "not supported here: comparing code blocks"},
    {"caret_power", "PROCEDURE Main()\n   ? 2 ^ 2\nRETURN", 2,
     "not supported here: the operator ^ (write **)"},
    {"alias", "PROCEDURE Main()\n   ? a->b\nRETURN", 2, "undeclared variable a"},
    {"recursion_too_deep",
     "PROCEDURE Main()\n   Down( 1 )\nRETURN\nFUNCTION Down( n )\nRETURN Down( n + 1 )", 5,
     "calls nested too deeply (more than 400)"},
    {"error_in_block",
     "PROCEDURE Main()\n   LOCAL b := {| x | x + 1 }\n   Eval( b, \"a\" )\nRETURN", 2,
     "wrong operand types for '+': C and N"},
    {"too_many_dll_arguments",
     "#include \"dll.ch\"\nPROCEDURE Main()\n   DllCall( \"KERNEL32.DLL\", DLL_STDCALL, "
     "\"lstrlenA\", "
     "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17 )\nRETURN",
     3, "DllCall(): at most 16 arguments go to a DLL function, not 17"},
    {"error_reached_through_csx",
     "PROCEDURE Main()\n   LOCAL n := DllLoad( \"csx.dll\" )\n   ? CSEXVALUE( 1, 2, 3 )\nRETURN", 3,
     "SubStr(): argument 1 must be a character string"},
    {"static_init_local", "PROCEDURE Main()\n   LOCAL n := 1\n   STATIC s := n\nRETURN", 3,
     "a STATIC initialiser cannot use the LOCAL n"},
    // csx_structure above is its twin that extracts every member.
    {"member_never_extracted",
     "PROCEDURE Main()\n   LOCAL nCsx := DllLoad( \"csx.dll\" ), n := 5\n"
     "   CSSTRUCT( CSINIT( 1 ), @n )\nRETURN",
     0,
     "1 memory block and 1 memory lock left over at the end: a member never extracted?",
     {0, 1, 0, 1, 0}},
    // At the call that made the runtime record it.
    {"ownership_fault",
     "#include \"dll.ch\"\nPROCEDURE Main()\n"
     "   DllCall( \"XPPRT1.DLL\", DLL_CDECL, \"__conRelease\", 1 )\nRETURN",
     3,
     "DllCall(): the runtime recorded a fault: __conRelease: handle 0x00000001 never issued",
     {0, 0, 0, 0, 1}},
};

// Past a depth the parser or the evaluator would run out of stack.
class Limits : public csxtest::RuntimeTest {};

TEST_F(Limits, DeepOrLongExpressionsAreRefused) {
    std::string nested = "PROCEDURE Main()\n   ? " + std::string(300, '(') + "1" +
                         std::string(300, ')') + "\nRETURN";
    EXPECT_NE(std::string::npos,
              runText(nested).err.find("(2): error: expression nested too deeply"));
    std::string negated = "PROCEDURE Main()\n   ? ";
    for (int i = 0; i < 300; ++i)
        negated += "- ";
    negated += "1\nRETURN";
    EXPECT_NE(std::string::npos,
              runText(negated).err.find("(2): error: expression nested too deeply"));
    std::string sum = "PROCEDURE Main()\n   ? 1";
    for (int i = 0; i < 6000; ++i)
        sum += " + 1";
    EXPECT_NE(std::string::npos,
              runText(sum + "\nRETURN").err.find("(2): error: statement too long"));
    std::string fine = "PROCEDURE Main()\n   ? 0";
    for (int i = 0; i < 2000; ++i)
        fine += " + 1";
    EXPECT_EQ("\n      2000", runText(fine + "\nRETURN").out);
}

class Refusals : public csxtest::RuntimeTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(Refusals, StopAtTheLineWithTheMessage) {
    const Refused& r = GetParam();
    expectHeld(r.left.containers, r.left.memoryBlocks, r.left.stringLocks, r.left.memoryLocks);
    std::string file;
    prgtest::Outcome o = runText(r.program, {}, &file);
    EXPECT_EQ(1, o.status);
    std::string where = r.line ? file + "(" + std::to_string(r.line) + ")" : file;
    EXPECT_EQ(where + ": error: " + r.message + "\n", o.err);
    EXPECT_EQ(r.left.faults, xh::counts().faults) << faults();
    xhClearFaults(); // those the run was meant to make; the fixture fails on any
}

INSTANTIATE_TEST_SUITE_P(Table, Refusals, ::testing::ValuesIn(REFUSED),
                         [](const auto& info) { return std::string(info.param.name); });

class Arguments : public csxtest::RuntimeTest {};

// Dates print as Clipper's default SET DATE AMERICAN, no century: mm/dd/yy.
TEST_F(Arguments, DatePrintsAsMonthDayYear) {
    SYSTEMTIME t;
    GetLocalTime(&t);
    char expected[32];
    snprintf(expected, sizeof expected, "\n%02u/%02u/%02u", t.wMonth, t.wDay, t.wYear % 100);
    EXPECT_EQ(expected, runText("PROCEDURE Main()\n   ? Date()\nRETURN").out);
}

TEST_F(Arguments, ReachTheEntryFunction) {
    prgtest::Outcome o =
        runText("\xEF\xBB\xBFPROCEDURE Main( a, b, c )\r\n   ? a, b, ValType( c )\r\nRETURN\r\n",
                {"x", "y z"});
    EXPECT_EQ("\nx y z U", o.out);
    EXPECT_EQ(0, o.status);
}

} // namespace
