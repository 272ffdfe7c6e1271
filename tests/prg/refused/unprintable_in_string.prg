PROCEDURE Main()
   ? 1 "é"  // error: unexpected '"\x7F\xE9\x1B"'
RETURN
