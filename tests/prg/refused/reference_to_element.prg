PROCEDURE Main()
   LOCAL a := { 1 }
   F( @a[ 1 ] )  // error: '@' passes a variable, not an array element
RETURN
