PROCEDURE Main()
   LOCAL n := DllLoad( "csx.dll" )
   ? CSEXVALUE( 1, 2, 3 )  // error: SubStr(): argument 1 must be a character string
RETURN
