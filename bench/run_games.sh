#!/bin/sh
# Builds the games benchmark optimised, in its own build folder, and runs it offscreen at scale
# 1 and 2 (xvfb-run with a real X server when XVFB=1). Arguments: IDLE_SECONDS per idle figure
# (default 5) and PLAY_SECONDS of the level-10 game (default 10).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_BENCH=ON -DKV_TESTS=OFF >/dev/null
nice -n 5 ninja -C "$build" -j2 bench_games >/dev/null
status=0
for scale in 1 2; do
  echo "== scale $scale"
  if [ "${XVFB:-0}" = 1 ]; then
    QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=xcb xvfb-run -a "$build/bench/bench_games" "$@" || status=1
  else
    QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/bench/bench_games" "$@" || status=1
  fi
done
exit $status
