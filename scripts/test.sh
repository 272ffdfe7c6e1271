#!/usr/bin/env bash
# Builds csx.dll, the stand-in runtime and the tests, and runs every test under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build.sh
ctest --preset default
