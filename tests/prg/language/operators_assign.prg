PROCEDURE Main()
   LOCAL n := 5, m, c := "ab"
   n += 2
   n -= 1
   n *= 3
   n /= 2
   ? n, n++, n, --n, n--  // expect:          9.00          9.00         10.00          9.00          9.00
   m := n := 4
   m %= 3
   m **= 2
   c += "c"
   ? m, n, c, -n, +n  // expect:          1.00          4 abc         -4          4
RETURN
