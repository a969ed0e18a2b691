#!/usr/bin/env bash
# Installs the build to a scratch prefix and checks what the desktop makes of it: the desktop
# entry, the MIME type of the code files, and the AppStream metadata with and without a
# screenshot address:
#   install_test.sh <build folder> <scratch folder> <desktop id> <MIME type> <executable name> <version>
set -uo pipefail

build=$1 scratch=$2 id=$3 mime=$4 executable=$5 version=$6
source_dir=$(cd "$(dirname "$0")/.." && pwd)
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# Runs a command; any output at all (warnings and hints included) counts as a failure.
quiet() {
    local report
    report=$("$@" 2>&1)
    local status=$?
    [ -n "$report" ] && echo "$report" >&2
    [ "$status" -eq 0 ] && [ -z "$report" ]
}

rm -rf "$scratch"
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" > "$scratch.log" 2>&1 || { cat "$scratch.log" >&2; exit 1; }
share=$prefix/share

[ -x "$prefix/bin/$executable" ] || fail "bin/$executable is not installed"
# The command line, its manual page and its completion beside the editor.
[ -x "$prefix/bin/pemra-znak" ] || fail "bin/pemra-znak is not installed"
[ -f "$share/man/man1/pemra-znak.1.gz" ] || fail "share/man/man1/pemra-znak.1.gz is not installed"
[ -f "$share/bash-completion/completions/pemra-znak" ] || fail "share/bash-completion/completions/pemra-znak is not installed"

entry=$share/applications/$id.desktop
mime_xml=$share/mime/packages/$id.xml
for file in "$entry" "$mime_xml" "$share/metainfo/$id.metainfo.xml"; do
    [ -f "$file" ] || fail "${file#"$prefix"/} is not installed"
done

# The entry starts the editor with the file a file manager hands it, for the code files' type.
quiet desktop-file-validate "$entry" || fail "the installed desktop entry is not valid"
grep -qx "Exec=$executable %f" "$entry" || fail "the entry does not pass the file: $(grep ^Exec= "$entry")"
grep -qx "MimeType=$mime;" "$entry" || fail "the entry does not name $mime: $(grep ^MimeType= "$entry")"
quiet update-desktop-database "$share/applications" || fail "update-desktop-database reported problems"
grep -qx "$mime=$id.desktop;" "$share/applications/mimeinfo.cache" 2> /dev/null ||
    fail "the desktop database does not open $mime with the editor"

# The MIME type: well-formed, accepted by the shared MIME database, a kind of plain text
# matching *.kod, described in Slovak and in English.
quiet xmllint --noout "$mime_xml" || fail "the MIME type file is not well-formed XML"
# Told where the prefix is, as a desktop session with it would be.
quiet env XDG_DATA_DIRS="$share:/usr/share" update-mime-database "$share/mime" || fail "update-mime-database reported problems"
grep -qx "50:$mime:\*.kod" "$share/mime/globs2" 2> /dev/null || fail "the database has no glob *.kod for $mime"
grep -qx "$mime text/plain" "$share/mime/subclasses" 2> /dev/null || fail "$mime is not a kind of text/plain"
compiled=$share/mime/$mime.xml
grep -q '<comment xml:lang="sk">Kódy znakov' "$compiled" 2> /dev/null || fail "$mime has no Slovak comment"
grep -q '<comment>Glyph table' "$compiled" 2> /dev/null || fail "$mime has no English comment"

# The metadata together with the entry it launches; then again with a screenshot address.
appstreamcli validate-tree --no-net --explain "$prefix" || fail "the installed AppStream metadata is not valid"
grep -q "<screenshots>" "$share/metainfo/$id.metainfo.xml" && echo "(built with a screenshot address)"
with_screenshot=$scratch/with-screenshot/$id.metainfo.xml
cmake -DPEMRA_METAINFO_TEMPLATE="$source_dir/app/desktop/metainfo.xml.in" -DPEMRA_METAINFO_OUTPUT="$with_screenshot" \
      -DPEMRA_SCREENSHOT_URL=https://localhost/screenshot.png -DPEMRA_APP_ID="$id" -DPEMRA_EXECUTABLE="$executable" \
      -DPEMRA_MIME_TYPE="$mime" -DPROJECT_VERSION="$version" -DPEMRA_RELEASE_DATE=2026-12-22 \
      -P "$source_dir/cmake/WriteMetainfo.cmake" || fail "the metadata with a screenshot could not be written"
grep -q "<image type=\"source\">https://localhost/screenshot.png</image>" "$with_screenshot" ||
    fail "the screenshot address is not in the metadata"
appstreamcli validate --no-net --explain "$with_screenshot" || fail "the metadata with a screenshot is not valid"

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "the installed files are what the desktop expects"
