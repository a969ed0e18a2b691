#!/usr/bin/env bash
# The editor's command line as a user meets it in a terminal:
#   command_line_test.sh <editor executable> <version> <scratch folder>
set -uo pipefail

editor=$1 version=$2 scratch=$3
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$scratch"
mkdir -p "$scratch"
cd "$scratch" || exit 1

# Runs the editor with the given environment changes and arguments; leaves $status, $out, $err.
run() {
    env "$@" > out.txt 2> err.txt < /dev/null
    status=$?
    out=$(cat out.txt)
    err=$(cat err.txt)
}
lines() { [ -z "$1" ] && echo 0 || printf '%s\n' "$1" | wc -l; }
no_display=(-u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)

# --help and --version need no display.
run "${no_display[@]}" "$editor" --help
[ "$status" -eq 0 ] || fail "--help ended with status $status"
grep -q "^Použitie: pemra_znak_editor \[VOĽBA\] \[SÚBOR\]$" <<< "$out" || fail "--help does not show the usage: $out"
grep -q -- "--version" <<< "$out" || fail "--help does not name --version"
[ -z "$err" ] || fail "--help wrote to the error output: $err"

run "${no_display[@]}" "$editor" --version
[ "$status" -eq 0 ] || fail "--version ended with status $status"
[ "$out" = "Pemra Editor Znakov $version" ] || fail "--version printed: $out"

# Without a graphical session: one clear line and status 1, not Qt's abort (status 134 and a
# core dump), whether no display is set or the one set cannot be reached.
for case in "none" "unreachable"; do
    if [ "$case" = none ]; then
        run "${no_display[@]}" "$editor"
    else
        run -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=:59999 "$editor"
    fi
    [ "$status" -eq 1 ] || fail "no display ($case): status $status"
    [ "$(lines "$err")" -eq 1 ] || fail "no display ($case): not one line but: $err"
    grep -q "grafické prostredie" <<< "$err" || fail "no display ($case): the line does not say why: $err"
    grep -q "xvfb-run" <<< "$err" || fail "no display ($case): the line does not name xvfb-run: $err"
    [ -z "$out" ] || fail "no display ($case): wrote to the output: $out"
done
ls core* > /dev/null 2>&1 && fail "a core dump was left"

# Wrong command lines are told, without opening the window.
run QT_QPA_PLATFORM=offscreen "$editor" --bogus
[ "$status" -eq 2 ] || fail "an unknown option: status $status"
grep -q "neznáma voľba „--bogus“" <<< "$err" || fail "an unknown option is not named: $err"
run QT_QPA_PLATFORM=offscreen "$editor" a.kod b.kod
[ "$status" -eq 2 ] || fail "two files: status $status"
grep -q "b.kod" <<< "$err" || fail "the second file is not named: $err"

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "the command line behaves"
