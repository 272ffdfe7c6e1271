// Two neighbours swapped in a standard function, in lower case.
PROCEDURE Main()
   ? susbtr( "abc", 2 )  // error: unknown function susbtr(); did you mean SubStr()?
RETURN
