#!/usr/bin/env bash
# Builds the editor in release mode and runs its benchmarks side by side with the floors of
# the same machine, then prints the table of ratios kept in docs/performance.md.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh python3 xvfb xauth
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DPEMRA_BUILD_TESTS=OFF > build-bench.log
cmake --build build/bench -j "$(nproc)" --target editor_bench
QT_QPA_PLATFORM=offscreen build/bench/bench/editor_bench \
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_out=build/bench/results.json --benchmark_out_format=json "$@"
# The start-up on a real X server beside the one-label window (scripts/run-startup-benchmark.sh)
# joins the table when it was run.
startup=()
[ -f build/bench/startup.json ] && startup=(build/bench/startup.json)
python3 scripts/benchmark_table.py build/bench/results.json "${startup[@]}"
