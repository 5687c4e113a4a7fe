# Shared set-up of run.sh and test.sh: installs the Debian packages the build needs, then
# configures and builds. Sourced, not run; the caller sets BM_PACKAGES_EXTRA for its own needs.

# The end-to-end tests also need a private X server, a mouse and keyboard to drive it,
# screenshots, xprop, Python 3 and the desktop entry validator.
bm_packages="g++ make cmake qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
             fonts-liberation2 fontconfig
             xvfb xdotool imagemagick x11-utils python3 desktop-file-utils
             ${BM_PACKAGES_EXTRA:-}"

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
    [ -z "$missing" ] && return 0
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
    # A cold font cache costs the first start over half a second.
    fc-cache >/dev/null 2>&1 || true
}

# bm_build DIR [cmake options...]: configure (once) and build into DIR.
bm_build() {
    local dir=$1
    shift
    cmake -S "$bm_root" -B "$bm_root/$dir" "$@" >/dev/null || { echo "cmake configure failed" >&2; exit 1; }
    cmake --build "$bm_root/$dir" --parallel "$(nproc)" || { echo "build failed" >&2; exit 1; }
}

bm_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
