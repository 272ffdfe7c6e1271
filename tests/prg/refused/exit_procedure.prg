PROCEDURE Main()
RETURN

EXIT PROCEDURE Bye()  // error: not supported here: EXIT PROCEDURE
RETURN
