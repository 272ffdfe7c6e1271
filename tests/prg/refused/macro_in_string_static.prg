// A STATIC (or a parameter, or a block's parameter) named after the & is
// a macro as well.
STATIC scTitle := "t"

PROCEDURE Main()
   ? "[&scTitle.]"  // error: not supported here: the macro operator & in a string (&scTitle)
RETURN
