PROCEDURE Main()
   ? Eval( 1 )  // error: Eval(): BASE/1004 No exported method: EVAL
RETURN
