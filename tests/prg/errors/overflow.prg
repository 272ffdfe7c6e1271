PROCEDURE Main()
   LOCAL n := 1E300
   ? n * n  // error: numeric overflow: the result of '*' is not a finite number
RETURN
