PROCEDURE Main()
   LOCAL nCsx := DllLoad( "csx.dll" ), n := 5
   CSSTRUCT( CSINIT( 1 ), @n )
RETURN  // error at end: 1 memory block and 1 memory lock left over at the end: a member never extracted?
