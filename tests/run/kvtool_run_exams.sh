#!/bin/sh
# kvtool run as a process on the shipped courses: the speed text 16.2.2 and the second final
# exam 16.4.2 typed without mistakes by the player at one key every 250 ms, and the German
# accent drill typed with dead keys.
# usage: kvtool_run_exams.sh KVTOOL DATA_DIR
set -u
tool=$1 data=$2
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; cat "$tmp/out"; exit 1; }
has() { grep -qF -- "$1" "$tmp/out" || fail "$2: no $1"; }

# 16.4.2 (en/l16_speed5.txt, 204 bytes = 201 keys a round with a line end as one key; the
# exam repeats its text). The drill's duration is 245 s (kvtool run 16.4.2 --plan), so the
# clock ends it at the 981st key: 980 keys, at 0 .. 244.75 s. 980 = 4 x 201 + 176; the fifth
# round stops inside "peaceful" after "pe", and a word counts when it ends: 978 hits.
# Gross speed 978 x 60 / 245 = 239.5 -> 239; no wrong word: net = gross, accuracy 100; the
# exam passes (at least 25 x 5 = 125 cpm gross, 20 x 5 = 100 net, 92 %, the text typed to its
# end at least once).
printf 'gap 250\nexpect EXAM\nauto\nexpect TInterimResultView\nkey Enter\n' >"$tmp/keys"
"$tool" run "$data/lessons/en_qwerty.cnt" 16.4.2 --home "$data" --keys "$tmp/keys" >"$tmp/out" 2>"$tmp/err" \
    || fail "16.4.2 exit $?"
for line in '"dataFormat": "TEST"' '"typingTime": 245' '"grossHits": 978' '"grossSpeed": 239' \
    '"netSpeed": 239' '"accuracy": 100' '"errors": 0' '"passed": true' '"testName": "Final exam (16.4)"' \
    '"closeResult": 1' '"stored": true' '"checked": true' '"timeStudied": 245' '"failures": []'; do
    has "$line" 16.4.2
done

# 16.2.2 (TEXT, en/l16_speed2.txt): 200 s by its plan; 800 keys at most in that time.
printf 'gap 250\nexpect TEXT\nauto\nexpect TInterimResultView\nkey Enter\n' >"$tmp/keys"
"$tool" run "$data/lessons/en_qwerty.cnt" 16.2.2 --home "$data" --keys "$tmp/keys" >"$tmp/out" 2>"$tmp/err" \
    || fail "16.2.2 exit $?"
for line in '"dataFormat": "TEXT"' '"subType": "CT"' '"typingTime": 200' '"accuracy": 100' '"errors": 0' \
    '"testName": "Speed paragraphs"' '"stored": true' '"failures": []'; do
    has "$line" 16.2.2
done
hits=$(sed -n 's/.*"grossHits": \([0-9]*\).*/\1/p' "$tmp/out")
speed=$(sed -n 's/.*"grossSpeed": \([0-9]*\).*/\1/p' "$tmp/out")
net=$(sed -n 's/.*"netSpeed": \([0-9]*\).*/\1/p' "$tmp/out")
[ "$hits" -gt 780 ] && [ "$hits" -le 800 ] || fail "16.2.2 hits $hits"
[ "$speed" = $((hits * 60 / 200)) ] || fail "16.2.2 speed $speed for $hits hits"
[ "$net" = "$speed" ] || fail "16.2.2 net $net"
# de_qwertz 6.1.3 ("KEY2", "ééé Café Rosé Soufflé Exposé Varieté"): every é typed as the
# input method sends it, the dead key (no text) and then the commit. Sequences end after four
# blanks or at the line end: "ééé Café Rosé Soufflé " (22 keys) and "Exposé Varieté" (14),
# each typed twice with the 400 ms pause after it: 72 strokes, all right.
e='dead acute\ncommit é\n'
seq1="$e$e${e}key Space\ntype Caf\n${e}key Space\ntype Ros\n${e}key Space\ntype Souffl\n${e}key Space\nwait 500\n"
seq2="type Expos\n${e}key Space\ntype Variet\n${e}wait 500\n"
printf "expect KEY2\n$seq1$seq1$seq2${seq2}auto\nauto\n" >"$tmp/keys"
"$tool" run "$data/lessons/de_qwertz.cnt" 6.1.3 --home "$data" --keys "$tmp/keys" >"$tmp/out" 2>"$tmp/err" \
    || fail "6.1.3 exit $?"
tr -d ' \n' <"$tmp/out" >"$tmp/flat"
grep -qF '"strokes":{"right":72,"wrong":0}' "$tmp/flat" || fail "6.1.3 strokes"
for line in '"subType": "NK"' '"accuracy": 100' '"checked": true' '"failures": []'; do
    has "$line" 6.1.3
done
# en_qwerty lesson 1 from its menu: the two HTML pages and the welcome page passed, then the
# key introduction of F and J typed: it closes itself with 3 and records "NK".
printf 'expect TChpContentsView\nkey Enter\nexpect HTMLMESSAGE\nkey Enter\nexpect HTMLMESSAGE\nkey Enter\nexpect MESSAGE\nkey Enter\nexpect TChpContentsView\nkey Enter\nexpect KEYINTRO\nauto\nexpect NEWKEYS\nclose\n' >"$tmp/keys"
"$tool" run "$data/lessons/en_qwerty.cnt" 1 --home "$data" --keys "$tmp/keys" >"$tmp/out" 2>"$tmp/err"
tr -d ' \n' <"$tmp/out" >"$tmp/flat"
grep -qF '"place":"1.2.1","keyword":"KEYINTRO","ran":true,"unavailable":false,"skipped":false,"runsNothing":false,"closeResult":3' "$tmp/flat" \
    || fail "1.2.1 close result"
grep -qF '"subType":"NK"' "$tmp/flat" || fail "1.2.1 sub type"
# Both new keys of the exercise were due and typed right.
grep -qF '"testName":"FandJ"},"entry":"BKM;EN_QWERTY;1;2;1;' "$tmp/flat" || fail "1.2.1 result"
sed -n 's/.*"place":"1.2.1"\(.*\)"place":"1.2.2".*/\1/p' "$tmp/flat" | grep -qF '"strokes":{"right":2,"wrong":0}' \
    || fail "1.2.1 strokes"
grep -qF '"place":"1.1.3","keyword":"MESSAGE","ran":true' "$tmp/flat" || fail "1.1.3 welcome page"
echo "kvtool run end to end: ok"
