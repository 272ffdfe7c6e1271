PROCEDURE Main()
   ? "abc" = "ab", "ab" = "abc", "abc" == "ab", "a" = "", "abc" != "ab", "abc" <> "abd", "b" # "b"  // expect: .T. .F. .F. .T. .F. .T. .F.
   ? "ell" $ "hello", "x" $ "hello", "b" > "a", "ab" < "abc", 2 >= 2, 1 <= 0  // expect: .T. .F. .T. .T. .T. .F.
   ? 5 $ 7, 5 $ 6, "ll" .IN. "hello"  // expect: .T. .F. .T.
   ? NIL == NIL, 1 == NIL, NIL = NIL, .T. == .T., .T. != .F.  // expect: .T. .F. .T. .T. .T.
RETURN
