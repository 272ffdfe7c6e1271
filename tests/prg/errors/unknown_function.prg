PROCEDURE Main()
   ? 1  // expect:          1
   NoSuchFunction( 1 )  // error: unknown function NoSuchFunction()
RETURN
