# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installation: the two programs, the files the visualiser reads from its working directory,
# its icon, the trace tool's manual page, and a desktop entry that starts the visualiser in
# the folder that holds its files.
include(GNUInstallDirs)

install(TARGETS bm-visualizer bm-trace RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/arr.bmp data/phrases.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/bm-visualizer)
install(FILES data/bm-visualizer.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/32x32/apps)
install(FILES man/bm-trace.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 OPTIONAL)

# The desktop entry's Path= and Exec= name installed folders, and `cmake --install --prefix`
# picks the prefix only now, so the entry is written at install time. DESTDIR moves where the
# file goes, not what it says.
install(CODE "
    set(bm_desktop_template [[${PROJECT_SOURCE_DIR}/packaging/org.bm_visualizer.visualizer.desktop.in]])
    set(bm_desktop_staged [[${CMAKE_CURRENT_BINARY_DIR}/bm-visualizer.desktop]])
    set(bm_bindir [[${CMAKE_INSTALL_BINDIR}]])
    set(bm_datadir [[${CMAKE_INSTALL_DATADIR}]])
")
install(CODE [[
    foreach(dir bm_bindir bm_datadir)
        if(NOT IS_ABSOLUTE "${${dir}}")
            set(${dir} "${CMAKE_INSTALL_PREFIX}/${${dir}}")
        endif()
        get_filename_component(${dir} "${${dir}}" ABSOLUTE)
    endforeach()

    # Values of a desktop entry: '\' is written '\\'. Exec= is a command line as well: '%'
    # is written '%%', and a path with a space or another reserved character is quoted.
    set(BM_DESKTOP_EXEC "${bm_bindir}/bm-visualizer")
    string(REPLACE "%" "%%" BM_DESKTOP_EXEC "${BM_DESKTOP_EXEC}")
    if(BM_DESKTOP_EXEC MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
        string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" BM_DESKTOP_EXEC "${BM_DESKTOP_EXEC}")
        set(BM_DESKTOP_EXEC "\"${BM_DESKTOP_EXEC}\"")
    endif()
    string(REPLACE "\\" "\\\\" BM_DESKTOP_EXEC "${BM_DESKTOP_EXEC}")
    string(REPLACE "\\" "\\\\" BM_DESKTOP_PATH "${bm_datadir}/bm-visualizer")

    configure_file("${bm_desktop_template}" "${bm_desktop_staged}" @ONLY)
    file(INSTALL DESTINATION "${bm_datadir}/applications" TYPE FILE FILES "${bm_desktop_staged}")
]])
