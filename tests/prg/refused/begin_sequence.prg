PROCEDURE Main()
   BEGIN SEQUENCE  // error: not supported here: the statement BEGIN
   END SEQUENCE
RETURN
