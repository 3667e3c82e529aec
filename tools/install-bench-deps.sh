#!/bin/sh
# Installs the comparison tools of the benchmarks in bench/ (GDAL's
# contouring, GMT and NCL for whole charts). Not needed to build, run or
# test anything; safe to run again.
set -e
pkgs="gdal-bin libgdal-dev gmt gmt-gshhg-low ncl-ncarg"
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
