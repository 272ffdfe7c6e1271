PROCEDURE Main()
   CANCEL  // error: not supported here: the command CANCEL
RETURN
