#!/bin/sh
# Start-up time of the editor on a large installation, as a ratio to kvtool reading the same
# courses. Builds optimised in its own build folder, writes the installation into a temporary
# folder, runs each program a few times and keeps the fastest run.
#
# bench/run_startup.sh [RUNS] [COURSES]   (default 5 runs, 200 courses)
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench-startup"
runs=${1:-5}
courses=${2:-200}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF -DKV_BENCH=ON >/dev/null
ninja -C "$build" -j2 kveditor kvtool bench_catalogue >/dev/null
editor=$(find "$build/src/app" -maxdepth 1 -name kveditor -type f)
tool=$(find "$build/src/tool" -maxdepth 1 -name kvtool -type f)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home="$work/kestrova"
mkdir -p "$home"
# What start-up reads besides the courses: policy, language list and files, layouts.
cp -r "$root/data/keyboards" "$home/"
cp "$root/data/policy.dyn" "$root/data/KVLangs.ini" "$root/data/KVKeyb.ini" "$root"/data/language.* "$home/"
"$build/bench/bench_catalogue" --write "$home" "$courses"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# kvtool: the whole process, from start to exit.
best_tool=
for i in $(seq "$runs"); do
    t0=$(now_ms)
    "$tool" catalogue --home "$home" >/dev/null
    t=$(( $(now_ms) - t0 ))
    if [ -z "$best_tool" ] || [ "$t" -lt "$best_tool" ]; then best_tool=$t; fi
done

# The editor prints the time from its process start to the first paint of its window.
if [ -n "$DISPLAY" ]; then
    run_editor() { "$editor"; }
elif command -v xvfb-run >/dev/null; then
    run_editor() { xvfb-run -a -s "-screen 0 1400x900x24" "$editor"; }
else
    run_editor() { QT_QPA_PLATFORM=offscreen "$editor"; }
fi
best_editor=
for i in $(seq "$runs"); do
    out=$(KESTROVA_HOME="$home" KESTROVA_EXIT_AFTER_SHOW=1 run_editor 2>/dev/null)
    t=$(echo "$out" | sed -n 's/^shown after \([0-9]*\) ms$/\1/p')
    if [ -z "$t" ]; then
        echo "the editor did not report its start-up: $out" >&2
        exit 1
    fi
    if [ -z "$best_editor" ] || [ "$t" -lt "$best_editor" ]; then best_editor=$t; fi
done

echo "installation      $courses courses of 30 lessons, 8 exercises and 6 drills"
echo "kvtool catalogue  $best_tool ms (best of $runs, whole process)"
echo "editor start      $best_editor ms (best of $runs, process start to first paint)"
awk -v e="$best_editor" -v t="$best_tool" 'BEGIN {
    r = e / (t > 0 ? t : 1)
    printf "editor / kvtool   %.2f (target <= 3)\n", r
    exit (r <= 3 ? 0 : 1)
}'
