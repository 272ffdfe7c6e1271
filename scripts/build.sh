# shellcheck shell=bash
# Sourced by the run scripts: installs what is missing, starts Wine for the run
# (scripts/wine.sh, in the build tree scripts/tree.sh names), and
# configures and builds everything there.
bash scripts/setup.sh
# shellcheck source=scripts/wine.sh
source scripts/wine.sh
cmake --preset default -B "$build" >/dev/null
cmake --build "$build" --parallel 8
