#!/usr/bin/env bash
# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Set-up, build, and start the program with data/ as its working directory.
set -eu
. "$(dirname "$0")/scripts/setup.sh"
bm_install_packages
bm_build build -DBM_TESTS=OFF -DBM_BENCH=OFF
cd "$bm_root/data"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display to show the window on; run it under a virtual X server:" \
         "apt-get install -y xvfb && (cd data && xvfb-run -a ../build/bin/bm-visualizer)" >&2
    exit 1
fi
exec "$bm_root/build/bin/bm-visualizer"
