#!/usr/bin/env bash
# Installs into a temporary prefix and runs the installed programs from there: the editor must
# seed a new user's installation from its own share/kestrova, not from the source tree.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/kveditor bin/kvtool share/applications/org.kestrova.KVCourseEditor.desktop \
         share/metainfo/org.kestrova.KVCourseEditor.metainfo.xml \
         share/mime/packages/org.kestrova.KVCourseEditor.xml \
         share/icons/hicolor/scalable/apps/org.kestrova.KVCourseEditor.svg \
         share/icons/hicolor/48x48/apps/org.kestrova.KVCourseEditor.png \
         share/icons/hicolor/256x256/apps/org.kestrova.KVCourseEditor.png \
         share/man/man1/kveditor.1 share/man/man1/kvtool.1 share/kestrova/lessons/en_qwerty.cnt; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
# A mark only the installed seed has.
echo "installed seed" > "$prefix/share/kestrova/lessons/seed-mark.txt"

export HOME=$tmp/home
unset KESTROVA_HOME XDG_DATA_HOME
mkdir -p "$HOME"
export QT_QPA_PLATFORM=offscreen KESTROVA_XKB_LAYOUT=us ASAN_OPTIONS=detect_leaks=0

# Answered without a display, as over ssh or in a package check.
(unset DISPLAY WAYLAND_DISPLAY; export QT_QPA_PLATFORM=xcb
 "$prefix/bin/kveditor" --version | grep -q "^KV Course Editor 0\.[0-9]" || { echo "kveditor --version"; exit 1; }
 "$prefix/bin/kveditor" --help | grep -q "FILE.cnt" || { echo "kveditor --help"; exit 1; })

KESTROVA_EXIT_AFTER_SHOW=1 timeout 120 "$prefix/bin/kveditor" >/dev/null
home=$HOME/.local/share/kestrova
[ -f "$home/lessons/seed-mark.txt" ] || { echo "the new installation was not seeded from $prefix/share/kestrova"; exit 1; }

out=$(cd "$tmp" && "$prefix/bin/kvtool" catalogue)
echo "$out" | grep -q "^total	3	" || { echo "kvtool catalogue: $out"; exit 1; }
echo "installed programs ran from $prefix"
