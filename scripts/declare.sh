#!/usr/bin/env bash
# Writes the csx layer's Xbase++ declarations of C structures (docs/layer.md)
# from the MinGW-w64 Windows headers, or from a header of your own read after
# them, with every size and offset the compiler's:
#   bash scripts/declare.sh NAME... [--list FILE] [--header FILE] [--function NAME] > FILE.prg
set -euo pipefail
if [ $# -lt 1 ]; then
    echo "usage: bash scripts/declare.sh NAME... [--header FILE] [--function NAME]" >&2
    exit 2
fi
if ! /usr/bin/python3 -c 'import clang.cindex' 2>/dev/null; then
    echo "declare.sh: libclang's Python bindings are missing: install Debian's python3-clang" \
        "(in the csx sources, bash scripts/setup.sh does)" >&2
    exit 1
fi
exec /usr/bin/python3 "$(dirname "$0")/declare.py" "$@"
