// An & not followed by a name is only a character.
PROCEDURE Main()
   ? "a & b", "&", "R &" + "&", [&1], Chr( 38 ) + "x"  // expect: a & b & R && &1 &x
RETURN
