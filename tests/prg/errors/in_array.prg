PROCEDURE Main()
   ? 1 $ { 1 }  // error: not supported here: $ with an array
RETURN
