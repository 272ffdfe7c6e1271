// A run-time error: the program stops at the line, with exit status 1.
PROCEDURE Main()
   LOCAL n := 1
   ? n + "1"
   ? "not reached"
RETURN
