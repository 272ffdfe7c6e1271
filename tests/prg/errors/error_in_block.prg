PROCEDURE Main()
   LOCAL b := {| x | x + 1 }  // error: wrong operand types for '+': C and N
   Eval( b, "a" )
RETURN
