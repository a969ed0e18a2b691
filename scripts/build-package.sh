#!/usr/bin/env bash
# Installs what is missing, builds the editor and makes its Debian package in build/package.
set -euo pipefail
cd "$(dirname "$0")/.."

# dpkg-shlibdeps, from dpkg-dev, works out the package's dependencies from the executable.
scripts/install-deps.sh dpkg-dev
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo > build-release.log
cmake --build build/release -j "$(nproc)"
rm -rf build/package
(cd build/release && cpack -G DEB -B "$PWD/../package" > ../package.log)
ls "$PWD"/build/package/*.deb
