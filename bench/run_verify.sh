#!/bin/sh
# Builds the study-material benchmark optimised, in its own build folder, and runs it.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BENCH=ON -DKV_TESTS=OFF >/dev/null
nice -n 5 ninja -C "$build" -j2 bench_verify kvtool >/dev/null
[ -n "$DISPLAY" ] || export QT_QPA_PLATFORM=offscreen
exec "$build/bench/bench_verify" "$@"
