PROCEDURE Main()
   @ 1, 2 SAY "x"  // error: not supported here: the command @ ... SAY
RETURN
