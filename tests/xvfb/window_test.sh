#!/bin/bash
# wtview in its real SDL window on a virtual X display: it must open, show
# the chart, take a key and end with status 0.
# Arguments: the build's bin folder and the source folder.
set -u
bin=$1
src=$2
. "$src/tests/xvfb/common.sh"

cd "$work/drive"
WT_DRIVE="$work/drive" WT_DISPLAY=sdl WT_SCALE=1 SDL_AUDIODRIVER=dummy "$bin/wtview" >"$work/out" 2>&1 &
app=$!
win=$(timeout 20 xdotool search --sync --name "Wavetrek wtview" | head -1)
if [ -z "$win" ]; then echo "no wtview window appeared"; cat "$work/out"; exit 1; fi
sleep 1
# The ship list comes first: tag the bar's ship and go on to the chart.
xdotool windowfocus --sync "$win"
xdotool key --window "$win" Return
sleep 1
import -window root "$work/screen.png"
# The window (640x480 at scale 1) is centred on the 1400x1000 screen; the
# screen-border panel colour of the demo palette shows right of the chart.
geometry=$(xdotool getwindowgeometry "$win")
echo "$geometry"
pos=$(echo "$geometry" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
set -- $pos
wx=$1; wy=$2
px=$(( wx + 600 )); py=$(( wy + 240 ))
colour=$(convert "$work/screen.png" -format "%[pixel:p{$px,$py}]" info:)
echo "panel pixel at $px,$py: $colour"
# Attribute 4 of the demo palette is VGA 13, 11, 53: about 53, 45, 215 in 8 bits.
near() { [ $(( ($1 - $2) * ($1 - $2) )) -le 9 ]; }
set -- $(echo "$colour" | tr -c '0-9\n' ' ')
if ! { near "${1:-0}" 53 && near "${2:-0}" 45 && near "${3:-0}" 215; }; then
    echo "the chart panel is not where it belongs"
    cp "$work/screen.png" /tmp/wtview-xvfb-failed.png
    exit 1
fi
# A click on DR PTS in the right-hand panel draws the DR points; give a
# slow build a few seconds to show them.
xdotool mousemove --sync $(( wx + 560 )) $(( wy + 70 )) click 1
changed=0
for _ in $(seq 40); do
    sleep 0.25
    import -window root "$work/after.png"
    changed=$(compare -metric AE "$work/screen.png" "$work/after.png" null: 2>&1 | cut -d' ' -f1)
    [ "${changed%.*}" -ge 100 ] 2>/dev/null && break
done
echo "pixels changed by the click: $changed"
if ! [ "${changed%.*}" -ge 100 ] 2>/dev/null; then
    echo "the click on DR PTS changed nothing"
    cp "$work/after.png" /tmp/wtview-xvfb-click.png
    exit 1
fi
xdotool windowfocus --sync "$win"
xdotool key --window "$win" Escape
for _ in $(seq 200); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
if kill -0 $app 2>/dev/null; then echo "wtview did not end on Esc"; exit 1; fi
wait $app
status=$?
[ $status -eq 0 ] || { echo "wtview ended with status $status"; cat "$work/out"; exit 1; }
echo "window test passed"
