#!/usr/bin/env bash
# Installs the Debian packages Tessarine needs to build, run and test, when any is missing.
# Works on Debian 12 and Ubuntu; uses sudo when not run as root.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-webengine-dev libgl-dev libvulkan-dev
    libancient-dev libjemalloc-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth
    desktop-file-utils xdg-utils shared-mime-info libglib2.0-bin
    poppler-utils
    clang-format git
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
