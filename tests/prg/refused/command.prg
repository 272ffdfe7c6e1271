PROCEDURE Main()
   SET EXACT ON  // error: not supported here: the statement SET
RETURN
