PROCEDURE Main()
   ? .T. .AND. 1  // error: .AND. needs a logical value, not N
RETURN
