#define X 1  // error: the program has no FUNCTION or PROCEDURE
