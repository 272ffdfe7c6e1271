PROCEDURE Main()
   ? 1
   LOCAL n  // error: LOCAL must come before the first executable statement
RETURN
