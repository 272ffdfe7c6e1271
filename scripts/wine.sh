# shellcheck shell=bash
# Sourced by the run scripts: a Wine prefix inside the build tree and the one
# wineserver that serves it. This script starts that server itself, before any
# Wine program, owns it for the whole run and, when the script exits, ends it
# and every Wine process of the prefix (Wine's services among them).
#   check_wine   fails with a clear message unless that server still serves
# shellcheck source=scripts/tree.sh
source scripts/tree.sh
export WINEPREFIX="$build/wineprefix" WINEDEBUG=${WINEDEBUG:--all}
wine_log=$build/wineserver.log

# The Wine processes of this prefix, by pid: its servers with "server", its
# programs otherwise. Every one of them carries the prefix in its environment.
wine_processes() {
    local dir target kind
    find /proc -mindepth 2 -maxdepth 2 -name exe -lname '*/wine*' -printf '%h %l\n' 2>/dev/null |
        while read -r dir target; do
            case ${target##*/} in wineserver*) kind=server ;; *) kind=program ;; esac
            [ "$kind" = "${1:-program}" ] || continue
            if grep -qzxF "WINEPREFIX=$WINEPREFIX" "$dir/environ" 2>/dev/null; then
                echo "${dir#/proc/}"
            fi
        done
}

# Ends the prefix's server, then whatever of the prefix is still running.
end_wine() {
    local pid
    for pid in $(wine_processes server); do kill -INT "$pid" 2>/dev/null || true; done
    for _ in 1 2 3 4 5 6 7 8 9 10; do
        [ -n "$(wine_processes server)$(wine_processes)" ] || return 0
        sleep 0.2
    done
    for pid in $(wine_processes server) $(wine_processes); do kill -KILL "$pid" 2>/dev/null || true; done
}
trap end_wine EXIT

check_wine() {
    local others
    if ! kill -0 "$wine_server" 2>/dev/null || [ ! -S "/proc/$wine_server/cwd/socket" ]; then
        echo "The wineserver of $WINEPREFIX (pid $wine_server) has exited; its log ($wine_log) ends:" >&2
        tail -n 5 "$wine_log" | sed 's/^/    /' >&2
        return 1
    fi
    others=$(wine_processes server | grep -vx "$wine_server" | tr '\n' ' ' || true)
    if [ -n "$others" ]; then
        echo "Another wineserver (pid $others) serves $WINEPREFIX beside ours (pid $wine_server)" >&2
        return 1
    fi
}

# A server left by a run that was cut short is no one's now: end it first.
mkdir -p "$WINEPREFIX"
end_wine
# In the foreground of a background job, so its pid is the server's own; with
# no timeout (-p), so it never exits between two programs.
wineserver -f -p </dev/null >"$wine_log" 2>&1 &
wine_server=$!
# It is ready once its socket exists in its working directory.
for _ in $(seq 100); do
    [ ! -S "/proc/$wine_server/cwd/socket" ] || break
    kill -0 "$wine_server" 2>/dev/null || break
    sleep 0.1
done
check_wine
# The first program on a new server runs Wine's start-up (wineboot --init,
# which also makes a new prefix) and waits for it; the start-up starts Wine's
# services, which keep the output they were given open. So a plain program
# goes first, with no output to hold. Not wineboot itself: the start-up would
# run twice and leave two of each service on the one server.
wine cmd /c exit </dev/null >/dev/null 2>&1
check_wine
