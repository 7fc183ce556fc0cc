#!/usr/bin/env bash
# Types "Café crème" with real dead keys into a "TEXT" drill: a private Xvfb with the German
# layout, key presses through the XTEST extension, Qt on xcb with its default input method.
#   scripts/check-dead-keys.sh [BUILD_DIR]    (default build/asan; needs tests_engine built)
# Exit 0 when the drill got both words composed and a lone dead key typed nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/asan}
work=$(mktemp -d)
display=:$((90 + RANDOM % 800))
# -noreset: the layout set below must outlive the clients that come and go.
Xvfb "$display" -noreset -screen 0 1280x800x24 >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=$display
for _ in $(seq 50); do setxkbmap de 2>/dev/null && break; sleep 0.1; done
setxkbmap -query | grep -q 'layout: *de'

cat >"$work/press.py" <<'PY'
import ctypes, os, sys, time
x = ctypes.CDLL("libX11.so.6"); t = ctypes.CDLL("libXtst.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XStringToKeysym.restype = ctypes.c_ulong
x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
t.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
x.XFlush.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
def code(name):
    c = x.XKeysymToKeycode(d, x.XStringToKeysym(name.encode()))
    if not c: sys.exit("no key for " + name)
    return c
def tap(name, shift=False):
    if shift: t.XTestFakeKeyEvent(d, code("Shift_L"), 1, 0)
    t.XTestFakeKeyEvent(d, code(name), 1, 0); t.XTestFakeKeyEvent(d, code(name), 0, 0)
    if shift: t.XTestFakeKeyEvent(d, code("Shift_L"), 0, 0)
    x.XFlush(d); time.sleep(0.08)
ready = sys.argv[1]
for _ in range(600):
    if os.path.exists(ready): break
    time.sleep(0.1)
time.sleep(0.5)
tap("c", True); tap("a"); tap("f"); tap("dead_acute"); tap("e"); tap("space")
tap("c"); tap("r"); tap("dead_acute", True); tap("e"); tap("m"); tap("e"); tap("space")
tap("dead_acute")
PY
python3 "$work/press.py" "$work/ready" &
presser=$!
status=0
KV_XKEYS="$work/ready" QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
  "$build/tests/engine/tests_engine" --gtest_filter='TextDrillXKeys.*' || status=1
wait $presser || status=1
exit $status
