# The function of csx.map that holds an address (awk -v address=0x... -f
# map-function.awk csx.map): in the listing of .text, the last function that
# starts at or below the address, as docs/troubleshooting.md reads the map.
# Prints its line, the address and the name.
function value(hex,   i, n) {
    n = 0; hex = tolower(hex); sub(/^0x/, "", hex)
    for (i = 1; i <= length(hex); i++) n = n * 16 + index("0123456789abcdef", substr(hex, i, 1)) - 1
    return n
}
BEGIN { goal = value(address); best = -1 }
/^\.text / { inside = 1; next }
inside && /^[^ \t]/ { inside = 0 }
# A function's line: its address, then its name (not a size, not an assignment).
inside && $1 ~ /^0x[0-9a-f]+$/ && $2 !~ /^0x/ && $0 !~ / = / {
    at = value($1)
    if (at <= goal && at >= best) { best = at; line = $0; sub(/^[ \t]+/, "", line) }
}
END { if (best < 0) exit 1; print line }
