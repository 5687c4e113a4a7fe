# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's hardening flags, as dpkg-buildflags gives them (with every hardening feature on:
# bind-now as well), for the builds that make what gets installed. The sanitizer and fuzz
# builds and Debug builds keep their own flags: _FORTIFY_SOURCE needs optimisation. -g is
# left out, since the package ships stripped programs.

# On by default where dpkg-buildflags is at hand (package dpkg-dev, which ./test.sh installs).
find_program(BM_DPKG_BUILDFLAGS dpkg-buildflags)
set(bm_optimised OFF)
if(BM_DPKG_BUILDFLAGS AND NOT BM_SANITIZE AND NOT BM_FUZZ AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    set(bm_optimised ON)
endif()
option(BM_DEB_BUILDFLAGS "Compile and link with the flags of dpkg-buildflags" ${bm_optimised})

if(BM_DEB_BUILDFLAGS)
    if(NOT BM_DPKG_BUILDFLAGS)
        message(FATAL_ERROR "BM_DEB_BUILDFLAGS needs dpkg-buildflags (package dpkg-dev)")
    endif()
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        # Run in the source folder: the -ffile-prefix-map it adds maps that folder to ".".
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                    ${BM_DPKG_BUILDFLAGS} --get ${kind}
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE bm_flags OUTPUT_STRIP_TRAILING_WHITESPACE
            COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(bm_flags UNIX_COMMAND "${bm_flags}")
        list(REMOVE_ITEM bm_flags -g)
        if(kind STREQUAL "LDFLAGS")
            add_link_options(${bm_flags})
        else()
            add_compile_options(${bm_flags})
        endif()
        message(STATUS "dpkg-buildflags ${kind}: ${bm_flags}")
    endforeach()
endif()
