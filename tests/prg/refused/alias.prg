PROCEDURE Main()
   ? a->b  // error: not supported here: the alias operator -> (a->b)
RETURN
