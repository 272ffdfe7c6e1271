PROCEDURE Main()
   LOCAL o
   o:show()  // error: not supported here: objects and the send operator ':'
RETURN
