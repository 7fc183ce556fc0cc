#!/usr/bin/env bash
# Regenerates the national keyboard layouts of the bundled installation from the XKB data.
#   generate_all.sh KBDGEN [OUTDIR]
# KBDGEN is the built kbdgen program; OUTDIR defaults to data/keyboards of this repository.
# qwerty.kbd and numpad.kbd are maintained by hand and are not made here.
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 KBDGEN [OUTDIR]" >&2
  exit 2
fi
kbdgen=$1
out=${2:-$(cd "$(dirname "$0")/../.." && pwd)/data/keyboards}
mkdir -p "$out"

"$kbdgen" --layout de --geometry iso --name "German (QWERTZ)" --code 00000407 --material qwertz --out "$out/qwertz.kbd"
"$kbdgen" --layout gb --geometry iso --name "English (UK)" --code 00000809 --material qwerty --out "$out/uk.kbd"
"$kbdgen" --layout ch --geometry iso --name "German (Switzerland)" --code 00000807 --material swissger --out "$out/swissgerman.kbd"
"$kbdgen" --layout fr --geometry iso --name "French (AZERTY)" --code 0000040C --material azerty --out "$out/azerty.kbd"
"$kbdgen" --layout es --geometry iso --name "Spanish" --code 0000040A --material qwerty --out "$out/spanish.kbd"
"$kbdgen" --layout it --geometry iso --name "Italian" --code 00000410 --material qwerty --out "$out/italian.kbd"
"$kbdgen" --layout se --geometry iso --name "Nordic (Swedish and Finnish)" --code 0000041D --material qwerty --out "$out/nordic.kbd"
"$kbdgen" --layout us --variant dvorak --geometry ansi --name "English (US, Dvorak)" --code 00010409 --material dvorak --out "$out/dvorak.kbd"
"$kbdgen" --layout us --variant colemak --geometry ansi --name "English (Colemak)" --code 000C0409 --material colemak --out "$out/colemak.kbd"

# Remember which XKB data the shipped layouts come from; the check compares only against it.
if [ $# -lt 2 ]; then
  dpkg-query -W -f='${Version}\n' xkb-data > "$(dirname "$0")/xkb-data.version"
fi
