// The program's arguments reach Main as its parameters.
PROCEDURE Main( cFirst, cSecond )
   ? cFirst, cSecond, Len( cFirst + cSecond )
RETURN
