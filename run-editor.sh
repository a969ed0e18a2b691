#!/usr/bin/env bash
# Installs what the editor needs that is missing, builds the editor and starts it. The tests'
# packages are left to run-tests.sh: a build folder made here builds the editor alone, and
# one that run-tests.sh made keeps its tests.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
if [ -f build/release/CMakeCache.txt ]; then
    cmake -S . -B build/release > build-release.log
else
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPEMRA_BUILD_TESTS=OFF \
        -DPEMRA_BUILD_BENCHMARKS=OFF > build-release.log
fi
cmake --build build/release -j "$(nproc)" --target pemra_znak_editor
exec build/release/app/pemra_znak_editor "$@"
