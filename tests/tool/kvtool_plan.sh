#!/bin/sh
# kvtool plan: usage errors, the bundled course's plan as text, a picture and a PDF, a failed write.
# usage: kvtool_plan.sh KVTOOL DATA_DIR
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

expect 2 "no course" "$tool" plan --home "$data"
expect 2 "bad format" "$tool" plan en_qwerty --home "$data" --format doc
expect 2 "picture without --out" "$tool" plan en_qwerty --home "$data" --format png
expect 2 "bad date" "$tool" plan en_qwerty --home "$data" --date 2026-13-40
expect 2 "missing course" "$tool" plan no_such_course --home "$data"

expect 0 "text" "$tool" plan en_qwerty --home "$data" --date 2026-12-13
tr -d '\r' <"$tmp/out" | grep -q '^Duration: 9 h 20 min\.$' || fail "course line: $(head -5 "$tmp/out")"
grep -q '^LESSON 16: ' "$tmp/out" || fail "sixteen lessons"

expect 0 "text file" "$tool" plan en_qwerty --home "$data" --out "$tmp/plan.txt"
grep -q '"minutes": 560' "$tmp/out" || fail "summary: $(cat "$tmp/out")"
[ "$(head -c 4 "$tmp/plan.txt" | od -An -c | tr -d ' ')" != "357273277K" ] || fail "plain English needs no mark"
[ "$(tr -cd '\r' <"$tmp/plan.txt" | wc -c)" = "$(tr -cd '\n' <"$tmp/plan.txt" | wc -c)" ] || fail "lines not CR LF"

expect 0 "html" "$tool" plan en_qwerty --home "$data" --format html --out "$tmp/plan.html"
grep -q '<meta charset="utf-8">' "$tmp/plan.html" || fail "no charset"
grep -q '<thead>' "$tmp/plan.html" || fail "no table head"

expect 0 "png" "$tool" plan en_qwerty --home "$data" --format png --out "$tmp/plan.png"
[ "$(head -c 4 "$tmp/plan.png" | tail -c 3)" = "PNG" ] || fail "not a PNG"
# The report renderer's pages at 96 dpi (A4 or Letter wide), several of them one below the other.
grep -Eq '"width": (793|794|816)' "$tmp/out" || fail "png width: $(cat "$tmp/out")"
height=$(sed -n 's/.*"height": \([0-9]*\).*/\1/p' "$tmp/out")
[ "${height:-0}" -gt 3000 ] || fail "png height: $(cat "$tmp/out")"

expect 0 "pdf" "$tool" plan en_qwerty --home "$data" --format pdf --out "$tmp/plan.pdf"
[ "$(head -c 5 "$tmp/plan.pdf")" = "%PDF-" ] || fail "not a PDF"
if command -v pdftotext >/dev/null; then
    pdftotext -layout "$tmp/plan.pdf" "$tmp/plan-pdf.txt" || fail "pdftotext"
    grep -q 'Lesson 16: ' "$tmp/plan-pdf.txt" || fail "pdf lacks the last lesson"
    grep -q '9 h 20 min' "$tmp/plan-pdf.txt" || fail "pdf lacks the course line"
    [ "$(grep -c 'Page [0-9]* of' "$tmp/plan-pdf.txt")" -gt 1 ] || fail "pdf not numbered over pages"
fi
mkdir -p "$tmp/dir.txt/x"
expect 1 "a folder where the pdf goes" "$tool" plan en_qwerty --home "$data" --format pdf --out "$tmp/dir.txt"
expect 1 "a folder where the plan goes" "$tool" plan en_qwerty --home "$data" --out "$tmp/dir.txt"
[ -d "$tmp/dir.txt/x" ] || fail "folder touched"
exit 0
