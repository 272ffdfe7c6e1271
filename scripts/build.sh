#!/usr/bin/env bash
# Installs what is missing (scripts/setup.sh), then configures and builds
# everything (csx.dll, the stand-in runtime, the interpreter, the tests and the
# benchmark) in the build tree scripts/tree.sh names. Runs from anywhere; the
# run scripts call it before they start Wine. CMAKE_BUILD_PARALLEL_LEVEL, when
# set, is the number of jobs.
#   bash scripts/build.sh
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/tree.sh
source scripts/tree.sh
bash scripts/setup.sh
cmake --preset default -B "$build" >/dev/null
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-8}"
