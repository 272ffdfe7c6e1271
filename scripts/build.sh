# shellcheck shell=bash
# Sourced by the run scripts: installs what is missing, starts Wine for the run
# (scripts/wine.sh, which names the build tree: $CSX_BUILD, or build/), and
# configures and builds everything there.
bash scripts/setup.sh
# shellcheck source=scripts/wine.sh
source scripts/wine.sh
cmake --preset default -B "$build" >/dev/null
cmake --build "$build" --parallel 8
