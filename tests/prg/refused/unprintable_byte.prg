// A byte that cannot be printed is shown as \xNN in the message.
PROCEDURE Main()
   ? 1   // error: unexpected character '\x01'
RETURN
