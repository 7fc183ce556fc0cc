#!/bin/sh
# Builds the typing benchmark optimised, in its own build folder, and runs it offscreen.
# Arguments: KEYS (default 10000) and IDLE_SECONDS per idle figure (default 10).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BENCH=ON -DKV_TESTS=OFF >/dev/null
nice -n 5 ninja -C "$build" -j2 bench_typing >/dev/null
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} exec "$build/bench/bench_typing" "$@"
