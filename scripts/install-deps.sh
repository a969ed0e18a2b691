#!/usr/bin/env bash
# Installs the Debian packages the editor and its tests need, only those that are missing.
# Safe to run again: with everything installed it changes nothing.
set -euo pipefail

packages=(
    cmake g++ make pkg-config
    libgtest-dev libbenchmark-dev libxcb1-dev
    qt6-base-dev qt6-translations-l10n fonts-dejavu-core fonts-liberation2
    gputils
    libfreetype-dev libfontconfig-dev zlib1g-dev xfonts-base
    clang libclang-rt-14-dev
)
if [ "$#" -gt 0 ]; then
    packages+=("$@")
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ "${#missing[@]}" -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    sudo=()
else
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
