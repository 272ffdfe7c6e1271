PROCEDURE Main()
   LOCAL n := 0
   ? 1 / n  // error: division by zero
RETURN
