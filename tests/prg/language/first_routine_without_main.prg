PROCEDURE Start()
   ? "started"  // expect: started
   Helper()
   ? "not reached"
RETURN

PROCEDURE Helper()
   QUIT
RETURN
