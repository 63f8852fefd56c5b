#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need,
# only those that are missing. Run as root (or with sudo available).
set -euo pipefail

packages=(
    cmake make g++ pkg-config
    qt6-base-dev libgl-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev
    qt6-translations-l10n
    libgtest-dev libgmock-dev libbenchmark-dev
    librandom123-dev
    clang libclang-rt-14-dev
    xvfb xauth x11-utils libx11-dev xdotool
    fonts-dejavu-core
    clang-format
    poppler-utils
    time python3
    dpkg-dev help2man bash-completion
    slurm-wlm munge
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo_cmd=(sudo)
    fi
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi
