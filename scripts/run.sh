#!/usr/bin/env bash
# Builds what is missing and runs an Xbase++ program through the interpreter
# (prg/, docs/interpreter.md) under Wine, on the stand-in runtime with the
# real csx.dll:   bash scripts/run.sh FILE.prg [arguments]
# The program's output goes to standard output; the build's goes to standard
# error. Exit status 0 when the program ends normally, 1 after an error.
set -euo pipefail
if [ $# -lt 1 ]; then
    echo "usage: bash scripts/run.sh FILE.prg [arguments]" >&2
    exit 2
fi
caller=$PWD
cd "$(dirname "$0")/.."
bash scripts/build.sh >&2
# shellcheck source=scripts/wine.sh
source scripts/wine.sh >&2
# The program's name stays as given, relative to where the script was called.
cd "$caller"
status=0
wine "$build/bin/prg.exe" "$@" || status=$?
exit "$status"
