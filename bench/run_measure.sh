#!/bin/sh
# Builds the measurement benchmark optimised, in its own build folder, and runs it.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BENCH=ON -DKV_TESTS=OFF >/dev/null
ninja -C "$build" -j2 bench_measure >/dev/null
exec "$build/bench/bench_measure" "$@"
