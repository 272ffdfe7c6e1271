#!/usr/bin/env bash
# Builds everything and runs the demo, demo/demo.prg: an Xbase++ program using
# csx.dll, run by the interpreter on the stand-in runtime under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
exec bash scripts/run.sh demo/demo.prg
