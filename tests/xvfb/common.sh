# The set-up both window tests share: the tools they need, a demo drive in
# a scratch folder, and a virtual X display on a free display number.
# Source it with $bin (the build's bin folder) and $src (the source folder)
# set. It sets $work and exports DISPLAY; at exit the X server, the program
# in $app (when the caller started one) and $work go.
for tool in Xvfb xdotool import; do
    if ! command -v $tool >/dev/null; then
        echo "$tool is not installed (tools/install-deps.sh installs it)"
        exit 1
    fi
done
work=$(mktemp -d)
app=""
xvfb=""
trap 'kill $app $xvfb 2>/dev/null; rm -rf "$work"' EXIT
"$src/demo/make-demo-drive.sh" "$work/drive" "$bin" >/dev/null || { echo "demo drive failed"; exit 1; }
# Without a coastline bank the programs stop before their window shows
# anything; say which step is missing rather than fail on X errors later.
if [ ! -f "$work/drive/MAP/MWDB.ALL" ]; then
    echo "no coastline bank in $bin/../map: the npm package world-atlas is missing in data/ (run tools/install-deps.sh, then build again)"
    exit 1
fi

# Xvfb picks a free display itself, so tests running side by side never meet.
Xvfb -displayfd 3 -screen 0 1400x1000x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
if [ ! -s "$work/display" ]; then echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; fi
export DISPLAY=:$(head -1 "$work/display")
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
