# Writes the AppStream metadata from its template. The screenshot is named only when the
# address it is published at is known (PEMRA_SCREENSHOT_URL); without it the metadata is valid
# and simply shows no picture. Included by the build, and run as a script by the test that
# validates the metadata with an address:
#   cmake -DPEMRA_METAINFO_TEMPLATE=... -DPEMRA_METAINFO_OUTPUT=... -DPEMRA_SCREENSHOT_URL=... (and the
#         other names of the template) -P WriteMetainfo.cmake
if(PEMRA_SCREENSHOT_URL)
    set(PEMRA_SCREENSHOTS_XML
"  <screenshots>
    <screenshot type=\"default\">
      <caption>Editor s nakresleným písmenom A a dvoma vygenerovanými znakmi</caption>
      <image type=\"source\">${PEMRA_SCREENSHOT_URL}</image>
    </screenshot>
  </screenshots>
")
else()
    set(PEMRA_SCREENSHOTS_XML "")
endif()
configure_file(${PEMRA_METAINFO_TEMPLATE} ${PEMRA_METAINFO_OUTPUT} @ONLY)
