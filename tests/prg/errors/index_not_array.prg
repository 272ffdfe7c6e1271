PROCEDURE Main()
   LOCAL a := 1
   ? a[ 1 ]  // error: only an array can be indexed, not N
RETURN
