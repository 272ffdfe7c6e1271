PROCEDURE Main()
   ? Chr( 256 )  // error: Chr(): argument 1 must be 0 to 255
RETURN
