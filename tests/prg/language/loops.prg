PROCEDURE Main()
   LOCAL i, j, c := "", n := 0
   FOR i := 10 TO 1 STEP -3
      c += Str( i, 3 )
   NEXT i
   FOR i = 1 TO 10
      IF i % 2 == 0
         LOOP
      ELSEIF i > 7
         EXIT
      ENDIF
      c += Str( i, 2 )
   NEXT
   ? c, i  // expect:  10  7  4  1 1 3 5 7          9
   DO WHILE .T.
      n++
      IF n >= 3
         EXIT
      ENDIF
   ENDDO
   FOR i := 1 TO 0
      n := 100
   NEXT
   FOR j := 1 TO 2
      FOR i := 1 TO 2
         n += j * i
      NEXT
   NEXT
   ? n, i, j  // expect:         12          3          3
RETURN
