#!/usr/bin/env bash
# Runs the README's commands, exactly as written, on a machine with nothing on
# it: a new minimal Debian 12 root (debootstrap minbase, from this machine's own
# apt sources) with only git and ca-certificates added, as a new user would,
# and a clean clone of HEAD. Reports each command's result and time. The
# benchmark is left out: it takes several minutes, and all it sets up beyond
# the others is Python with matplotlib (scripts/setup.sh python3). The clone
# is at /csx, a path that ordinary text of the docs holds ("/csx" in
# "bin/csx.dll"), since the release checks look for the machine's paths in the
# package; a second clone at /root/csx runs those checks again, with only the
# parts of the test build they use, so a longer path is tried as well.
# Nothing is kept between runs. Needs root; where this environment refuses
# (no debootstrap, no namespaces or mounts, no network) it says so in one line
# and exits 0, so CI goes on.
#   bash scripts/fresh-machine.sh
set -euo pipefail
cd "$(dirname "$0")/.."

refused() {
    echo "Fresh-machine check not run: $*"
    exit 0
}

# The README's run-it block, less comments.
readme_commands() {
    awk '/^## Run it/ { section = 1; next }
         /^## / { section = 0 }
         section && /^```/ { block = !block; next }
         section && block { sub(/[ \t]*#.*/, ""); if ($0 != "") print }' README.md
}

[ "$(id -u)" = 0 ] || refused "it needs root"
commands=$(readme_commands)
[ -n "$commands" ] || { echo "README.md has no commands under '## Run it'" >&2; exit 1; }
# This machine's own archives of Debian 12, as apt reads its sources: the new
# root trusts Debian's keys alone, so other archives stay out.
# shellcheck disable=SC2016 # apt-get's own fields, not the shell's
entries=$(apt-get indextargets --format '$(SITE) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' |
    awk '$2 ~ /^bookworm($|-)/' | sort -u)
mirror=$(awk '$2 == "bookworm" { print $1; exit }' <<<"$entries")
[ -n "$mirror" ] || refused "this machine's apt sources name no bookworm archive"
bash scripts/setup.sh debootstrap >/dev/null 2>&1 || refused "debootstrap cannot be installed"
unshare --mount --pid --fork true 2>/dev/null || refused "new mount and process namespaces are not permitted"

work=$(mktemp -d /var/tmp/csx-fresh.XXXXXX)
root=$work/root
# Every mount lives in the namespace of the one process that runs the root,
# and every process in its process namespace: both end with it.
# shellcheck disable=SC2317 # run by the trap
cleanup() { rm -rf --one-file-system "$work"; }
trap cleanup EXIT

start=$SECONDS
if ! debootstrap --variant=minbase --include=git,ca-certificates bookworm "$root" "$mirror" \
    >"$work/debootstrap.log" 2>&1; then
    refused "debootstrap failed ($(tail -n 1 "$work/debootstrap.log"))"
fi
echo "Fresh machine: Debian 12 minbase root with git and ca-certificates made in $((SECONDS - start)) s"
awk '{ print "deb", $0 }' <<<"$entries" >"$root/etc/apt/sources.list"
cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
for clone in "$root/root/csx" "$root/csx"; do
    git clone --quiet --no-checkout "$PWD" "$clone"
    git -C "$clone" fetch --quiet "$PWD" HEAD
    git -C "$clone" checkout --quiet --detach FETCH_HEAD
done
echo "Fresh machine: clean clones of $(git -C "$root/csx" log -1 --format='%h %s' | cut -c1-60) in /root/csx and /csx"
grep -v 'scripts/bench\.sh' <<<"$commands" >"$root/commands" || true
grep 'scripts/bench\.sh' <<<"$commands" | sed 's/$/ skipped (several minutes; beyond the others it sets up only Python)/; s/^/Fresh machine: /' || true

# The release checks at /root/csx, on the stand-in runtime and the three
# programs of the test build they run beside the packaged csx.dll (the
# interpreter, the version check, and the cookbook's oracles for the
# packaged recipes).
echo 'cmake --preset default >/dev/null && cmake --build --preset default --target prg test_version csx_cookbook && source scripts/wine.sh && ctest --preset release' >"$root/release-commands"

# Inside the root, as root: in /csx each command, then in /root/csx the
# release checks, each with its result and time.
# shellcheck disable=SC2016
inside='failed=0
run() { # FOLDER COMMANDS
    cd "$1"
    while IFS= read -r command; do
        start=$SECONDS
        if bash -c "$command" </dev/null >/tmp/command.log 2>&1; then
            echo "Fresh machine: in $1, $command passed in $((SECONDS - start)) s"
        else
            echo "Fresh machine: in $1, $command FAILED (exit $?) after $((SECONDS - start)) s; its last lines:"
            tail -n 40 /tmp/command.log | sed "s/^/    /"
            failed=1
        fi
    done <"$2"
}
run /csx /commands
run /root/csx /release-commands
exit $failed'

# shellcheck disable=SC2016
unshare --mount --pid --fork --kill-child -- /bin/bash -c '
    root=$1
    mount -t proc proc "$root/proc" && mount -t sysfs sysfs "$root/sys" &&
        mount --bind /dev "$root/dev" &&
        mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts" &&
        mount -t tmpfs tmpfs "$root/dev/shm" && mount -t tmpfs tmpfs "$root/tmp" || exit 99
    exec chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
        /bin/bash -c "$2"' fresh "$root" "$inside" || status=$?
[ "${status:-0}" != 99 ] || refused "mounting /proc, /sys, /dev and tmpfs in the root is not permitted"
exit "${status:-0}"
