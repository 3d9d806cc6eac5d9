# A Debian package of the install tree: cpack -G DEB (./scripts/package).
set(CPACK_PACKAGE_NAME brindlex)
set(CPACK_PACKAGE_VERSION ${BRINDLEX_VERSION_TEXT})
set(CPACK_PACKAGE_VENDOR "The Brindlex developers")
set(CPACK_PACKAGE_CONTACT "The Brindlex developers <brindlex@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "MP3 renaming from ID3 tags and batch ID3v1 tag editing")
set(CPACK_PACKAGE_DESCRIPTION
    "Brindlex lists the MP3 files of a folder and proposes for each a name built from its ID3 tags;\n"
    "it renames them, writes ID3v1 fields to many files at once, edits one file's tag, shows the\n"
    "MPEG stream's properties and copies or removes ID3v2 tags. brindlex-cli does the same from scripts.")
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps finds the libraries the binaries link; the Qt plug-ins (the display's, and the
# one that draws the SVG icon) are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(BRINDLEX_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
  # Qt's own catalogues: the standard buttons of a Polish window read in Polish.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
endif()
set(CPACK_STRIP_FILES ON)
include(CPack)
