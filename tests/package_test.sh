#!/usr/bin/env bash
# Builds the Debian package with CPack and checks what it holds and what it declares:
#   package_test.sh <build folder> <scratch folder> <desktop id> <executable name>
set -euo pipefail

build=$1 scratch=$2 id=$3 executable=$4
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

rm -rf "$scratch"
mkdir -p "$scratch"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" > "$scratch/cpack.log" 2>&1 || {
    cat "$scratch/cpack.log" >&2
    exit 1
}
shopt -s nullglob
packages=("$scratch"/*.deb)
[ "${#packages[@]}" -eq 1 ] || { echo "FAIL: expected one package, found ${#packages[@]}" >&2; exit 1; }
package=${packages[0]}
echo "package: $package"

root=$scratch/root
dpkg-deb -x "$package" "$root"
listing=$(dpkg-deb -c "$package" | awk '{print $6}' | sed 's|^\./|/|')

expect_file() {
    grep -qx "$1" <<< "$listing" || fail "the package does not hold $1"
}

# The executable, and that it is one.
expect_file "/usr/bin/$executable"
[ -x "$root/usr/bin/$executable" ] || fail "/usr/bin/$executable is not executable"
head -c 4 "$root/usr/bin/$executable" | grep -q $'^\x7fELF' || fail "/usr/bin/$executable is not an ELF program"

# The desktop entry names that executable and the package's icon.
entry=/usr/share/applications/$id.desktop
expect_file "$entry"
if [ -f "$root$entry" ]; then
    grep -qx "Exec=$executable %f" "$root$entry" || fail "$entry does not start $executable"
    grep -qx "Icon=$id" "$root$entry" || fail "$entry does not name the icon $id"
    desktop-file-validate "$root$entry" || fail "$entry is not a valid desktop entry"
fi

# Every icon size, each a PNG of that size, and the scalable version.
png_size() {
    # Width and height are the big-endian words at bytes 16 and 20 of a PNG's header.
    od -An -tu1 -j16 -N8 "$1" | awk '{printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}'
}
for size in 16 32 48 256; do
    icon=/usr/share/icons/hicolor/${size}x${size}/apps/$id.png
    expect_file "$icon"
    if [ -f "$root$icon" ]; then
        head -c 8 "$root$icon" | cmp -s - <(printf '\x89PNG\r\n\x1a\n') || fail "$icon is not a PNG"
        [ "$(png_size "$root$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$root$icon"), not ${size}x${size}"
    fi
done
svg=/usr/share/icons/hicolor/scalable/apps/$id.svg
expect_file "$svg"
if [ -f "$root$svg" ] && ! grep -q '<svg ' "$root$svg"; then
    fail "$svg is not an SVG document"
fi

# The type of the code files, for file managers to open them with the editor.
expect_file "/usr/share/mime/packages/$id.xml"

# The metadata, valid together with the desktop entry it launches.
expect_file "/usr/share/metainfo/$id.metainfo.xml"
appstreamcli validate-tree --no-net --explain "$root" || fail "the package's AppStream metadata is not valid"

# Every Qt library the executable links is declared, by the package that ships it here.
depends=$(dpkg-deb -f "$package" Depends)
echo "Depends: $depends"
# Qt's Slovak texts, which the editor loads at start.
grep -Eq "(^|, )qt6-translations-l10n( \(|,|$)" <<< "$depends" || fail "the package does not depend on qt6-translations-l10n"
maintainer=$(dpkg-deb -f "$package" Maintainer)
[ -n "$maintainer" ] || fail "the package names no maintainer"
qt_libraries=$(readelf -d "$root/usr/bin/$executable" | sed -n 's/.*Shared library: \[\(libQt6[^]]*\)\].*/\1/p')
for library in Core Gui Widgets; do
    grep -qx "libQt6$library.so.6" <<< "$qt_libraries" || fail "the executable does not link libQt6$library.so.6"
done
for library in $qt_libraries; do
    owner=$(dpkg -S "*/$library" 2>/dev/null | head -n 1 | cut -d: -f1)
    if [ -z "$owner" ]; then
        fail "no installed package ships $library"
    elif ! grep -Eq "(^|, )$owner( \(|,|$)" <<< "$depends"; then
        fail "$library comes from $owner, which the package does not depend on"
    fi
done

# The bitmap font the font dialog starts from is recommended, not required.
recommends=$(dpkg-deb -f "$package" Recommends)
grep -Eq "(^|, )xfonts-base(,|$)" <<< "$recommends" || fail "the package does not recommend xfonts-base"
grep -q "xfonts-base" <<< "$depends" && fail "the package requires xfonts-base, which it only recommends"
# gpasm, which the check in the assembler runs, is recommended too.
grep -Eq "(^|, )gputils(,|$)" <<< "$recommends" || fail "the package does not recommend gputils"

# The command line beside the editor: a program that runs without Qt, its manual page (packed,
# rendering without a warning) and its bash completion.
cli=/usr/bin/pemra-znak
expect_file "$cli"
if [ -x "$root$cli" ]; then
    [ "$("$root$cli" --version)" = "pemra-znak $(dpkg-deb -f "$package" Version | cut -d- -f1)" ] ||
        fail "$cli --version says: $("$root$cli" --version 2>&1)"
    readelf -d "$root$cli" | grep -q "Shared library: \[libQt" && fail "$cli links Qt"
else
    fail "$cli is not executable"
fi
page=/usr/share/man/man1/pemra-znak.1.gz
expect_file "$page"
if [ -f "$root$page" ]; then
    gzip -t "$root$page" || fail "$page is not packed with gzip"
    warnings=$(zcat "$root$page" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z 2>&1)
    [ -z "$warnings" ] || fail "$page renders with warnings: $warnings"
    LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root$page" 2> /dev/null | grep -q "^EXIT STATUS" || fail "man cannot show $page"
fi
completion=/usr/share/bash-completion/completions/pemra-znak
expect_file "$completion"
if [ -f "$root$completion" ]; then
    bash -c "source /usr/share/bash-completion/bash_completion && source '$root$completion' && complete -p pemra-znak" \
        > /dev/null || fail "$completion does not load in bash"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "the package holds and declares everything"
