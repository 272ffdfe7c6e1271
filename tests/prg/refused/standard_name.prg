PROCEDURE Main()
RETURN
FUNCTION Len( x )  // error: Len is the name of a standard function
RETURN 0
