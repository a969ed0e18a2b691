#!/usr/bin/env bash
# Builds the editor and saves docs/screenshot.png: the window under a virtual X display,
# with a glyph drawn and two glyphs generated into the listings; then docs/overview.png,
# docs/font-view.png, docs/export-dialog.png and docs/font-dialog.png.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh xvfb xauth
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo > build-release.log
cmake --build build/release -j "$(nproc)" --target window_screenshot overview_screenshot font_view_screenshot export_screenshot \
    font_dialog_screenshot
mkdir -p docs
xvfb-run -a -s "-screen 0 1024x768x24" build/release/tests/window_screenshot docs/screenshot.png
echo "wrote docs/screenshot.png"
# The editor with a glyph picked up, beside the overview and its text preview.
xvfb-run -a -s "-screen 0 1400x800x24" build/release/tests/overview_screenshot docs/overview.png
echo "wrote docs/overview.png"
# The overview as a font: three glyphs selected and its menu of font operations.
xvfb-run -a -s "-screen 0 1024x768x24" build/release/tests/font_view_screenshot docs/font-view.png
echo "wrote docs/font-view.png"
# The export dialog over the window, its preview showing the text it writes.
xvfb-run -a -s "-screen 0 1024x768x24" build/release/tests/export_screenshot docs/export-dialog.png
echo "wrote docs/export-dialog.png"
# The font dialog with the X11 5x8 font read and the README's characters typed.
xvfb-run -a -s "-screen 0 1024x768x24" build/release/tests/font_dialog_screenshot docs/font-dialog.png
echo "wrote docs/font-dialog.png"
