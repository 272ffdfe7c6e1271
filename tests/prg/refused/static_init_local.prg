PROCEDURE Main()
   LOCAL n := 1
   STATIC s := n  // error: a STATIC initialiser cannot use the LOCAL n
RETURN
