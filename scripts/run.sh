#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
program="${WELKOR_BUILD_DIR:-build}/programs/app/welkor"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: Welkor is a desktop program and needs one."
    echo "To run it on a virtual display:  xvfb-run -s '-screen 0 1024x768x24' $program"
    exit 1
fi
exec "$program"
