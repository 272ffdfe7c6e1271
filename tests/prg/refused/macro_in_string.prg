// In Xbase++ (as in Clipper) &name in a string is a macro: its text is
// replaced with the variable's value. Refused, not printed literally.
PROCEDURE Main()
   LOCAL y := "q"
   ? "val &y. end"  // error: not supported here: the macro operator & in a string (&y)
RETURN
