PROCEDURE Main()
   LOCAL c := "x"
   ? &c  // error: not supported here: the macro operator &
RETURN
