#define X
#ifdef X  // error: #ifdef without #endif
PROCEDURE Main()
RETURN
