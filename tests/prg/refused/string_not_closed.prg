PROCEDURE Main()
   ? "abc  // error: string is not closed on its line
RETURN
