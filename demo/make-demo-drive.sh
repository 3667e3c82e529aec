#!/bin/sh
# Makes a ready drive for trying the programs: the working directory with
# the configuration and colour files, the data and weather directories and
# the coastline banks.
# Usage: make-demo-drive.sh DRIVE BINDIR
set -e
drive=${1:?usage: make-demo-drive.sh DRIVE BINDIR}
bin=${2:?usage: make-demo-drive.sh DRIVE BINDIR}
mkdir -p "$drive/DATA" "$drive/KIVAR" "$drive/MAP"

crlf() { printf '%s\r\n' "$@"; }

crlf '"00","12"' > "$drive/HOURS.DAT"
crlf 'DATA\' > "$drive/dpath.dat"
# The operator's palette: the standard chart colours.
crlf ' 10  10  44 ' ' 45  45  45 ' ' 63  30  28 ' ' 63  63  50 ' \
     ' 13  11  53 ' ' 25  25  25 ' ' 0  63  0 ' ' 55  55  55 ' \
     ' 45  45  45 ' ' 55  55  5 ' ' 40  40  40 ' ' 63  63  63 ' \
     ' 63  10  10 ' ' 35  63  33 ' ' 0  0  0 ' ' 0  63  63 ' > "$drive/colors.vga"
for n in 17 7 11 54 1 56 58 7 7 62 7 63 11 63 36 0; do crlf " $n "; done > "$drive/colors.dat"

# Printing: scales 1000, landscape, page eject, LPT1; the installed
# "printer" is a PDF file in the print folder.
crlf '1000 1000 1 1 1' > "$drive/printer.dat"
printf '%-24s' 'PDF FILE' > "$drive/appl.pdt"

# Ship tracks between real ports: an Atlantic crossing on a great circle,
# a Pacific route across the 180 meridian and the New Year, and a coastal
# route with a MODLOC area.
here=$(cd "$(dirname "$0")" && pwd)
cp "$here"/data/*.SHP "$drive/DATA/"
# Storms: KARL crosses the Atlantic route, MAWAR stays far from every
# route, the third has no name; and the ships' daily reports.
cp "$here"/data/*.STM "$here"/data/DAILY.DAT "$drive/DATA/"

# The editor's port database: the demo routes' ports and the sea-ports list.
src=$(cd "$here/.." && pwd)
"$bin/wtports" "$drive/ports.MDB" "$here/ports.csv" \
    --sea-ports "$src/data/node_modules/sea-ports" >/dev/null 2>&1 ||
    echo "make-demo-drive: ports.MDB not built (run sh tools/install-deps.sh)" >&2

# The coastline banks, when the build made them.
if [ -d "$bin/../map" ]; then
    for f in INDEX.WDB MWDB.ALL INDEX1.WDB MWDB1.ALL; do
        [ -f "$bin/../map/$f" ] && cp "$bin/../map/$f" "$drive/MAP/"
    done
fi
# The weather: a synthetic forecast from the cycle of the drive's clock
# (WT_CLOCK when set), its lows on the demo routes.
if [ -x "$bin/kivar" ]; then
    crlf 'KIVAR\' > "$drive/kivar.pth"
    "$bin/kivar" demo --dir "$drive/KIVAR" ${WT_CLOCK:+--base "$WT_CLOCK"} --atlas "$here/../data/node_modules/world-atlas"
fi
echo "demo drive ready in $drive"
