PROCEDURE Main()
   LOCAL c := "a"
   ? Len( @c )  // error: Len() takes no argument by reference (@)
RETURN
