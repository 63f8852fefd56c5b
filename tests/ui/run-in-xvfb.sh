#!/bin/sh
# Runs a command on a fresh virtual X server (1024 x 768, 24 bits, 96 dpi).
# Exits 77, which CTest counts as skipped, when xvfb-run is not installed.
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "SKIPPED: xvfb-run is not installed (Debian package xvfb), so the window was not" \
         "checked in a real X server"
    exit 77
fi
exec xvfb-run -a -s '-screen 0 1024x768x24 -dpi 96' "$@"
