// The docs check's own fixture, quoted by drifted.md: never run.
PROCEDURE Main()
   // >> same
   ? BYTEOF( 300 )                                   // -> 44
   // << same
   // >> changed
   ? BYTEOF( -1 )                                    // -> 255, changed here since
   // << changed
   // >> edited
   ? WORDOF( -2 )                                    // -> 65534
   // << edited
   // >> alone
   ? "a region no block quotes"
   // << alone
RETURN
