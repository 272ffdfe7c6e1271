// An array nested 600,000 deep is made and freed without running out of
// stack.
PROCEDURE Main()
   LOCAL a := {}, i
   FOR i := 1 TO 600000
      a := { a }
   NEXT
   a := NIL
   ? "freed"  // expect: freed
RETURN
