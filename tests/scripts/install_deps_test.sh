#!/bin/sh
# tools/install-deps.sh with stand-ins for apt-get, dpkg-query, sudo, id,
# npm and sleep: a line per step, a wait while another package manager holds
# the lock (said once), and apt's own words only when a step fails.
# Argument: the source folder.
set -u
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
fake() {
    printf '#!/bin/sh\n%s\n' "$2" >"$work/bin/$1"
    chmod +x "$work/bin/$1"
}
# Every package is there but cmake; we are not root.
fake dpkg-query '[ "$3" = cmake ] && exit 1; echo "install ok installed"'
fake id 'echo 1000'
fake sudo 'exec "$@"'
fake sleep 'exit 0'
fake npm 'mkdir -p node_modules/world-atlas node_modules/sea-ports/lib
touch node_modules/world-atlas/land-50m.json node_modules/sea-ports/lib/ports.json
echo "added 2 packages in 3s"'
# apt-get as MODE says: "lock" is held for two tries, "forever" is never
# given up, "broken" cannot install.
fake apt-get 'n=$(($(cat "$WORK/count" 2>/dev/null || echo 0) + 1)); echo $n >"$WORK/count"
case "$MODE:$*" in
lock:*) [ $n -le 2 ] && { echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (unattended-upgr)" >&2; exit 100; } ;;
forever:*) echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 7 (apt)" >&2; exit 100 ;;
broken:*install*) echo "E: Unable to locate package cmake" >&2; exit 100 ;;
esac
echo "Reading package lists..."'

fails=0
# run MODE STATUS EXPECTED-STDOUT EXPECTED-IN-STDERR ("" for nothing there)
run() {
    tree="$work/tree-$1"
    mkdir -p "$tree/tools" "$tree/data"
    cp "$src/tools/install-deps.sh" "$tree/tools/"
    rm -f "$work/count"
    WORK=$work MODE=$1 PATH="$work/bin:/usr/bin:/bin" sh "$tree/tools/install-deps.sh" \
        >"$work/out" 2>"$work/err"
    status=$?
    if [ -z "$4" ]; then said_ok=$([ -s "$work/err" ] && echo no || echo yes)
    else said_ok=$(grep -q -e "$4" "$work/err" && echo yes || echo no); fi
    if [ $status -ne "$2" ] || [ "$(cat "$work/out")" != "$3" ] || [ "$said_ok" = no ]; then
        echo "--- $1: status $status (want $2)"
        echo "stdout:"; cat "$work/out"
        echo "stderr:"; cat "$work/err"
        echo "wanted stdout:"; echo "$3"
        fails=1
    fi
}

run lock 0 "Updating the package lists ... waiting up to 300 s for another package manager (unattended-upgr, process 4242) to finish ... ok
Installing cmake ... ok
Installing the data packages into data/node_modules ... ok" ""
run broken 1 "Updating the package lists ... ok
Installing cmake ... failed" "Unable to locate package cmake"
run forever 1 "Updating the package lists ... waiting up to 300 s for another package manager (apt, process 7) to finish ... failed" "Could not get lock"
[ $fails -eq 0 ] && echo "install-deps test passed"
exit $fails
