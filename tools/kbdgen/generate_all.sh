#!/usr/bin/env bash
# Regenerates the national keyboard layouts of the bundled installation from the XKB data.
#   generate_all.sh KBDGEN [OUTDIR]
# KBDGEN is the built kbdgen program; OUTDIR defaults to data/keyboards of this repository.
# qwerty.kbd and numpad.kbd are maintained by hand and are not made here.
# Every file made here has a line in data/KVKeyb.ini with the same layout code, under a comment
# naming the same XKB layout and variant (tests/keyboard checks both).
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 KBDGEN [OUTDIR]" >&2
  exit 2
fi
kbdgen=$1
out=${2:-$(cd "$(dirname "$0")/../.." && pwd)/data/keyboards}
mkdir -p "$out"

# make FILE XKB-LAYOUT XKB-VARIANT GEOMETRY LAYOUT-CODE MATERIAL NAME [XKB-OPTIONS]
# Layouts whose third level XKB leaves to an option (most Cyrillic ones) get the right Alt key as
# AltGr, as their Windows counterparts have it.
# Codes are Windows layout identifiers; layouts Windows lacks get our own (a sub-language part
# C04..F04 under US English), so no two files share one.
make() {
  local variant=()
  [ "$3" != - ] && variant=(--variant "$3")
  [ $# -ge 8 ] && variant+=(--options "$8")
  "$kbdgen" --layout "$2" "${variant[@]}" --geometry "$4" --name "$7" --code "$5" --material "$6" --out "$out/$1"
}

# English
make uk.kbd                 gb  -            iso   00000809 qwerty    "English (UK)"
make ukextended.kbd         gb  extd         iso   00000452 qwerty    "English (UK, extended)"
make irish.kbd              ie  -            iso   00001809 qwerty    "Irish"
make usintl.kbd             us  intl         ansi  00020409 qwerty    "English (US, international with dead keys)"
make dvorak.kbd             us  dvorak       ansi  00010409 dvorak    "English (US, Dvorak)"
make dvorakprog.kbd         us  dvp          ansi  000D0409 dvorak    "English (Dvorak, programmer)" lv3:ralt_switch
make colemak.kbd            us  colemak      ansi  000C0409 colemak   "English (Colemak)"
make colemakdh.kbd          us  colemak_dh   ansi  000E0409 colemakdh "English (Colemak-DH)"
make workman.kbd            us  workman      ansi  000F0409 workman   "English (Workman)"
# German, French and their neighbours
make qwertz.kbd             de  -            iso   00000407 qwertz    "German (QWERTZ)"
make austrian.kbd           at  -            iso   00000C07 qwertz    "German (Austria)"
make swissgerman.kbd        ch  -            iso   00000807 swissger  "German (Switzerland)"
make swissfrench.kbd        ch  fr           iso   0000100C swissger  "French (Switzerland)"
make azerty.kbd             fr  -            iso   0000040C azerty    "French (AZERTY)"
make belgian.kbd            be  -            iso   0000080C azerty    "Belgian"
make dutch.kbd              nl  -            iso   00000413 qwerty    "Dutch"
make canadianfrench.kbd     ca  -            iso   00001009 qwerty    "French (Canada)"
make canadianlegacy.kbd     ca  fr-legacy    iso   00000C0C qwerty    "French (Canada, legacy)"
make canadianmulti.kbd      ca  multix       iso   00011009 qwerty    "Canadian multilingual"
# Southern Europe and the Americas
make spanish.kbd            es  -            iso   0000040A qwerty    "Spanish"
make latam.kbd              latam -          iso   0000080A qwerty    "Spanish (Latin American)"
make portuguese.kbd         pt  -            iso   00000816 qwerty    "Portuguese"
make brazilian.kbd          br  -            abnt2 00000416 qwerty    "Portuguese (Brazil, ABNT2)"
make italian.kbd            it  -            iso   00000410 qwerty    "Italian"
make maltese.kbd            mt  -            iso   0001043A qwerty    "Maltese"
make greek.kbd              gr  -            iso   00000408 greek     "Greek"
make turkishq.kbd           tr  -            iso   0000041F qwerty    "Turkish (Q)"
make turkishf.kbd           tr  f            iso   0001041F turkishf  "Turkish (F)"
# Northern Europe
make nordic.kbd             se  -            iso   0000041D qwerty    "Nordic (Swedish)"
make finnish.kbd            fi  -            iso   0000040B qwerty    "Nordic (Finnish)"
make danish.kbd             dk  -            iso   00000406 qwerty    "Danish"
make norwegian.kbd          no  -            iso   00000414 qwerty    "Norwegian"
make icelandic.kbd          is  -            iso   0000040F qwerty    "Icelandic"
make estonian.kbd           ee  -            iso   00000425 qwerty    "Estonian"
make latvian.kbd            lv  -            iso   00010426 qwerty    "Latvian (QWERTY)"
make lithuanian.kbd         lt  -            iso   00010427 qwerty    "Lithuanian"
# Central and Eastern Europe, Latin
make polish.kbd             pl  -            iso   00000415 qwerty    "Polish (programmer's)"
make czech.kbd              cz  -            iso   00000405 qwertz    "Czech (QWERTZ)"
make czechqwerty.kbd        cz  qwerty       iso   00010405 qwerty    "Czech (QWERTY)"
make slovak.kbd             sk  -            iso   0000041B qwertz    "Slovak"
make hungarian.kbd          hu  -            iso   0000040E qwertz    "Hungarian"
make romanian.kbd           ro  std          iso   00010418 qwerty    "Romanian (standard)"
make croatian.kbd           hr  -            iso   0000041A qwertz    "Croatian"
make slovene.kbd            si  -            iso   00000424 qwertz    "Slovene"
# Cyrillic
make russian.kbd            ru  -            iso   00000419 russian   "Russian" lv3:ralt_switch
make ukrainian.kbd          ua  -            iso   00000422 ukrainian "Ukrainian"
make belarusian.kbd         by  -            iso   00000423 belarusian "Belarusian" lv3:ralt_switch
make bulgarian.kbd          bg  -            iso   00030402 bulgarian "Bulgarian (standard)" lv3:ralt_switch
make bulgarianphonetic.kbd  bg  phonetic     iso   00040402 bulgarianphonetic "Bulgarian (phonetic)" lv3:ralt_switch
make serbian.kbd            rs  -            iso   00000C1A serbian   "Serbian (Cyrillic)"
make macedonian.kbd         mk  -            iso   0000042F macedonian "Macedonian" lv3:ralt_switch

# Remember which XKB data the shipped layouts come from; the check compares only against it.
if [ $# -lt 2 ]; then
  dpkg-query -W -f='${Version}\n' xkb-data > "$(dirname "$0")/xkb-data.version"
fi
