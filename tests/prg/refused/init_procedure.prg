INIT PROCEDURE Hello()  // error: not supported here: INIT PROCEDURE
RETURN

PROCEDURE Main()
RETURN
