#!/usr/bin/env bash
# The set-up scripts: run-editor.sh installs the editor's packages only, run-tests.sh those and
# the tests' too. Checked on the lists scripts/install-deps.sh works from, without installing.
set -euo pipefail
source_folder=$1

editor=$("$source_folder/scripts/install-deps.sh" --print)
everything=$("$source_folder/scripts/install-deps.sh" --tests --print)
failed=0
fail() {
    echo "$*"
    failed=1
}

for package in qt6-base-dev libfreetype-dev libfontconfig-dev zlib1g-dev cmake g++ pkg-config xfonts-base gputils; do
    grep -qx "$package" <<<"$editor" || fail "the editor's packages lack $package"
done
for package in libgtest-dev libbenchmark-dev clang libclang-rt-14-dev xvfb desktop-file-utils appstream qt6-svg-dev \
               at-spi2-core python3-pyatspi; do
    if grep -qx "$package" <<<"$editor"; then
        fail "the editor's packages hold the test tool $package"
    fi
    grep -qx "$package" <<<"$everything" || fail "the tests' packages lack $package"
done
while read -r package; do
    grep -qx "$package" <<<"$everything" || fail "--tests leaves out the editor's $package"
done <<<"$editor"
# Extra packages named on the command line are added.
grep -qx hello <<<"$("$source_folder/scripts/install-deps.sh" --print hello)" || fail "an extra package is left out"

# Each script asks for its own list.
grep -qx 'scripts/install-deps.sh' "$source_folder/run-editor.sh" || fail "run-editor.sh does not install the editor's packages alone"
grep -qx 'scripts/install-deps.sh --tests' "$source_folder/run-tests.sh" || fail "run-tests.sh does not install the tests' packages"
exit "$failed"
