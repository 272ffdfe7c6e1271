PROCEDURE Main()
   LOCAL n = 1  // error: a declaration initialises with ':=', not '='
RETURN
