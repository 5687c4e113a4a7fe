#!/usr/bin/env bash
# SPDX-FileCopyrightText: The bm-visualizer developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the fuzz targets built in BUILD (./test.sh builds them in build-fuzz) for SECONDS each,
# one after the other, each on its corpus BUILD/corpus/TARGET: a copy of the seeds in
# fuzz/corpus/TARGET (and of the shipped data file it reads), kept and grown between runs.
# Nothing is written into the source tree. A crash, a time-out, a leak or an allocation over the
# limit fails the run; the input that caused it is left in BUILD/crashes/TARGET/.
#
#   fuzz/run.sh BUILD SECONDS [TARGET...]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 2 ]; then
    echo "usage: $0 BUILD SECONDS [TARGET...]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2
shift 2
targets=${*:-fuzz_phrases fuzz_bitmap fuzz_accept fuzz_engine}

for target in $targets; do
    exe="$build/bin/$target"
    [ -x "$exe" ] || { echo "$target: not built in $build" >&2; exit 1; }
    corpus="$build/corpus/$target"
    crashes="$build/crashes/$target"
    mkdir -p "$corpus" "$crashes"
    cp -n "$root/fuzz/corpus/$target/"* "$corpus/"
    limits=(-rss_limit_mb=2048)
    case $target in
        fuzz_phrases) cp -n "$root/data/phrases.txt" "$corpus/" ;;
        # The target limits pictures to 16 MiB of pixels; nothing near 32 MiB is needed at once.
        fuzz_bitmap) cp -n "$root/data/arr.bmp" "$corpus/"; limits=(-rss_limit_mb=2048 -malloc_limit_mb=32) ;;
    esac
    log="$build/fuzz-$target.log"
    if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
        LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp":print_suppressions=0 \
        "$exe" "$corpus" -max_total_time="$seconds" -timeout=5 "${limits[@]}" \
        -artifact_prefix="$crashes/" -print_final_stats=1 >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "$target: FAILED (input kept in $crashes, log in $log)" >&2
        exit 1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$target: ${runs:-?} inputs in ${seconds} s, no failure; corpus $(ls "$corpus" | wc -l) files"
done
