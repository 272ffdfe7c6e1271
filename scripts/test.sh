#!/usr/bin/env bash
# Builds csx.dll, the stand-in runtime and the tests, and runs every test under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
source scripts/wine.sh
ctest --preset default
