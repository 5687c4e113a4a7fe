# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installation: the two programs, the files the visualiser reads from its working directory,
# its icons, the manual pages, the copyright file and changelog, the AppStream metainfo, and
# a desktop entry that starts the visualiser in the folder that holds its files.
# The man pages, copyright file, changelog and metainfo are written by cmake/metadata.cmake.

install(TARGETS bm-visualizer bm-trace RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (`cmake --install --strip`, and the package) also drops the sections
# that name the compiler, as Debian's dh_strip does.
install(CODE "
    set(bm_strip [[${CMAKE_STRIP}]])
    set(bm_programs [[$<TARGET_FILE_NAME:bm-visualizer>;$<TARGET_FILE_NAME:bm-trace>]])
    set(bm_programs_dir [[${CMAKE_INSTALL_BINDIR}]])
")
install(CODE [[
    if(CMAKE_INSTALL_DO_STRIP)
        if(NOT IS_ABSOLUTE "${bm_programs_dir}")
            set(bm_programs_dir "${CMAKE_INSTALL_PREFIX}/${bm_programs_dir}")
        endif()
        foreach(program IN LISTS bm_programs)
            execute_process(COMMAND "${bm_strip}" --remove-section=.comment --remove-section=.note
                                    "$ENV{DESTDIR}${bm_programs_dir}/${program}"
                            COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()
]])
install(FILES data/arr.bmp data/phrases.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/bm-visualizer)
foreach(size 16 22 24 32 48 64 128 256)
    set(icon data/icons/hicolor/${size}x${size}/apps/bm-visualizer.png)
    if(size EQUAL 32)
        set(icon data/bm-visualizer.png) # the map the others are drawn from
    endif()
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES data/icons/hicolor/scalable/apps/bm-visualizer.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(page IN LISTS BM_MAN_PAGES)
    install(FILES ${BM_COMPRESSED_DIR}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/generated/copyright ${BM_COMPRESSED_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_BINARY_DIR}/generated/${BM_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The desktop entry's Path= and Exec= name installed folders, and `cmake --install --prefix`
# picks the prefix only now, so the entry is written at install time. DESTDIR moves where the
# file goes, not what it says.
install(CODE "
    set(bm_desktop_template [[${PROJECT_SOURCE_DIR}/packaging/${BM_APP_ID}.desktop.in]])
    set(bm_desktop_staged [[${CMAKE_CURRENT_BINARY_DIR}/${BM_APP_ID}.desktop]])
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
