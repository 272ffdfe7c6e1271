PROCEDURE Main()
RETURN
FUNCTION EVAL( b )  // error: EVAL is the name of a standard function
RETURN 0
