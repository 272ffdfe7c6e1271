#!/usr/bin/env bash
# Builds everything and runs the demo: an Xbase++-style program using csx.dll under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build.sh
cd build/bin
wine csx_demo.exe
