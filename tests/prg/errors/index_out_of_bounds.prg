PROCEDURE Main()
   LOCAL a := { 1 }
   ? a[ 2 ]  // error: array index 2 is out of bounds 1 to 1
RETURN
