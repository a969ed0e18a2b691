#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo > build-release.log
cmake --build build/release -j "$(nproc)" --target pemra_znak_editor
exec build/release/app/pemra_znak_editor "$@"
