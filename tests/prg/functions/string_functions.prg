// RAt, PadC, StrTran, Stuff and StrZero with Clipper's edge cases.
PROCEDURE Main()
   ? RAt( "a", "banana" ), RAt( "an", "banana" ), RAt( "x", "banana" ), RAt( "", "abc" ), RAt( "abcd", "abc" )  // expect:          6          4          0          0          0
   ? "[" + PadC( "ab", 6 ) + "][" + PadC( "ab", 5, "*" ) + "][" + PadC( "abcdef", 3 ) + "][" + PadC( "", 2, "-" ) + "]"  // expect: [  ab  ][*ab**][abc][--]
   ? StrTran( "a-b-c-d", "-" ), StrTran( "a-b-c-d", "-", "+" ), StrTran( "a-b-c-d", "-", "+", 2 ), StrTran( "a-b-c-d", "-", "<>", 2, 1 )  // expect: abcd a+b+c+d a-b+c+d a-b<>c-d
   ? StrTran( "aaaa", "aa", "b" ), StrTran( "abc", "", "x" ), StrTran( "abc", "b", "x", 5 ), StrTran( "abc", "b", "x", 1, 0 )  // expect: bb abc abc abc
   ? Stuff( "abcdef", 3, 2, "XYZ" ), Stuff( "abcdef", 3, 0, "-" ), Stuff( "abcdef", 0, 1, "" ), Stuff( "abc", 9, 5, "!" ), Stuff( "abc", 2, -1, "+" ), Stuff( "abc", 2, 99, "" )  // expect: abXYZef ab-cdef bcdef abc! a+bc a
   ? StrZero( 5 ), StrZero( 5, 3 ), StrZero( -5, 4 ), StrZero( 2.25, 7, 2 ), StrZero( 12345, 3 ), StrZero( 0.125 )  // expect: 0000000005 005 -005 0002.25 *** 0000000000.125
RETURN
