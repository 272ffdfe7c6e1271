PROCEDURE Main()
   ? 2 ^ 2  // error: not supported here: the operator ^ (write **)
RETURN
