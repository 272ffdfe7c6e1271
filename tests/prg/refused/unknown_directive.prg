#command FOO => BAR  // error: not supported here: #command
PROCEDURE Main()
RETURN
