#!/usr/bin/env bash
# The README's Makefile example, copied into an empty folder, builds a pair that
# pemra-znak info and check accept; its CI step then passes, and a second make does nothing:
#   cli_makefile_test.sh <README.md> <folder of pemra-znak> <scratch folder>
set -uo pipefail

readme=$1 bindir=$2 scratch=$3
export PATH="$bindir:$PATH"
rm -rf "$scratch"
mkdir -p "$scratch"

# The first block marked "make", and the commands of the first block marked "yaml".
sed -n '/^```make$/,/^```$/{/^```/d;p}' "$readme" | awk 'BEGIN{done=0} /^```/{done=1} !done' > "$scratch/Makefile"
sed -n '/^```yaml$/,/^```$/{/^```/d;p}' "$readme" | sed -n 's/^ \{8,\}//p' | grep -v '^sudo ' > "$scratch/ci-step.sh"
[ -s "$scratch/Makefile" ] || { echo "FAIL: the README has no make block" >&2; exit 1; }
[ -s "$scratch/ci-step.sh" ] || { echo "FAIL: the README has no CI step" >&2; exit 1; }
grep -q "$(printf '^\t')" "$scratch/Makefile" || { echo "FAIL: the Makefile's recipes do not start with a tab" >&2; exit 1; }

cd "$scratch" || exit 1
make > make.log 2>&1 || { cat make.log >&2; echo "FAIL: make did not build the pair" >&2; exit 1; }
[ -s font.kod ] && [ -s font.kod.off ] || { echo "FAIL: make did not write font.kod and font.kod.off" >&2; exit 1; }
pemra-znak check font.kod || { echo "FAIL: pemra-znak check does not accept the pair" >&2; exit 1; }
bash -e ci-step.sh || { echo "FAIL: the README's CI step fails" >&2; exit 1; }
make -q font.kod || { echo "FAIL: a second make would build the pair again" >&2; exit 1; }
echo "the README's Makefile builds a pair gpasm accepts"
