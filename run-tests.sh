#!/usr/bin/env bash
# Installs what is missing, builds the editor and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

# The editor's packages and the tests' (scripts/install-deps.sh lists both).
scripts/install-deps.sh --tests
jobs=$(nproc)

# The glyph table core and the listing files must build and pass without Qt. Every build makes
# the strict warnings of core/, files/ and fonts/ errors (PEMRA_WERROR).
cmake -S . -B build/no-qt -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPEMRA_WERROR=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON > build-no-qt.log
cmake --build build/no-qt -j "$jobs"
(cd build/no-qt && ctest -j "$jobs" --output-on-failure)

# The tests and benchmarks also in a build folder that run-editor.sh made for the editor alone.
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPEMRA_WERROR=ON -DPEMRA_BUILD_TESTS=ON \
    -DPEMRA_BUILD_BENCHMARKS=ON > build-release.log
cmake --build build/release -j "$jobs"
(cd build/release && ctest -j "$jobs" --output-on-failure)

# The whole suite again with AddressSanitizer and UndefinedBehaviorSanitizer; any report fails it.
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPEMRA_SANITIZE=ON -DPEMRA_WERROR=ON > build-sanitize.log
cmake --build build/sanitize -j "$jobs"
(cd build/sanitize && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest -j "$jobs" --output-on-failure)

# The fuzz targets, about a minute in all.
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPEMRA_FUZZ=ON -DPEMRA_WERROR=ON \
    -DPEMRA_BUILD_TESTS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON > build-fuzz.log
cmake --build build/fuzz -j "$jobs"
scripts/run-fuzzers.sh build/fuzz 20
