PROCEDURE Main()
   ? SubStr( 1, 1 )  // error: SubStr(): argument 1 must be a character string
RETURN
