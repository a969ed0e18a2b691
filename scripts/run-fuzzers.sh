#!/usr/bin/env bash
# Runs each fuzz target of a fuzz build for a bounded time, starting from the committed seeds.
# A crash, a failed property or a sanitizer report ends the target with an error, and this
# script with it; the input that caused it is kept under BUILD/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?usage: run-fuzzers.sh BUILD_DIR [SECONDS_PER_TARGET]}
seconds=${2:-20}
mkdir -p "$build/artifacts"
# The load target writes a file pair per input; memory-backed files keep it fast.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
for target in whole_number_fuzz line_list_fuzz listing_journal_fuzz load_fuzz font_fuzz assembler_output_fuzz glyph_reader_fuzz recovery_file_fuzz commit_record_fuzz; do
    work="$build/corpus/$target"
    mkdir -p "$work"
    echo "fuzzing $target for ${seconds}s"
    # New inputs go to the build's corpus; the committed seeds are only read.
    "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" \
        "$work" "tests/fuzz/corpus/$target" 2>"$build/$target.log" \
        || { tail -n 40 "$build/$target.log"; echo "$target found a fault"; exit 1; }
    grep -E '^stat::number_of_executed_units' "$build/$target.log" || true
done
echo "fuzzing found nothing"
