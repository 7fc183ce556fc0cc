#!/bin/sh
# Pictures of the on-screen keyboard for every shipped layout (or those named), at pixel ratio
# 1 and 2, in a few scenes, with an index.html to look through them.
#
# scripts/keyboard_shots.sh DIR [LAYOUT.kbd ...]
# kvtool is $KVTOOL, else the first one built under build/.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: $0 DIR [LAYOUT.kbd ...]" >&2; exit 2; }
out=$1
shift
tool=${KVTOOL:-}
if [ -z "$tool" ]; then
    for t in "$root"/build/*/src/tool/kvtool; do
        [ -x "$t" ] && { tool=$t; break; }
    done
fi
[ -n "$tool" ] && [ -x "$tool" ] || { echo "$0: no kvtool; build it or set KVTOOL" >&2; exit 2; }
if [ $# -eq 0 ]; then
    set -- "$root"/data/keyboards/*.kbd
fi
mkdir -p "$out"
# The layouts' captions come from their files, never from the desktop.
export KESTROVA_XKB_LAYOUT=us

# name|options (the home row is filled in per layout)
scenes='plain|
homerow|--active @HOME@
shift|--mark A
eacute1|--mark é
eacute2|--mark é --dead-key-pressed
egrave1|--mark È
egrave2|--mark È --dead-key-pressed
altgr|--mark €
hint|--mark f --hint j
error|--mark f --error j
dark|--dark --mark A --hint j'

html="$out/index.html"
{
    echo '<!DOCTYPE html><html><head><meta charset="utf-8"><title>On-screen keyboards</title>'
    echo '<style>body{font-family:sans-serif}img{width:560px;border:1px solid #ccc}td{vertical-align:top;padding:4px}</style>'
    echo '</head><body><h1>On-screen keyboards</h1>'
} >"$html"

failed=0
for layout in "$@"; do
    name=$(basename "$layout" .kbd)
    home=$("$tool" layout "$layout" 2>/dev/null | sed -n 's/^ *"homeRow": "\(.*\)",\{0,1\}$/\1/p' | head -n 1)
    echo "<h2>$name</h2><table>" >>"$html"
    echo "$scenes" | while IFS='|' read -r scene options; do
        row="<tr><td>$scene</td>"
        for scale in 1 2; do
            png="$name-$scene-${scale}x.png"
            # shellcheck disable=SC2086 # options are words
            if [ "$scene" = homerow ]; then
                "$tool" keyboard "$layout" --png "$out/$png" --width 560 --scale "$scale" --active "$home" >/dev/null
            else
                "$tool" keyboard "$layout" --png "$out/$png" --width 560 --scale "$scale" $options >/dev/null
            fi || { echo "$0: $name $scene x$scale failed" >&2; echo fail >>"$out/.failed"; }
            row="$row<td><img src=\"$png\" alt=\"$name $scene ${scale}x\"></td>"
        done
        echo "$row</tr>" >>"$html"
    done
    echo "</table>" >>"$html"
done
echo '</body></html>' >>"$html"
if [ -f "$out/.failed" ]; then
    failed=$(wc -l <"$out/.failed")
    rm -f "$out/.failed"
fi
echo "$html"
[ "$failed" -eq 0 ]
