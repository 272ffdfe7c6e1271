STATIC snCalls := 0, saSeen := {}

PROCEDURE Main()
   Step()
   Step()
   ? snCalls, Len( saSeen ), Step()  // expect:          2          2        103
RETURN

FUNCTION Step()
   STATIC snOwn := 100
   snCalls++
   AAdd( saSeen, snCalls )
RETURN ++snOwn
