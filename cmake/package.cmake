# cpack -G DEB: a Debian package of what the install rules install, with the
# libraries' packages found by dpkg-shlibdeps.

set(CPACK_PACKAGE_NAME howa)
set(CPACK_PACKAGE_VENDOR "ホワリン")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn files into blank text and restore them")
set(CPACK_PACKAGE_DESCRIPTION
    "ホワリン (howa) turns any file into blank text: a text file of nothing but\n\
half-width spaces, tabs and ideographic spaces (code page 932), which looks\n\
empty in any editor. It restores such files byte-exact, with their name and\n\
extension. Before converting it can pack the file into a CAB, LZH or gzip\n\
archive, and it extracts LZH, CAB, TAR/gzip, ZIP and RAR archives.\n\
.\n\
The package holds the Qt window howa and the command howa-cli.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CONTACT "${HOWA_CONTACT}")
# A Debian package always installs under /usr, whatever the build's prefix.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${HOWA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see it: Qt's own Japanese texts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic | fonts-noto-cjk")
set(CPACK_STRIP_FILES ON)
# CPack would call ldconfig for the private libraries; cmake/deb_drop_ldconfig.cmake
# takes those scripts out again.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_drop_ldconfig.cmake)
set(CPACK_GENERATOR DEB)
include(CPack)
