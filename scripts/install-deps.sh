#!/usr/bin/env bash
# Installs the Debian packages that are missing, as root or else through sudo: those the editor
# needs to build and run, and with --tests also those of its tests, benchmarks and fuzzers.
# Further arguments name more packages. --print lists the packages instead of installing them.
# Safe to run again: with everything installed it changes nothing.
set -euo pipefail

# To build and run the editor: the compiler and CMake, Qt and its Slovak texts, the fonts of the
# window, FreeType, Fontconfig and zlib, the misc-fixed fonts of "Písmo…", and gpasm for the
# assembler check; CLI11 and nlohmann-json for the command line pemra-znak.
editor_packages=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-translations-l10n fonts-dejavu-core fonts-liberation2
    libfreetype-dev libfontconfig-dev zlib1g-dev xfonts-base
    gputils
    libcli11-dev nlohmann-json3-dev
)
# Beyond those, for the tests: GoogleTest and Google Benchmark (with xcb for the benchmarks'
# window probe), clang for the fuzzers, the desktop-file, MIME and AppStream validators,
# dpkg-shlibdeps for the package, Qt SVG to render the scalable icon, and an X server for the
# tests that need real windows (with xdotool for the real pointer of a drag); the targets' own
# toolchains that prove each export dialect (gpsim, avr-gcc, SDCC, bdftopcf, FontForge); groff,
# man and bash-completion for the command line's manual page and completion; the accessibility
# bus (with a D-Bus session of the test's own and Python's bindings) for the test of what a
# screen reader hears.
test_packages=(
    libgtest-dev libbenchmark-dev libxcb1-dev
    clang libclang-rt-14-dev
    desktop-file-utils appstream dpkg-dev libxml2-utils shared-mime-info
    qt6-svg-dev xvfb xauth xdotool
    gpsim gcc-avr binutils-avr avr-libc sdcc sdcc-libraries xfonts-utils fontforge-nox
    groff-base man-db bash-completion
    at-spi2-core dbus-daemon python3-pyatspi
)

packages=("${editor_packages[@]}")
print=false
for argument in "$@"; do
    case "$argument" in
    --tests) packages+=("${test_packages[@]}") ;;
    --print) print=true ;;
    *) packages+=("$argument") ;;
    esac
done
if "$print"; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ "${#missing[@]}" -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    sudo=()
else
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
