PROCEDURE Main()
   LOCAL i
   FOR i := 1 TO 3
      DO CASE
      CASE i == 1
         ?? "one "
      CASE i < 3
         ?? "two "
      OTHERWISE
         ?? "other"  // expect: one two other
      ENDCASE
   NEXT
RETURN
