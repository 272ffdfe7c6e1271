PROCEDURE Main()
   ? Date() + 1  // error: not supported here: date arithmetic
RETURN
