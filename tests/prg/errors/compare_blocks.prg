PROCEDURE Main()
   LOCAL b := {|| 1 }
   ? b == b  // error: not supported here: comparing code blocks
RETURN
