PROCEDURE Main()
   ? { 1 }  // error: not supported here: ? of a value of type A
RETURN
