PROCEDURE Main()
   PRIVATE x  // error: not supported here: the statement PRIVATE
RETURN
