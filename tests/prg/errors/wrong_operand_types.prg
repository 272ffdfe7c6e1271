PROCEDURE Main()
   LOCAL n := 1
   n := n + "1"  // error: wrong operand types for '+': N and C
RETURN
