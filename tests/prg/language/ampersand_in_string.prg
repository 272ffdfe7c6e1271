// An & not followed by the name of a variable of the program is only a
// character: with no memory variable of that name, Xbase++ and Clipper
// leave the text as it is ("&Open" is a Windows menu mnemonic).
PROCEDURE Main()
   LOCAL cName := "x"
   ? "a & b", "&", "R &" + "&", [&1], Chr( 38 ) + cName  // expect: a & b & R && &1 &x
   ? "&Open file", '&Save &As'  // expect: &Open file &Save &As
RETURN
