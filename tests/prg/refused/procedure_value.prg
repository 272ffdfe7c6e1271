PROCEDURE Main()
RETURN 1  // error: a PROCEDURE returns no value
