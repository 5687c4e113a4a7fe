# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared set-up of run.sh and test.sh: installs the Debian packages the build needs, then
# configures and builds. Sourced, not run; the caller sets BM_PACKAGES_EXTRA for its own needs.

# Building and running the program.
bm_packages="g++ make cmake qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libxcb1-dev
             fonts-liberation2 fontconfig ${BM_PACKAGES_EXTRA:-}"

bm_missing_packages() {
    local p missing=""
    for p in $bm_packages; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $p"
        fi
    done
    echo "$missing"
}

bm_install_packages() {
    local missing
    missing=$(bm_missing_packages)
    if [ -n "$missing" ]; then
        bm_apt_install "$missing"
    fi
    # A cold font cache costs the first start over half a second. On a warm cache this takes a
    # few milliseconds, so it runs every time: fonts may have come by other ways than ours.
    fc-cache >/dev/null 2>&1 || true
}

bm_apt_install() {
    local missing=$1
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages. Install them with:" >&2
        echo "  sudo apt-get install -y --no-install-recommends$missing" >&2
        exit 1
    fi
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || { echo "apt-get update failed" >&2; exit 1; }
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing >/dev/null ||
        { echo "apt-get install failed:$missing" >&2; exit 1; }
}

# bm_build DIR [cmake options...] [-- TARGET...]: configure (once) and build into DIR; every
# target, or only the targets after "--".
bm_build() {
    local dir=$1
    shift
    local options=() targets=()
    while [ $# -gt 0 ]; do
        if [ "$1" = "--" ]; then
            shift
            targets=(--target "$@")
            break
        fi
        options+=("$1")
        shift
    done
    cmake -S "$bm_root" -B "$bm_root/$dir" "${options[@]}" >/dev/null || { echo "cmake configure failed" >&2; exit 1; }
    cmake --build "$bm_root/$dir" --parallel "$(nproc)" "${targets[@]}" || { echo "build failed" >&2; exit 1; }
}

bm_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
