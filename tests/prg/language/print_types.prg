PROCEDURE Main()
   ? 1, -5, 2.5, 1 / 3, .T., .F., NIL, "a"
   ?? "b"  // expect:          1         -5          2.5          0.33 .T. .F. NIL ab
   ?
   ?? 7  // expect:          7
RETURN
