# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Who the project is and the files written from that and from CHANGELOG.md: the manual pages
# with the version and date of the release, compressed as Debian ships them; the Debian
# changelog; and the AppStream metainfo. All land in the build tree's generated/ and man/.

set(BM_HOMEPAGE "https://bm-visualizer.org/")
set(BM_MAINTAINER "The bm-visualizer developers <developers@bm-visualizer.org>")
# The reverse-DNS id of the desktop entry and of the metainfo (hyphen written '_').
set(BM_APP_ID "org.bm_visualizer.visualizer")
set(BM_SUMMARY "Boyer-Moore string search visualizer for teaching")

include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)

find_program(BM_GZIP gzip REQUIRED)

# gzip -9n: the best compression and no name or time stamp, so equal input gives equal bytes.
# bm_gzip(SOURCE) writes compressed/NAME.gz for SOURCE's file NAME.
set(BM_COMPRESSED_DIR ${CMAKE_BINARY_DIR}/compressed)
function(bm_gzip source)
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${BM_COMPRESSED_DIR}/${name}.gz
                       COMMAND ${CMAKE_COMMAND} -E copy ${source} ${BM_COMPRESSED_DIR}/${name}
                       COMMAND ${BM_GZIP} -9nf ${BM_COMPRESSED_DIR}/${name}
                       DEPENDS ${source}
                       COMMENT "Compressing ${name}"
                       VERBATIM)
    set_property(GLOBAL APPEND PROPERTY bm_compressed ${BM_COMPRESSED_DIR}/${name}.gz)
endfunction()

set(BM_MAN_PAGES bm-visualizer.1 bm-trace.1)
foreach(page IN LISTS BM_MAN_PAGES)
    configure_file(${PROJECT_SOURCE_DIR}/man/${page} ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
    bm_gzip(${CMAKE_BINARY_DIR}/man/${page})
endforeach()
bm_gzip(${CMAKE_BINARY_DIR}/generated/changelog)
get_property(bm_compressed GLOBAL PROPERTY bm_compressed)
add_custom_target(bm-docs ALL DEPENDS ${bm_compressed})

# The screenshot's size, from its PNG header, for the metainfo.
file(READ ${PROJECT_SOURCE_DIR}/docs/screenshot.png bm_png_size OFFSET 16 LIMIT 8 HEX)
string(SUBSTRING ${bm_png_size} 0 8 bm_png_width)
string(SUBSTRING ${bm_png_size} 8 8 bm_png_height)
math(EXPR BM_SCREENSHOT_WIDTH "0x${bm_png_width}")
math(EXPR BM_SCREENSHOT_HEIGHT "0x${bm_png_height}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/${BM_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/generated/${BM_APP_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/generated/copyright
               @ONLY)
