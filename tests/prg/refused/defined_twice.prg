PROCEDURE Main()
RETURN
PROCEDURE Main()  // error: Main is defined twice
RETURN
