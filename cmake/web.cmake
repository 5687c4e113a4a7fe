# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The browser edition from the desktop build (BM_WEB_EDITION): bm-glyphs draws the glyph sheet,
# then a build of its own with emscripten's toolchain in build/web (configured with BM_WEB)
# writes the folder build/web/bm-visualizer-web/ and bm-visualizer-web-VERSION.zip, which is
# copied beside the Debian package. Part of every build, so `--target package` writes the zip
# as well.

if(NOT BM_WEB_EDITION)
    return()
endif()
find_program(BM_EMCMAKE emcmake)
if(NOT BM_EMCMAKE)
    message(FATAL_ERROR "BM_WEB_EDITION needs emscripten (Debian package emscripten)")
endif()

set(BM_WEB_DIR ${CMAKE_BINARY_DIR}/web)
set(BM_WEB_SITE ${BM_WEB_DIR}/bm-visualizer-web)
set(BM_WEB_ZIP bm-visualizer-web-${PROJECT_VERSION}.zip)
set(bm_glyph_sheet ${CMAKE_BINARY_DIR}/web-glyphs/glyphs.png)
set(bm_glyph_facts ${CMAKE_BINARY_DIR}/web-glyphs/glyphs.json)

# Debian's emscripten runs its JavaScript tools with the first node on PATH; with a node that
# is not Debian's, they find Debian's acorn only through NODE_PATH.
set(bm_node_path /usr/share/nodejs)
if(DEFINED ENV{NODE_PATH} AND NOT "$ENV{NODE_PATH}" STREQUAL "")
    set(bm_node_path "${bm_node_path}:$ENV{NODE_PATH}")
endif()
# The nested build gets jobs of its own, not the outer make's.
set(bm_em ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS NODE_PATH=${bm_node_path})
include(ProcessorCount)
ProcessorCount(bm_jobs)
if(bm_jobs EQUAL 0)
    set(bm_jobs 1)
endif()

add_custom_command(OUTPUT ${bm_glyph_sheet} ${bm_glyph_facts}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/web-glyphs
    COMMAND bm-glyphs ${bm_glyph_sheet} ${bm_glyph_facts}
    DEPENDS bm-glyphs
    COMMENT "Drawing the browser edition's glyph sheet")
add_custom_command(OUTPUT ${BM_WEB_DIR}/CMakeCache.txt
    COMMAND ${bm_em} ${BM_EMCMAKE} ${CMAKE_COMMAND} -S ${PROJECT_SOURCE_DIR} -B ${BM_WEB_DIR}
            -DBM_WEB=ON -DCMAKE_BUILD_TYPE=Release
            -DBM_GLYPH_SHEET=${bm_glyph_sheet} -DBM_GLYPH_FACTS=${bm_glyph_facts} >/dev/null
    DEPENDS ${bm_glyph_sheet} ${bm_glyph_facts}
    COMMENT "Configuring the browser edition with emscripten")
add_custom_target(bm-web ALL
    COMMAND ${bm_em} ${CMAKE_COMMAND} --build ${BM_WEB_DIR} --parallel ${bm_jobs}
    COMMAND ${CMAKE_COMMAND} -E copy ${BM_WEB_DIR}/${BM_WEB_ZIP} ${CMAKE_BINARY_DIR}/${BM_WEB_ZIP}
    DEPENDS ${BM_WEB_DIR}/CMakeCache.txt
    COMMENT "Building the browser edition")
