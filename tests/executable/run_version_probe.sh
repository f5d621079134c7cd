#!/bin/sh
# Runs version_probe.exe on StartZelmor.exe under Wine, in a prefix of the test's own that is
# made on first use, on a virtual display for user32, and stops that prefix's wineserver after.
#
#   run_version_probe.sh <version_probe.exe> <StartZelmor.exe> <wine prefix>
set -u
[ $# -eq 3 ] || { echo "usage: $0 <version_probe.exe> <StartZelmor.exe> <prefix>" >&2; exit 2; }
probe=$1 executable=$2

export WINEPREFIX=$3 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'timeout 30 wineserver -k 2>/dev/null' EXIT

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    timeout -k 10 180 wineboot -i >/dev/null 2>&1 || { echo "wineboot failed" >&2; exit 1; }
    timeout 60 wineserver -w
fi

windows_path=$(timeout -k 5 60 winepath -w "$executable") || { echo "winepath failed" >&2; exit 1; }
timeout -k 10 120 xvfb-run -a wine "$probe" "$windows_path"
