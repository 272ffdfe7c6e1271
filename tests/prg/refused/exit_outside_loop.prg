PROCEDURE Main()
   EXIT  // error: EXIT outside a loop
RETURN
