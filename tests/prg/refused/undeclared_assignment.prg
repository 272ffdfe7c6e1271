PROCEDURE Main()
   x := 1  // error: undeclared variable x
RETURN
