PROCEDURE Main()
   CLEAR  // error: not supported here: the command CLEAR
RETURN
