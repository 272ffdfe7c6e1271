# Sourced by the run scripts: a Wine prefix inside the build tree, made once,
# and one wineserver kept alive for the run and stopped when the script exits.
build=${CSX_BUILD:-$PWD/build}
export WINEPREFIX="$build/wineprefix" WINEDEBUG=${WINEDEBUG:--all}
stop_wine() { wineserver -k >/dev/null 2>&1 || true; }
trap stop_wine EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
fi
# A server still running (from wineboot, say) cannot be made persistent: let
# it finish first.
wineserver -w
wineserver -p >/dev/null 2>&1
# Wine's own services start with the first program of the prefix and keep its
# output open; start them here, so no test's output stays open after it ends.
wine cmd /c exit >/dev/null 2>&1 || true
