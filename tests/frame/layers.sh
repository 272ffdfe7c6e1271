#!/usr/bin/env bash
# The library's rooms by height, as docs/architecture.md draws them: the floor
# (runtime/, thread/, values/) includes only the floor; structs/, memory/ and
# callbacks/ stand side by side on it and include the floor and their own
# room; frame/, the top, may include any room, and no room includes it.
# Prints every include that breaks this, at its file and line.
#   layers.sh SOURCE
set -euo pipefail
cd "$1"
floor=(runtime thread values)
side=(structs memory callbacks)

# The rooms a file of the room may include.
allowed() {
    case " ${side[*]} " in
    *" $1 "*) echo "${floor[*]} $1" ;;
    *) if [ "$1" = frame ]; then echo "${floor[*]} ${side[*]} frame"; else echo "${floor[*]}"; fi ;;
    esac
}

failures=0 includes=0
for room in "${floor[@]}" "${side[@]}" frame; do
    may=" $(allowed "$room") "
    for file in "$room"/*.h "$room"/*.cpp; do
        [ -e "$file" ] || continue
        while IFS=: read -r line target; do
            includes=$((includes + 1))
            # A bare name is on the include path: the runtime's interface.
            target_room=runtime
            [[ $target != */* ]] || target_room=${target%%/*}
            if [[ $may != *" $target_room "* ]]; then
                echo "$file:$line: includes $target: $room/ may include only $(allowed "$room")" >&2
                failures=$((failures + 1))
            fi
        done < <(grep -n '^#include "' "$file" | sed 's/^\([0-9]*\):#include "\([^"]*\)".*/\1:\2/')
    done
done
if [ "$failures" != 0 ]; then
    echo "FAILED: $failures include(s) run against the rooms' heights" >&2
    exit 1
fi
echo "include layers: $includes includes of the library's rooms, every one within its height"
