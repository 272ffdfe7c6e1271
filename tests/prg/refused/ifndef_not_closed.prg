#ifdef X
#else
#endif
#ifndef X  // error: #ifndef without #endif
PROCEDURE Main()
RETURN
