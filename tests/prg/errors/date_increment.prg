PROCEDURE Main()
   LOCAL d := Date()
   d++  // error: not supported here: date arithmetic
RETURN
