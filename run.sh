#!/usr/bin/env bash
# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Set-up, build, and start the program with data/ as its working directory.
#   ./run.sh            the desktop program
#   ./run.sh --web      the browser edition, built and served on http://127.0.0.1:PORT/ (PORT
#                       from BM_WEB_PORT, else 8000, else a free one); Ctrl+C stops the server
set -eu
web=no
if [ "${1:-}" = "--web" ]; then
    web=yes
    # The browser edition's compiler.
    BM_PACKAGES_EXTRA="emscripten"
elif [ $# -gt 0 ]; then
    echo "usage: ./run.sh [--web]" >&2
    exit 2
fi
. "$(dirname "$0")/scripts/setup.sh"
bm_install_packages

if [ "$web" = yes ]; then
    bm_build build -DBM_TESTS=OFF -DBM_BENCH=OFF -DBM_WEB_EDITION=ON -- bm-web
    site="$bm_root/build/web/bm-visualizer-web"
    port=$(/usr/bin/python3 - "${BM_WEB_PORT:-8000}" <<'PY'
import socket, sys
wanted = int(sys.argv[1])
for port in (wanted, 0):
    with socket.socket() as s:
        try:
            s.bind(("127.0.0.1", port))
        except OSError:
            continue
        print(s.getsockname()[1])
        break
PY
)
    echo "The browser edition: http://127.0.0.1:$port/ (the folder $site; Ctrl+C stops it)"
    exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
fi

bm_build build -DBM_TESTS=OFF -DBM_BENCH=OFF -DBM_WEB_EDITION=OFF
cd "$bm_root/data"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display to show the window on; run it under a virtual X server:" \
         "apt-get install -y xvfb && (cd data && xvfb-run -a ../build/bin/bm-visualizer)" >&2
    exit 1
fi
exec "$bm_root/build/bin/bm-visualizer"
