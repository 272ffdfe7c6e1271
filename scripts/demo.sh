#!/usr/bin/env bash
# Builds everything and runs the demo: an Xbase++-style program using csx.dll under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/build.sh
source scripts/build.sh
cd "$build/bin"
wine csx_demo.exe
