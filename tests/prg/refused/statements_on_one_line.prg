PROCEDURE Main()
   LOCAL n
   n := 1; n := 2  // error: not supported here: ';' between two statements on one line
RETURN
