PROCEDURE Main()   ? 1  // expect:          1
   ? 2  // expect:          2
   ? 3  // expect:          3   ? 1 + "a"  // error: wrong operand types for '+': N and CRETURN