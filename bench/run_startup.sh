#!/bin/sh
# Start-up of the editor and `kvtool catalogue` on the bundled installation and on generated
# ones of 50, 200 and 800 courses: time to the first paint, time from there to the exit, and
# peak memory, each beside its target. Builds optimised in its own build folder, writes the
# installations into a temporary folder, runs each program a few times and keeps the fastest
# run (and the smallest peak).
#
# bench/run_startup.sh [RUNS] [COURSES...]   (default 5 runs; 50 200 800 courses)
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench-startup"
runs=${1:-5}
[ $# -gt 0 ] && shift
sizes=${*:-50 200 800}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF -DKV_BENCH=ON >/dev/null
ninja -C "$build" -j2 kveditor kvtool bench_catalogue >/dev/null
editor=$(find "$build/src/app" -maxdepth 1 -name kveditor -type f)
tool=$(find "$build/src/tool" -maxdepth 1 -name kvtool -type f)

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# One X server for every run, so each editor's wall time is its own.
if [ -z "$DISPLAY" ] && command -v Xvfb >/dev/null; then
    for n in $(seq 90 120); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 1400x900x24 -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        sleep 1
        export DISPLAY=":$n"
        break
    done
fi
[ -z "$DISPLAY" ] && export QT_QPA_PLATFORM=offscreen

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# What start-up reads besides the courses: policy, language list and files, layouts.
make_home() {
    mkdir -p "$1"
    cp -r "$root/data/keyboards" "$1/"
    cp "$root/data/policy.dyn" "$root/data/KVLangs.ini" "$root/data/KVKeyb.ini" "$root"/data/language.* "$1/"
}

# Sets best_tool (ms, whole process), tool_cpu (ms), tool_rss (KiB).
measure_tool() {
    best_tool= tool_cpu= tool_rss=
    for i in $(seq "$runs"); do
        t0=$(now_ms)
        /usr/bin/time -f "%M" -o "$work/time" "$tool" catalogue --home "$1" >/dev/null
        t=$(( $(now_ms) - t0 ))
        m=$(cat "$work/time")
        c=$(cpu_ms "$tool" catalogue --home "$1")
        if [ -z "$best_tool" ] || [ "$t" -lt "$best_tool" ]; then best_tool=$t; fi
        if [ -z "$tool_cpu" ] || [ "$c" -lt "$tool_cpu" ]; then tool_cpu=$c; fi
        if [ -z "$tool_rss" ] || [ "$m" -lt "$tool_rss" ]; then tool_rss=$m; fi
    done
}

# Processor time (user + system, ms) of a command and its children, finer than time(1) gives it.
cpu_ms() {
    python3 -c 'import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, check=True)
r = resource.getrusage(resource.RUSAGE_CHILDREN)
print(int((r.ru_utime + r.ru_stime) * 1000 + 0.5))' "$@"
}

# A plain read of the course files: its processor time (ms, best of the runs), as kvtool's.
measure_read() {
    read_cpu=
    for i in $(seq "$runs"); do
        c=$(cpu_ms sh -c 'cat "$1"/lessons/*.cnt' sh "$1")
        if [ -z "$read_cpu" ] || [ "$c" -lt "$read_cpu" ]; then read_cpu=$c; fi
    done
    [ "$read_cpu" -lt 1 ] && read_cpu=1
    return 0
}

# Sets best_editor (process start to first paint), best_exit (first paint to process end),
# editor_rss (KiB); the editor reports the first.
measure_editor() {
    best_editor= best_exit= editor_rss=
    for i in $(seq "$runs"); do
        t0=$(now_ms)
        out=$(KESTROVA_HOME="$1" KESTROVA_EXIT_AFTER_SHOW=1 /usr/bin/time -f "%M" -o "$work/time" "$editor" 2>/dev/null)
        total=$(( $(now_ms) - t0 ))
        t=$(echo "$out" | sed -n 's/^shown after \([0-9]*\) ms$/\1/p')
        if [ -z "$t" ]; then
            echo "the editor did not report its start-up: $out" >&2
            exit 1
        fi
        x=$(( total - t ))
        m=$(cat "$work/time")
        if [ -z "$best_editor" ] || [ "$t" -lt "$best_editor" ]; then best_editor=$t; fi
        if [ -z "$best_exit" ] || [ "$x" -lt "$best_exit" ]; then best_exit=$x; fi
        if [ -z "$editor_rss" ] || [ "$m" -lt "$editor_rss" ]; then editor_rss=$m; fi
    done
}

missed=0
# check LABEL VALUE TARGET UNIT: prints the figure beside its target (empty target: none).
check() {
    if [ -z "$3" ]; then
        printf '%-26s %8s %s\n' "$1" "$2" "$4"
    elif awk -v v="$2" -v t="$3" 'BEGIN { exit !(v <= t) }'; then
        printf '%-26s %8s %-4s (target <= %s)\n' "$1" "$2" "$4" "$3"
    else
        printf '%-26s %8s %-4s (target <= %s)  MISSED\n' "$1" "$2" "$4" "$3"
        missed=1
    fi
}
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

echo "load              $(cut -d' ' -f1-3 /proc/loadavg), best of $runs runs, display ${DISPLAY:-offscreen}"

# The bundled installation: the editor as fast as before (about 90 ms).
home="$work/bundled"
make_home "$home"
cp -r "$root/data/lessons" "$home/"
measure_editor "$home"
echo "bundled courses"
check "  editor first paint" "$best_editor" 100 ms
check "  editor peak memory" "$(mib "$editor_rss")" "" MiB

for n in $sizes; do
    home="$work/c$n"
    make_home "$home"
    "$build/bench/bench_catalogue" --write "$home" "$n"
    case $n in
        200) paint=250 rss=150 ;;
        800) paint=1000 rss=400 ;;
        *) paint="" rss="" ;;
    esac
    measure_read "$home"
    measure_tool "$home"
    measure_editor "$home"
    echo "$n courses of 30 lessons, 8 exercises and 6 drills ($(du -sm "$home/lessons" | cut -f1) MB)"
    check "  editor first paint" "$best_editor" "$paint" ms
    check "  editor peak memory" "$(mib "$editor_rss")" "$rss" MiB
    check "  editor exit" "$best_exit" "$([ "$n" = 800 ] && echo 200)" ms
    check "  kvtool catalogue" "$best_tool" "" "ms (whole process), $tool_cpu ms processor time"
    check "  kvtool / plain read" "$(awk -v a="$tool_cpu" -v b="$read_cpu" 'BEGIN { printf "%.1f", a / b }')" 20 \
        "(processor time; cat $read_cpu ms)"
    check "  kvtool peak memory" "$(mib "$tool_rss")" 60 MiB
done
echo "load              $(cut -d' ' -f1-3 /proc/loadavg)"
exit $missed
