#!/usr/bin/env bash
# pemra-znak's manual page renders without a warning, and its completion loads in bash and
# completes its commands and options:
#   cli_manual_test.sh <pemra-znak.1> <completion file> <pemra-znak>
set -uo pipefail

page=$1 completion=$2 program=$3
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1)
[ -z "$warnings" ] || fail "groff warns: $warnings"
shown=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null)
[ -z "$shown" ] || fail "man warns: $shown"
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2> /dev/null)
for section in NAME SYNOPSIS DESCRIPTION COMMANDS "EXIT STATUS" EXAMPLES; do
    grep -qx "$section" <<< "$text" || fail "the page has no section $section"
done
# Every command and option the program offers is in the page.
for command in import info show check export read formats; do
    grep -q "^       $command" <<< "$text" || fail "the page does not describe $command"
    for option in $("$program" "$command" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
        [ "$option" = --help ] && continue
        grep -q -- "$option" <<< "$text" || fail "the page does not name $command $option"
    done
done

# The completion, loaded as bash-completion loads it.
completes() {
    # completes "<words>" <cursor word index> -> the candidates, one a line
    bash -c '
        source /usr/share/bash-completion/bash_completion || exit 1
        source "$1" || exit 1
        read -ra COMP_WORDS <<< "$2"
        [ "${3}" -ge "${#COMP_WORDS[@]}" ] && COMP_WORDS+=("")
        COMP_CWORD=$3
        COMP_LINE="$2"
        COMP_POINT=${#COMP_LINE}
        spec=$(complete -p pemra-znak) || exit 1
        _pemra_znak pemra-znak "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
        printf "%s\n" "${COMPREPLY[@]}"
    ' _ "$completion" "$1" "$2"
}
[ "$(completes "pemra-znak i" 1 | sort | tr '\n' ' ')" = "import info " ] ||
    fail "pemra-znak i<Tab> gives: $(completes "pemra-znak i" 1 | tr '\n' ' ')"
[ "$(completes "pemra-znak import font.pcf --a" 3 | sort | tr '\n' ' ')" = "--all --append " ] ||
    fail "import --a<Tab> gives: $(completes "pemra-znak import font.pcf --a" 3 | tr '\n' ' ')"
[ "$(completes "pemra-znak export x.kod --order row-m" 4)" = "row-msb-left" ] ||
    fail "--order row-m<Tab> gives: $(completes "pemra-znak export x.kod --order row-m" 4 | tr '\n' ' ')"

[ "$(completes "pemra-znak read x.h --f" 3 | sort | tr '\n' ' ')" = "--first-char --force --format " ] ||
    fail "read --f<Tab> gives: $(completes "pemra-znak read x.h --f" 3 | tr '\n' ' ')"

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "the manual page renders and the completion completes"
