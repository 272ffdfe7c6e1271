PROCEDURE Main()
   Down( 1 )
RETURN
FUNCTION Down( n )
RETURN Down( n + 1 )  // error: calls nested too deeply (more than 400)
