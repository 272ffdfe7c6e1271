PROCEDURE Main()
   ? nUndeclared  // error: undeclared variable nUndeclared
RETURN
