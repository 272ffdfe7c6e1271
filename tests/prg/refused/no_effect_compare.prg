// A comparison alone on a line is a typo for an assignment: refused.
PROCEDURE Main()
   LOCAL x := 1
   x == 5  // error: a statement with no effect: the result of '==' is not used
RETURN
