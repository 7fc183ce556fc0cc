#!/bin/sh
# Builds the on-screen keyboard benchmark optimised, in its own build folder, and runs it
# offscreen at pixel ratio 1 and 2 over qwertz.kbd, 1600 px wide. Exit 1 when a figure misses
# its target (warm full repaint < 4 ms, highlight < 1 ms).
# Arguments: WIDTH (default 1600) and ROUNDS (default 200).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BENCH=ON -DKV_TESTS=OFF >/dev/null
nice -n 5 ninja -C "$build" -j2 bench_keyboard >/dev/null
status=0
for ratio in 1 2; do
    QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$ratio KESTROVA_XKB_LAYOUT=us \
        "$build/bench/bench_keyboard" "$root/data/keyboards/qwertz.kbd" "${1:-1600}" "${2:-200}" || status=1
done
exit $status
