PROCEDURE Main()
   ? Len()  // error: Len() takes 1 argument(s), not 0
RETURN
