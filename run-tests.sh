#!/usr/bin/env bash
# Installs what is missing, builds the editor and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
jobs=$(nproc)

# The glyph table core and the listing files must build and pass without Qt.
cmake -S . -B build/no-qt -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON > build-no-qt.log
cmake --build build/no-qt -j "$jobs"
(cd build/no-qt && ctest -j "$jobs" --output-on-failure)

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo > build-release.log
cmake --build build/release -j "$jobs"
(cd build/release && ctest -j "$jobs" --output-on-failure)
