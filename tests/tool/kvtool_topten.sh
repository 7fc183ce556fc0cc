#!/bin/sh
# kvtool topten end to end: a new list, entries added by two racing processes, usage errors.
# usage: kvtool_topten.sh KVTOOL
set -u
KVTOOL=$1
HOME_DIR=$(mktemp -d)
trap 'rm -rf "$HOME_DIR"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$KVTOOL" topten Bubbles --home "$HOME_DIR" > "$HOME_DIR/new.json" || fail "new list exit $?"
grep -q '"status": "missing"' "$HOME_DIR/new.json" || fail "new list not missing"
[ ! -e "$HOME_DIR/Bubbles.kvtopten" ] || fail "showing a list wrote it"

"$KVTOOL" topten Bubbles --home "$HOME_DIR" --add 299 Low > "$HOME_DIR/low.json" || fail "low add exit $?"
grep -q '"place": 0' "$HOME_DIR/low.json" || fail "299 entered the defaults"

# Two players finishing together, 20 times each: every entry above the tenth stays.
add_scores() {
  i=0
  while [ $i -lt 20 ]; do
    "$KVTOOL" topten Bubbles --home "$HOME_DIR" --add $(( $1 + 2 * i )) "$2$i" > /dev/null || echo "exit $?" >> "$HOME_DIR/errors"
    i=$((i + 1))
  done
}
add_scores 1000 A &
add_scores 1001 B &
wait
[ ! -e "$HOME_DIR/errors" ] || fail "adds failed: $(cat "$HOME_DIR/errors")"
[ "$(stat -c %s "$HOME_DIR/Bubbles.kvtopten")" = 2680 ] || fail "file size"
"$KVTOOL" topten bubbles --home "$HOME_DIR" > "$HOME_DIR/final.json" || fail "final exit $?"
scores=$(grep '"score"' "$HOME_DIR/final.json" | tr -dc '0-9\n' | tr '\n' ' ')
[ "$scores" = "1039 1038 1037 1036 1035 1034 1033 1032 1031 1030 " ] || fail "top ten of all 40: $scores"

"$KVTOOL" topten --home "$HOME_DIR" 2> /dev/null; [ $? = 2 ] || fail "no name"
"$KVTOOL" topten ../x --home "$HOME_DIR" 2> /dev/null; [ $? = 2 ] || fail "name with a folder"
"$KVTOOL" topten Bubbles --add x y --home "$HOME_DIR" 2> /dev/null; [ $? = 2 ] || fail "bad score"
"$KVTOOL" topten Bubbles --home "$HOME_DIR/none" 2> /dev/null; [ $? = 2 ] || fail "no installation"
echo "1 passed, 0 failed"
