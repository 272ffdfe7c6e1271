# Run after the release link, on csx.dll's symbol table (first file: nm -n -C
# of the debug file) and the linker's map (second file): prints the map with
# the functions the linker leaves out of it added, those local to their source
# file (nm's "t"), each at its place in the address order of the .text
# listing and in the map's own form. So the rule the docs give, "the last
# function that starts at or below the address", names the function that
# holds the address for every function with code, not only the global ones.
function value(hex,   i, n) {
    n = 0; hex = tolower(hex); sub(/^0x/, "", hex)
    for (i = 1; i <= length(hex); i++) n = n * 16 + index("0123456789abcdef", substr(hex, i, 1)) - 1
    return n
}
# The local functions below an address, printed and taken off the list.
function flush(below) {
    while (next_local <= count && at[next_local] < below) {
        print "                0x" hexes[next_local] "                " names[next_local]
        next_local++
    }
}
FNR == NR {
    if ($2 == "t" && $3 !~ /^\./) {
        name = $0; sub(/^[0-9a-fA-F]+ t /, "", name)
        at[++count] = value($1); hexes[count] = tolower($1); names[count] = name
    }
    next
}
BEGIN { next_local = 1 }
/^\.text / { inside = 1; print; next }
inside && /^[^ \t]/ { flush(2 ^ 40); inside = 0 }
inside {
    address = $1 ~ /^0x[0-9a-f]+$/ ? $1 : ($2 ~ /^0x[0-9a-f]+$/ ? $2 : "")
    if (address != "") flush(value(address))
}
{ print }
END { if (next_local <= count) { print "map-locals: no .text listing for every local function" > "/dev/stderr"; exit 1 } }
