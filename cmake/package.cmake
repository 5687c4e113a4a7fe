# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cmake --build build --target package` writes
# build/bm-visualizer_VERSION_ARCH.deb from the install rules, with the prefix /usr.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The bm-visualizer developers")
set(CPACK_PACKAGE_CONTACT "${BM_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${BM_SUMMARY}")
set(CPACK_PACKAGE_DESCRIPTION [[
bm-visualizer shows, one comparison at a time, how the Boyer-Moore string
search with the bad-character rule finds a short search line inside a
longer input line. Both lines are drawn as rows of character cells; each
press of Step compares one pair of characters and marks it with arrows, and
after a mismatch the search line moves right by the bad-character rule, so
students see why the search skips most of the input. The lines may be in
Latin or Cyrillic letters, and a random phrase is offered for each search.

The package also holds bm-trace, a command-line tool that prints the same
search step by step as a table, a call log or CSV, for worksheets.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Directories 0755 whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BM_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${BM_HOMEPAGE}")
# dpkg-shlibdeps finds the libraries; the xcb platform plug-in is not in libqt6gui6, and the
# program draws its text in Liberation fonts. Without XWayland it needs the Wayland plug-in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
