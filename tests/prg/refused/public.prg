PROCEDURE Main()
   PUBLIC x  // error: not supported here: the statement PUBLIC
RETURN
