#!/bin/bash
# wtprint in its real SDL window on a virtual X display: INSTALL PRINTER
# opens selectp in a window of its own, the test print switches the window
# to graphics and back, and the page lands in the print folder.
# Arguments: the build's bin folder and the source folder.
set -u
bin=$1
src=$2
. "$src/tests/xvfb/common.sh"

# The pointer may sit where a window opens, and its entry moves a menu's
# highlight; Home puts it back on the first item before each choice.

# A CUPS that reports no printer, so the host's own never join the list.
mkdir -p "$work/cups"
printf '#!/bin/sh\nexit 1\n' >"$work/cups/lpstat"
chmod +x "$work/cups/lpstat"

cd "$work/drive"
PATH="$work/cups:$PATH" WT_DRIVE="$work/drive" WT_DISPLAY=sdl WT_SCALE=1 SDL_AUDIODRIVER=dummy \
    "$bin/wtprint" >"$work/out" 2>&1 &
app=$!

# A second a key: the menu redraws and polls between keys, and a loaded
# machine is slow to show each screen.
press() { xdotool windowfocus --sync "$1"; xdotool key --window "$1" "$2"; sleep 1; }

open_window "Wavetrek wtprint"
# The pointer waits in the root window's corner, away from every window:
# one coming into a window would move the menu's highlight under the keys.
xdotool mousemove 0 0
sleep 1
press "$win" Home
press "$win" Return            # INSTALL PRINTER
sel=$(window "Wavetrek selectp")
if [ -z "$sel" ]; then echo "selectp opened no window"; cat "$work/out"; exit 1; fi
sleep 1
press "$sel" Home
press "$sel" Return            # PDF FILE
for _ in $(seq 50); do xdotool search --name "Wavetrek selectp" >/dev/null 2>&1 || break; sleep 0.1; done
# The parameters screen follows the installation: let it come up first.
sleep 1
press "$win" Down              # page eject YES -> NO
press "$win" Right
press "$win" Return
# TEST Printer, saving the changes for the test. Now and then the menu,
# just back from the parameters screen, misses the first keys: when no page
# comes, the choice is made once more.
for attempt in 1 2 3; do
    sleep 1
    press "$win" Home
    press "$win" Down
    press "$win" Down
    press "$win" Return
    press "$win" Y
    for _ in $(seq 100); do ls "$work/drive/print/"*.pdf >/dev/null 2>&1 && break; sleep 0.1; done
    ls "$work/drive/print/"*.pdf >/dev/null 2>&1 && break
    echo "no page after attempt $attempt"
done
# The test page: the left circle's rightmost point at (190, 100) is white.
# A loaded machine may show the page late: look again for a while.
window_origin "$win"
px=$(( wx + 190 )); py=$(( wy + 100 ))
for _ in $(seq 40); do
    import -window root "$work/page.png"
    colour=$(convert "$work/page.png" -format "%[fx:round(255*p{$px,$py}.r)],%[fx:round(255*p{$px,$py}.g)],%[fx:round(255*p{$px,$py}.b)]" info:)
    [ "$colour" = "255,255,255" ] && break
    sleep 0.25
done
echo "circle pixel: $colour"
if [ "$colour" != "255,255,255" ]; then
    echo "the test page is not on the screen"
    cp "$work/page.png" /tmp/wtprint-xvfb-page.png
    exit 1
fi
press "$win" Return            # back to the menu
# The page eject change is saved with the test print. The keys typed on
# the parameters screen just after selectp ended are now and then lost
# (mostly when selectp's window was gone before the key's release reached
# it): then the change is made again through CHANGE PRINTER PARAMETERS and
# saved by another test print.
for attempt in 1 2 3; do
    grep -q '^1000 1000 1 0 1' "$work/drive/printer.dat" && break
    echo "page eject not saved after attempt $attempt: $(head -1 "$work/drive/printer.dat")"
    press "$win" Home
    press "$win" Down          # CHANGE PRINTER PARAMETERS
    press "$win" Return
    sleep 1
    press "$win" Down          # page eject YES -> NO
    press "$win" Right
    press "$win" Return
    sleep 1
    press "$win" Home
    press "$win" Down
    press "$win" Down          # TEST Printer, saving the change
    press "$win" Return
    press "$win" Y
    sleep 2
    press "$win" Return        # back to the menu
done
# Exit: saved already, so no question. The window may be gone before the
# key's release is sent.
xdotool windowfocus --sync "$win"
xdotool key --window "$win" Escape 2>/dev/null
ends wtprint Esc 10
ls "$work/drive/print/"*.pdf >/dev/null 2>&1 || { echo "no page in the print folder"; exit 1; }
grep -q '^1000 1000 1 0 1' "$work/drive/printer.dat" || { echo "printer.dat not saved"; cat "$work/drive/printer.dat"; exit 1; }
grep -q '^PDF FILE' "$work/drive/appl.pdt" || { echo "appl.pdt not written"; exit 1; }
echo "wtprint window test passed"
