PROCEDURE Main()
   ? {} = {}  // error: wrong operand types for '=': A and A
RETURN
