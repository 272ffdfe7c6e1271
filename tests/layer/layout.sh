#!/usr/bin/env bash
# The structure layer's layouts against the compiler, and the shipped Win32
# declarations against the generator:
#   bash tests/layer/layout.sh PRG.EXE CC [RUNNER]
# 1. prg.exe runs layout.prg: the layer's size, alignment and field offsets
#    and sizes of every shipped declaration and of packs.h's structures;
# 2. a C program made from those names prints sizeof, _Alignof, offsetof and
#    the field sizes the MinGW compiler gives; both listings must be equal;
# 3. scripts/declare.sh must remake layer/csxwin32.prg byte for byte, and
#    write from packs.h (--header) declarations the layer lays out as the
#    compiler does.
set -euo pipefail
prg=$1 cc=$2 runner=${3:-wine}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

{
    $runner "$prg" "$here/layout.prg" | tr -d '\r'
    echo
} | sed '/^$/d' >"$work/layer.txt"
[ -s "$work/layer.txt" ] || { echo "layout.prg printed nothing" >&2; exit 1; }
/usr/bin/python3 - "$work/layer.txt" >"$work/check.c" <<'PY'
import sys
print('#include <windows.h>\n#include <tlhelp32.h>\n#include <stdio.h>\n#include <stddef.h>')
print('#include "packs.h"\nint main(void) {')
for line in open(sys.argv[1]):
    f = line.split()
    if len(f) == 3:
        t = f[0]
        print(f'    printf("{t} %u %u\\n", (unsigned)sizeof({t}), (unsigned)_Alignof({t}));')
    else:
        t, p = f[0], f[1]
        print(f'    printf("{t} {p} %u %u\\n", (unsigned)offsetof({t}, {p}), '
              f'(unsigned)sizeof((({t} *)0)->{p}));')
print('    return 0;\n}')
PY
"$cc" -x c -std=gnu11 -Wall -Werror -I "$here" -o "$work/check.exe" "$work/check.c"
$runner "$work/check.exe" | tr -d '\r' >"$work/compiler.txt"
if ! diff -u "$work/compiler.txt" "$work/layer.txt"; then
    echo "the layer's layouts differ from the compiler's (- compiler, + layer)" >&2
    exit 1
fi
echo "$(grep -c . "$work/layer.txt") sizes and offsets as the compiler gives them"

(cd "$root" && bash scripts/declare.sh --list layer/csxwin32.names) >"$work/csxwin32.prg"
if ! cmp "$work/csxwin32.prg" "$root/layer/csxwin32.prg"; then
    diff -u "$root/layer/csxwin32.prg" "$work/csxwin32.prg" | head -40 >&2
    echo "layer/csxwin32.prg is not what scripts/declare.sh writes: remake it" >&2
    exit 1
fi
echo "layer/csxwin32.prg as scripts/declare.sh writes it"

# A header of one's own: the generator's declarations of packs.h's structures.
(cd "$root" && bash scripts/declare.sh PACK_NATURAL PACK_1 PACK_2 PACK_4 PACK_8 \
    --header tests/layer/packs.h --function Packs) >"$work/packs.prg"
cat >"$work/generated.prg" <<PRG
#include "csxlayer.ch"
PROCEDURE Main()
   LOCAL aNames := PacksNames(), aFields, i, k
   FOR i := 1 TO Len( aNames )
      aFields := CsxLayout( Packs( aNames[ i ] ) )
      ? aNames[ i ], LTrim( Str( CsxSize( Packs( aNames[ i ] ) ) ) ), LTrim( Str( CsxAlign( Packs( aNames[ i ] ) ) ) )
      FOR k := 1 TO Len( aFields )
         ? aNames[ i ], aFields[ k ][ 1 ], LTrim( Str( aFields[ k ][ 2 ] ) ), LTrim( Str( aFields[ k ][ 3 ] ) )
      NEXT
   NEXT
RETURN
#include "csxlayer.prg"
#include "packs.prg"
PRG
{
    $runner "$prg" "$work/generated.prg" | tr -d '\r'
    echo
} | sed '/^$/d' >"$work/generated.txt"
grep -E '^PACK_(NATURAL|[1248]) ' "$work/compiler.txt" >"$work/packs.txt"
if ! diff -u "$work/packs.txt" "$work/generated.txt"; then
    echo "the generator's declarations of packs.h differ from the compiler's layouts" >&2
    exit 1
fi
echo "scripts/declare.sh --header declares packs.h's structures as the compiler lays them out"
