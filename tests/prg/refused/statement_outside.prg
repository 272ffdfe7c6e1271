? 1  // error: a statement outside a FUNCTION or PROCEDURE
PROCEDURE Main()
RETURN
