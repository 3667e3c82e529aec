#!/bin/bash
# wtcolor in its real SDL window on a virtual X display, on the demo drive:
# a click on a swatch and one on a colour bar recolour the screen, Alt+S
# saves colors.vga, Alt+Q ends with status 0.
# Arguments: the build's bin folder and the source folder.
set -u
bin=$1
src=$2
. "$src/tests/xvfb/common.sh"

cd "$work/drive"
WT_DRIVE="$work/drive" WT_DISPLAY=sdl WT_SCALE=1 SDL_AUDIODRIVER=dummy "$bin/wtcolor" >"$work/out" 2>&1 &
app=$!
open_window "Wavetrek wtcolor"
sleep 1
window_origin "$win"
pixel() { convert "$1" -format "%[pixel:p{$(( wx + $2 )),$(( wy + $3 ))}]" info: | tr -c '0-9\n' ' '; }

# The COASTLINES swatch, then its red bar 60 pixels above the foot (red 30).
xdotool mousemove --sync $(( wx + 40 )) $(( wy + 70 )) click 1
sleep 0.3
xdotool mousemove --sync $(( wx + 32 )) $(( wy + 368 - 60 )) click 1
want="121 182 182"   # 30, 45, 45 of 63 in 8 bits
got=""
for _ in $(seq 40); do
    sleep 0.25
    import -window root "$work/screen.png"
    got=$(pixel "$work/screen.png" 40 70 | xargs)
    [ "$got" = "$want" ] && break
done
echo "COASTLINES swatch: $got"
if [ "$got" != "$want" ]; then
    echo "the clicks did not recolour the swatch"
    cp "$work/screen.png" /tmp/wtcolor-xvfb-failed.png
    exit 1
fi
xdotool windowfocus --sync "$win"
xdotool key --window "$win" alt+s
for _ in $(seq 40); do
    sleep 0.25
    grep -q '^ 30  45  45 ' "$work/drive/colors.vga" && break
done
if ! sed -n 2p "$work/drive/colors.vga" | grep -q '^ 30  45  45 '; then
    echo "Alt+S did not save the colour"; cat "$work/drive/colors.vga"; exit 1
fi
xdotool key --window "$win" alt+q
ends wtcolor Alt+Q 20
echo "window test passed"
