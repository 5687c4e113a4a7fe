#!/usr/bin/env bash
# Set-up, build, and start the program with data/ as its working directory.
set -eu
. "$(dirname "$0")/scripts/setup.sh"
bm_install_packages
bm_build build -DBM_TESTS=OFF
cd "$bm_root/data"
exec "$bm_root/build/bin/bm-trace" "here is a simple example" example
