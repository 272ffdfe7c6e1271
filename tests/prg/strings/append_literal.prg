// A literal tail appended in place: the assignment's value is the whole
// string, a copy taken before and a code block's variable keep to their
// own, a STATIC grows the same, and a variable of another type is refused.
STATIC st := "s"

PROCEDURE Main()
   LOCAL s := "ab", t, n := 1, b
   t := s
   ? ( s += "cd" ), t  // expect: abcd ab
   s := s + ""
   t := ( s := s + "e" )
   ? s, t, Len( s )  // expect: abcde abcde          5
   st += "t"
   st := st + "u"
   ? st  // expect: stu
   b := {|| s += "!" }
   Eval( b )
   ? Eval( b ), s  // expect: abcde!! abcde!!
   n += "x"  // error: wrong operand types for '+': N and C
RETURN
