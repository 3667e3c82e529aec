#!/bin/sh
# Installs what building, running and testing need on Debian 12.
# Safe to run again: apt and npm skip what is already there.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
pkgs="build-essential cmake pkg-config libsdl2-dev libpng-dev zlib1g-dev
      libgtest-dev libgmock-dev libbenchmark-dev console-setup-linux console-data
      xvfb xdotool imagemagick libcairo2-dev"
# The editor's port database.
pkgs="$pkgs libsqlite3-dev"
# kivar reads GRIB with ecCodes; its tests and benchmark use the GRIB samples.
pkgs="$pkgs libeccodes-dev python-grib-doc"
missing=""
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
for p in $pkgs; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing
fi
command -v npm >/dev/null || missing_npm=1
if [ -n "$missing_npm" ]; then
    $sudo apt-get install -y -qq nodejs npm
fi
if [ ! -f "$here/data/node_modules/world-atlas/land-50m.json" ] || [ ! -f "$here/data/node_modules/sea-ports/lib/ports.json" ]; then
    (cd "$here/data" && npm ci --no-audit --no-fund --silent 2>/dev/null || npm install --no-audit --no-fund --silent)
fi
