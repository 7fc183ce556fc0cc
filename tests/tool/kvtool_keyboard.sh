#!/bin/sh
# kvtool keyboard: exit codes, a picture written, the marks reported.
# usage: kvtool_keyboard.sh KVTOOL DATA_DIR
set -u
tool=$1 data=$2
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
expect() { # expected-status description command...
    want=$1; what=$2; shift 2
    "$@" >"$tmp/out" 2>"$tmp/err"; got=$?
    [ "$got" = "$want" ] || { cat "$tmp/err"; fail "$what: exit $got, wanted $want"; }
}
qwertz=$data/keyboards/qwertz.kbd

expect 2 "no --png" "$tool" keyboard "$qwertz"
expect 2 "bad scale" "$tool" keyboard "$qwertz" --png "$tmp/k.png" --scale 3
expect 2 "two files" "$tool" keyboard "$qwertz" "$qwertz" --png "$tmp/k.png"
expect 2 "missing layout" "$tool" keyboard "$tmp/none.kbd" --png "$tmp/k.png"
mkdir -p "$tmp/dir.png/x"
expect 1 "a folder where the picture goes" "$tool" keyboard "$qwertz" --png "$tmp/dir.png"

expect 0 "step 1 of a dead key" "$tool" keyboard "$qwertz" --png "$tmp/k.png" --width 800 --scale 2 --mark "È"
[ -s "$tmp/k.png" ] || fail "no picture"
grep -q '"width": 1600' "$tmp/out" || fail "width not doubled: $(cat "$tmp/out")"
grep -q '"deadKey": "´"' "$tmp/out" || fail "dead key: $(cat "$tmp/out")"
grep -q '"deadKeyNextKey": "E"' "$tmp/out" || fail "next key: $(cat "$tmp/out")"
grep -q '"controlKeyLabel": "Shift + "' "$tmp/out" || fail "label: $(cat "$tmp/out")"

expect 0 "step 2" "$tool" keyboard "$qwertz" --png "$tmp/k2.png" --mark "È" --dead-key-pressed --active asdf
tr -d ' \n' <"$tmp/out" | grep -q '"highlighted":\["e","Shift"\]' || fail "step 2: $(cat "$tmp/out")"
grep -q '"activeKeys": 4' "$tmp/out" || fail "active keys: $(cat "$tmp/out")"
# Wild numbers in a layout are clamped and told; the picture keeps a sane size.
wild=$(dirname "$0")/../fixtures/keyboard/wild-numbers.kbd
expect 0 "wild numbers" "$tool" keyboard "$wild" --png "$tmp/w.png"
[ -s "$tmp/w.png" ] || fail "no picture of the wild layout"
grep -q '"width": 2032' "$tmp/out" || fail "wild width: $(cat "$tmp/out")"
grep -q 'X 50000 lies outside' "$tmp/err" || fail "clamping not told: $(cat "$tmp/err")"
# A picture that cannot be drawn is a failure, never an empty file.
expect 1 "too large to draw" "$tool" keyboard "$wild" --png "$tmp/big.png" --width 20000 --scale 2
[ ! -e "$tmp/big.png" ] || fail "a picture was written"
grep -q 'too large to draw' "$tmp/err" || fail "no reason: $(cat "$tmp/err")"
echo ok
