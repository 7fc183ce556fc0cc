#!/usr/bin/env bash
# Regenerates every national layout into a temporary folder and compares it byte for byte
# with the shipped file; then checks every shipped layout, hand-made ones included.
#   check_layouts.sh KBDGEN KEYBOARDS_DIR
set -euo pipefail
kbdgen=$1
shipped=$2
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

status=0
# The national layouts come from Debian's XKB data: compare them only against the data they
# were made from, so a data update shows up as a skip to regenerate, not as a broken build.
made_from=$(tr -d '[:space:]' < "$here/xkb-data.version")
installed=$(dpkg-query -W -f='${Version}' xkb-data 2>/dev/null || true)
compare=1
if [ "$installed" != "$made_from" ]; then
  echo "xkb-data is '$installed', the layouts were made from '$made_from': not compared; regenerate with tools/kbdgen/generate_all.sh" >&2
  compare=0
fi

bash "$here/generate_all.sh" "$kbdgen" "$tmp"
count=0
for made in "$tmp"/*.kbd; do
  name=$(basename "$made")
  count=$((count + 1))
  if [ "$compare" -eq 1 ] && ! cmp "$made" "$shipped/$name"; then
    echo "$name differs from what kbdgen makes; run tools/kbdgen/generate_all.sh" >&2
    status=1
  fi
done
if [ "$count" -eq 0 ]; then
  echo "generate_all.sh made no layouts" >&2
  exit 1
fi
"$kbdgen" --check "$shipped"/*.kbd || status=1

# The layout list names only shipped layouts, and every shipped layout is in it.
list="$shipped/../KVKeyb.ini"
listed=$(tail -n +2 "$list" | tr -d '\r' | sed -n 's/^[^=]*=\([^;]*\).*/\1/p' | sort -u)
for name in $listed; do
  [ -f "$shipped/$name" ] || { echo "KVKeyb.ini names $name, which is not shipped" >&2; status=1; }
done
for file in "$shipped"/*.kbd; do
  grep -qx "$(basename "$file")" <<<"$listed" || { echo "$(basename "$file") is not in KVKeyb.ini" >&2; status=1; }
done
if [ "$status" -eq 0 ] && [ "$compare" -eq 0 ]; then
  exit 77
fi
exit $status
