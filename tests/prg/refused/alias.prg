PROCEDURE Main()
   ? a->b  // error: undeclared variable a
RETURN
