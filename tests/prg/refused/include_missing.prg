
#include "nothere.ch"  // error: #include file not found: nothere.ch
PROCEDURE Main()
RETURN
