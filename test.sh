#!/usr/bin/env bash
# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Set-up, build, and every test: the normal build with its licence, manual page and package
# checks, then the same tests under AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer, then a short run of each fuzz target.
set -eu
# Beyond what the program needs: for the end-to-end tests a private X server, a mouse and
# keyboard to drive it, screenshots, xprop, Python 3 and the desktop entry validator; for the
# package and its checks dpkg-dev (dpkg-buildflags, dpkg-shlibdeps), file (CPack's ELF test),
# lintian, appstream, man-db, mandoc and reuse; for the Wayland and screen-reader tests weston
# with XWayland, Qt's Wayland plug-in, a D-Bus session bus with dbus-send, and the
# accessibility bus with its Python bindings and pyatspi; Orca with speech-dispatcher, whose
# speech the screen-reader tests read back, and dbus-x11, whose dbus-launch the no-bus test
# makes sure is never started; for the desktops' own compositors gnome-shell (with mutter) and
# kwin_wayland with Breeze, whose title bars kwin draws only with it; for the fuzz build clang
# with its sanitizer and libFuzzer run-times, and llvm-symbolizer; LaTeX with booktabs and
# Cyrillic fonts, to compile bm-trace's tables and handouts, and poppler's pdftoppm and
# pdftotext, to look at a handout's pages; and for the browser edition emscripten, with
# Chromium, its driver and Selenium to test the page in a real browser.
BM_PACKAGES_EXTRA="xvfb xauth xdotool imagemagick x11-utils python3 desktop-file-utils
                   dpkg-dev file lintian appstream man-db mandoc reuse
                   weston xwayland qt6-wayland dbus-daemon dbus-bin at-spi2-core python3-gi
                   gir1.2-atspi-2.0 python3-pyatspi orca speech-dispatcher dbus-x11
                   gnome-shell kwin-wayland kwin-style-breeze
                   clang libclang-rt-dev llvm
                   texlive-latex-base texlive-latex-recommended texlive-lang-cyrillic
                   poppler-utils emscripten chromium chromium-driver python3-selenium"
. "$(dirname "$0")/scripts/setup.sh"
bm_install_packages

# The normal build also writes the browser edition and its zip (build/web), which the "web"
# tests open in headless Chromium.
bm_build build -DBM_TESTS=ON -DBM_BENCH=ON -DBM_SESSION_TESTS=ON -DBM_WEB_EDITION=ON
# A test that fails is run once more before it counts as failed: the real compositors, X
# servers and browsers the end-to-end tests start now and then lose a race of their own
# (weston's native Wayland test, about one run in three), while a fault of the program's fails
# both times.
bm_ctest="ctest --output-on-failure --parallel $(nproc) --repeat until-pass:2"
(cd "$bm_root/build" && $bm_ctest)

# Licence headers and data files (REUSE), the manual pages as the build wrote them, and the
# Debian package: built, checked, installed, started from its menu entry and removed.
reuse --root "$bm_root" lint
for page in "$bm_root"/build/man/*.1; do
    if ! report=$(mandoc -T lint "$page" 2>&1) || [ -n "$report" ]; then
        echo "mandoc -T lint $page:" >&2
        echo "$report" >&2
        exit 1
    fi
done
python3 "$bm_root/tests/e2e/package_check.py" --build "$bm_root/build" --source "$bm_root"

# Leak detection is on. scripts/lsan.supp suppresses only leaks that third-party libraries
# make inside themselves (so far one: libdbus's buffer, under Xvfb); a leak in the project's
# code still fails a test. Orca and the desktops' compositors are left to the normal build:
# they drive the same program code that the accessibility and Wayland tests run here, at a
# few minutes each.
bm_build build-asan -DBM_TESTS=ON -DBM_SESSION_TESTS=ON -DCMAKE_BUILD_TYPE=Debug -DBM_SANITIZE=ON
(cd "$bm_root/build-asan" &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    LSAN_OPTIONS=suppressions="$bm_root/scripts/lsan.supp":print_suppressions=0 \
    UBSAN_OPTIONS=print_stacktrace=1 \
    $bm_ctest -E '^(orca_|e2e_desktop_)')

# The fuzz targets with libFuzzer, built with clang (only they and the libraries they link),
# ten seconds each on a copy of their seeds; fuzz/run.sh build-fuzz SECONDS runs them longer.
bm_build build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DBM_FUZZ=ON -DBM_TESTS=OFF \
    -DCMAKE_BUILD_TYPE=Debug -- bm-fuzzers
"$bm_root/fuzz/run.sh" "$bm_root/build-fuzz" 10
echo "All tests passed."
