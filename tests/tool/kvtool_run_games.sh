#!/bin/sh
# kvtool run plays the shipped course's games: the same seed gives the same JSON; only --save
# writes the top-ten list, and kvtool topten then shows the entry.
# usage: kvtool_run_games.sh KVTOOL DATA_DIR
set -u
KVTOOL=$1
HOME_DIR=$(mktemp -d)
trap 'rm -rf "$HOME_DIR"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cp -r "$2"/. "$HOME_DIR"/
COURSE="$HOME_DIR/lessons/en_qwerty.cnt"
printf 'auto seed=5 typo=0.05\nkey Enter\n' > "$HOME_DIR/play.txt"

for place in 1.6.4 1.6.5 4.3.2 6.3.2 8.3.2; do
  "$KVTOOL" run "$COURSE" $place --home "$HOME_DIR" --keys "$HOME_DIR/play.txt" > "$HOME_DIR/a.json" 2> /dev/null \
    || fail "$place exit $?"
  "$KVTOOL" run "$COURSE" $place --home "$HOME_DIR" --keys "$HOME_DIR/play.txt" > "$HOME_DIR/b.json" 2> /dev/null \
    || fail "$place second exit $?"
  cmp -s "$HOME_DIR/a.json" "$HOME_DIR/b.json" || fail "$place: two runs differ"
  grep -q '"game": {' "$HOME_DIR/a.json" || fail "$place: no game"
  grep -q '"endedBy": "\(time\|lost\)"' "$HOME_DIR/a.json" || fail "$place: not played to its end"
  grep -q '"written": false' "$HOME_DIR/a.json" || fail "$place: written without --save"
done
[ ! -e "$HOME_DIR/Bubbles.kvtopten" ] || fail "a list was written without --save"

# ABC is played through its sequence (the 30 characters studied by 12.3.2), the same twice.
for i in a b; do
  "$KVTOOL" run "$COURSE" 12.3.2 --home "$HOME_DIR" --keys "$HOME_DIR/play.txt" > "$HOME_DIR/abc-$i.json" 2> /dev/null \
    || fail "ABC exit $?"
done
printf 'auto seed=5\nexpect TTopTenView\nkey Backspace\ntype Anna\nkey Enter\nkey Enter\n' > "$HOME_DIR/abc-save.txt"
cmp -s "$HOME_DIR/abc-a.json" "$HOME_DIR/abc-b.json" || fail "ABC: two runs differ"
grep -q '"endedBy": "done"' "$HOME_DIR/abc-a.json" || fail "ABC: not typed to its end"
grep -q '"hits": 30,' "$HOME_DIR/abc-a.json" || fail "ABC: not every character typed"
"$KVTOOL" run "$COURSE" 12.3.2 --home "$HOME_DIR" --keys "$HOME_DIR/abc-save.txt" --save > /dev/null 2>&1 || fail "ABC save exit $?"
"$KVTOOL" topten ABCGame --home "$HOME_DIR" | grep -q '"name": "Anna"' || fail "ABC: no entry for Anna"

# The pipe game is won level after level by turning the cells ahead of the water.
grep -q '"levelsWon": [1-9]' "$HOME_DIR/a.json" || fail "pipe: no level won"
"$KVTOOL" run "$COURSE" 8.3.2 --home "$HOME_DIR" --keys "$HOME_DIR/abc-save.txt" --save > /dev/null 2>&1 || fail "pipe save exit $?"
"$KVTOOL" topten PipeGame --home "$HOME_DIR" | grep -q '"name": "Anna"' || fail "pipe: no entry for Anna"

# The pipe game's levels as built: every one has a route; level 12's keys were bridged.
"$KVTOOL" run "$COURSE" 8.3.2 --plan --levels 1-23 --seed 3 --home "$HOME_DIR" > "$HOME_DIR/levels.json" 2> /dev/null \
  || fail "pipe levels exit $?"
[ "$(grep -c '"winnable": true' "$HOME_DIR/levels.json")" = 23 ] || fail "pipe: a level without a route"
grep -q '"levelKeys": "ASDXCVFRTGYHJU"' "$HOME_DIR/levels.json" || fail "pipe: level 12 not bridged"
"$KVTOOL" run "$COURSE" 1.6.4 --plan --levels 1-2 --home "$HOME_DIR" > /dev/null 2>&1
[ $? = 2 ] || fail "--levels on a drill that is no pipe game"

printf 'auto seed=5\nexpect TTopTenView\nkey Backspace\ntype Anna\nkey Enter\nkey Enter\n' > "$HOME_DIR/save.txt"
"$KVTOOL" run "$COURSE" 1.6.4 --home "$HOME_DIR" --keys "$HOME_DIR/save.txt" --save > "$HOME_DIR/s.json" 2> /dev/null \
  || fail "save exit $?"
grep -q '"written": true' "$HOME_DIR/s.json" || fail "the entry was not written"
"$KVTOOL" topten Bubbles --home "$HOME_DIR" > "$HOME_DIR/t.json" || fail "topten exit $?"
grep -A2 '"place": 1,' "$HOME_DIR/t.json" | grep -q '"name": "Anna"' || fail "Anna is not first"

# Without --save the profile made above is read, and still no list changes.
before=$(md5sum < "$HOME_DIR/Bubbles.kvtopten")
printf 'auto seed=5\nkey Enter\nkey Enter\n' > "$HOME_DIR/again.txt"
"$KVTOOL" run "$COURSE" 1.6.4 --home "$HOME_DIR" --keys "$HOME_DIR/again.txt" > /dev/null 2>&1
[ "$(md5sum < "$HOME_DIR/Bubbles.kvtopten")" = "$before" ] || fail "a run without --save changed the list"
echo "1 passed, 0 failed"
