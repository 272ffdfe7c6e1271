PROCEDURE Main()
   WAIT  // error: not supported here: the command WAIT
RETURN
