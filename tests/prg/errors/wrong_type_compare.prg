PROCEDURE Main()
   ? 1 < "a"  // error: wrong operand types for '<': N and C
RETURN
