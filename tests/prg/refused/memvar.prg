MEMVAR x  // error: not supported here: the statement MEMVAR
PROCEDURE Main()
RETURN
