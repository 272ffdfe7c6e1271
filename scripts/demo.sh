#!/usr/bin/env bash
# Builds everything and runs the demo: an Xbase++-style program using csx.dll under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
source scripts/wine.sh
cd build/bin
wine csx_demo.exe
