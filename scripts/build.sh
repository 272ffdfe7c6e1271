# Sourced by the run scripts: installs what is missing, configures and builds
# everything, and starts Wine for the run (scripts/wine.sh).
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default
source scripts/wine.sh
