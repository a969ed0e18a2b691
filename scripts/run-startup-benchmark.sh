#!/usr/bin/env bash
# Measures the editor's start-up on a real X server beside a window of the same size holding one
# label: nine launches of each, in turns, from launch to the window's first paint, and resident
# memory then. The server runs with -noreset, since a server that resets whenever its last
# client leaves would be started afresh for every launch.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh xvfb xauth
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DPEMRA_BUILD_TESTS=OFF > build-bench.log
cmake --build build/bench -j "$(nproc)" --target editor_bench
env -u QT_QPA_PLATFORM xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
    build/bench/bench/editor_bench --benchmark_filter=BM_StartupBesideOneLabel \
    --benchmark_out=build/bench/startup.json --benchmark_out_format=json "$@"
