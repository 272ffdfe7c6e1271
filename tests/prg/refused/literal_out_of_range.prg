PROCEDURE Main()
   ? 1E400  // error: number out of range: 1E400
RETURN
