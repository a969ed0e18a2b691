# `cpack -G DEB` in the build folder makes a Debian package of what `cmake --install` installs.
# Its run-time dependencies come from the executable itself, through dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pemra-editor-znakov)
set(CPACK_PACKAGE_VENDOR Pemra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The maintainer is whoever builds the package; without one the package names the project.
set(PEMRA_PACKAGE_CONTACT "" CACHE STRING "The package's maintainer, \"Name <address>\" (the project's name when empty)")
if(PEMRA_PACKAGE_CONTACT)
    set(CPACK_PACKAGE_CONTACT "${PEMRA_PACKAGE_CONTACT}")
else()
    set(CPACK_PACKAGE_CONTACT "Pemra Editor Znakov")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "designer of 5 x 8 dot-matrix glyphs for PIC assembler")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"With Pemra Editor Znakov one designs the characters of a 5 x 8 dot-matrix font
and turns each one into assembler source for a PIC microcontroller: a RETLW
table with one byte per column, and an EQU offset symbol per glyph. The
listings are saved as a pair of Windows-1250 text files, ready to be included
in firmware sources.
.
The command pemra-znak does the same without a window, for make and CI: it
imports glyphs from BDF and PCF fonts, counts and checks a pair, assembles it
with gpasm and shows its glyphs in a terminal.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries: Qt's own Slovak texts, which the editor loads at start.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-translations-l10n)
# The window's font; without it Qt falls back to whichever sans-serif font is installed.
# xfonts-base holds the misc-fixed 5x8 font the "Písmo…" dialog starts from; any other
# bitmap font file can be chosen instead. gpasm (gputils), for "Skontroluj v assembleri";
# without it the command is disabled and says so.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, xfonts-base, gputils")
# pemra-znak's completion file is read by bash-completion.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS bash-completion)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
