#!/usr/bin/env python3
"""Check the course files of a tutor installation folder (default: data/).

For every lessons/*.cnt file:
  * bytes: no byte-order mark, CR LF line ends only, Windows-1252 text (or
    UTF-8 when the header says "$encode=utf8");
  * line grammar: lines split at "=" and ";" with "%" escapes, runs of
    delimiters skipped; lesson and exercise blocks properly opened and closed;
  * drill lines: known layout selector and type keyword, integer duration,
    the fields each type reads, goals (fields 11-15, objective 16) and goal
    references "L.E" that point to an existing exercise;
  * every referenced text file, word file, HTML page (and its pictures) and
    picture exists with exactly that name;
  * typed material (inline texts, text files, word files, game keys) of each
    active drill uses only the keys introduced by the "new keys" lines read
    up to its exercise (plus space and line ends).

Also checks the typing tests of Texts/ and policy.dyn.  Prints the counts of
lessons, exercises and drills per course; exits 1 when a problem was found.
Python 3 standard library only.
"""

import glob
import html.parser
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(HERE, "..", "data"))
LESSONS = os.path.join(ROOT, "lessons")

SELECTORS = {"EVENT", "EVENT_PRI", "EVENT_ALT", "EVENT_QWERTY", "EVENT_QWERTZ", "EVENT_AZERTY",
             "EVENT_DVORAK", "EVENT_NONE", "EVENT_09", "EVENT_SWISSGER"}
TYPES = ["MESSAGE", "HTMLMESSAGE", "KEYINTRO", "KEY2", "WORD2", "SENTENCE2", "PARAGRAPH2", "TEXT2",
         "EXAM2", "BUBBLES", "WORDTRIS", "CLOUDS", "ABC", "BUILDER", "TEST", "KEYBROW", "KEYBSENTENCE",
         "KEYBPARAGRAPH", "NEWKEYS", "WORD", "KEYBOARD", "SENTENCE", "PARAGRAPH", "TEXT", "EXAM",
         "EASYEXAM", "EXAMINTERNAL", "CLOUDRACE", "PIPEGAME", "FINALTEST"]
CURSOR_TYPES = {"EXAM2", "SENTENCE", "PARAGRAPH", "TEXT", "EXAM", "EASYEXAM", "PARAGRAPH2", "TEXT2"}
KEYB_TYPES = {"KEYBROW", "KEYBSENTENCE", "KEYBPARAGRAPH", "KEYBOARD"}
WORDGAMES = {"WORDTRIS", "CLOUDS", "CLOUDRACE", "PIPEGAME"}
NOT_TYPED = {"MESSAGE", "HTMLMESSAGE", "KEYINTRO", "BUILDER", "TEST", "FINALTEST"}
LAYOUTS = {"qwerty.kbd": ("qwerty", "09"), "qwertz.kbd": ("qwertz", "07"), "numpad.kbd": ("numpad", "")}

problems = []


def problem(where, text):
    problems.append("%s: %s" % (where, text))


def split_fields(line, delims):
    """Cut a line into fields; runs of delimiters give no empty fields; with a
    '%' in the line, a delimiter directly after '%' stays in the field."""
    has_pct = "%" in line
    fields, cur = [], ""
    for i, c in enumerate(line):
        if c in delims:
            if has_pct and i > 0 and line[i - 1] == "%":
                cur = cur[:-1] + c
                continue
            if cur:
                fields.append(cur)
            cur = ""
        else:
            cur += c
    if cur:
        fields.append(cur)
    return fields


def trim(s):
    i, j = 0, len(s)
    while i < j and ord(s[i]) <= 32:
        i += 1
    while j > i and ord(s[j - 1]) <= 32:
        j -= 1
    return s[i:j]


def decode_keys(value):
    """KEYINTRO field 5: %XX is a byte of the code page, other % stand for themselves."""
    out, i = "", 0
    while i < len(value):
        if value[i] == "%" and re.fullmatch(r"[0-9A-Fa-f]{2}", value[i + 1:i + 3] or ""):
            out += bytes([int(value[i + 1:i + 3], 16)]).decode("cp1252")
            i += 3
        else:
            out += value[i]
            i += 1
    return out


def read_text_file(path, where, utf8=False):
    """Read a data text file, checking CR LF line ends and the encoding."""
    data = open(path, "rb").read()
    if data.startswith(b"\xef\xbb\xbf") or data.startswith(b"\xff\xfe") or data.startswith(b"\xfe\xff"):
        problem(where, "byte-order mark in " + os.path.relpath(path, ROOT))
    if re.search(rb"\r(?!\n)|(?<!\r)\n", data):
        problem(where, "line ends other than CR LF in " + os.path.relpath(path, ROOT))
    if data and not data.endswith(b"\r\n"):
        problem(where, "last line without CR LF in " + os.path.relpath(path, ROOT))
    if utf8:
        return data.decode("utf-8")
    try:
        data.decode("ascii")
    except UnicodeDecodeError:
        try:
            data.decode("utf-8")
            problem(where, "non-ASCII text that is valid UTF-8 (would be read as UTF-8): " + os.path.relpath(path, ROOT))
        except UnicodeDecodeError:
            pass
    try:
        return data.decode("cp1252")
    except UnicodeDecodeError as e:
        problem(where, "not Windows-1252: %s (%s)" % (os.path.relpath(path, ROOT), e))
        return data.decode("cp1252", errors="replace")


def exact_exists(base, rel):
    """True when rel (with / or \\ separators) names an existing file below base, exact case."""
    parts = [p for p in re.split(r"[\\/]", rel) if p]
    cur = base
    for p in parts:
        if not os.path.isdir(cur) or p not in os.listdir(cur):
            return False
        cur = os.path.join(cur, p)
    return os.path.isfile(cur)


class ImgParser(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.srcs = []

    def handle_starttag(self, tag, attrs):
        if tag == "img":
            self.srcs.extend(v for k, v in attrs if k == "src")


def is_int(s):
    return re.fullmatch(r"-?\d+", s) is not None


def check_course(path, referenced):
    name = os.path.basename(path)
    course_id = name[:-4].upper()
    raw = open(path, "rb").read()
    head_lines = raw.split(b"\r\n")[:15]
    utf8 = any(l.lower().replace(b" ", b"").startswith(b"$encode=utf") for l in head_lines)
    text = read_text_file(path, name, utf8)
    lines = text.split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()

    header = {}
    for line in lines[:15]:
        line = trim(line)
        if line[:4] == "$end" or not line.startswith("$"):
            break
        f = split_fields(line, "=;")
        if len(f) >= 2:
            header[f[0].lower()] = f[1]

    keyboard = None
    base, langid = "", ""
    state = "course"
    lessons = []
    lesson = exercise = None
    new_keys = set()
    pending_checks = []   # (where, text, allowed)
    goal_refs = []        # (where, ref)
    counts = {"drills": 0, "active": 0, "inactive": 0}
    types_used = set()

    for n, rawline in enumerate(lines, 1):
        where = "%s:%d" % (name, n)
        line = trim(rawline)
        if not line or line.startswith("'"):
            continue
        f = split_fields(line, "=;")
        key = f[0].lower()
        if state == "course":
            if key == "keyboard":
                keyboard = f[1] if len(f) > 1 else "all"
                base, langid = LAYOUTS.get(keyboard.lower(), ("", ""))
            elif key == "begin chapter":
                state = "lesson"
                lesson = {"title": None, "exercises": [], "line": n}
                lessons.append(lesson)
            elif key in ("end chapter", "begin exercise", "end exercise") or key == "event" or key.startswith("event_"):
                problem(where, "'%s' outside a lesson" % key)
            continue
        if state == "lesson":
            if key == "chapter name":
                if len(f) < 3 or f[1] != "1":
                    problem(where, "chapter name needs '1;' and a title")
                else:
                    lesson["title"] = f[2]
            elif key == "durationpercent":
                if len(f) < 2 or not is_int(f[1]):
                    problem(where, "durationpercent needs an integer")
            elif key[:8] == "new keys":
                if len(f) < 2:
                    problem(where, "new keys line without a value")
                elif key == "new keys" or key == "new keys_" + base:
                    v = trim(f[1])
                    new_keys |= {";"} if v == "SEMICOLON" else set(v)
            elif key == "begin exercise":
                state = "exercise"
                exercise = {"title": None, "drills": [], "allowed": set(new_keys) | {" "}, "line": n}
                lesson["exercises"].append(exercise)
            elif key == "end chapter":
                state = "course"
                if lesson["title"] is None:
                    problem(where, "lesson without chapter name")
                if not lesson["exercises"]:
                    problem(where, "lesson without exercises")
            elif key in ("extradesc", "hideexercises", "picture"):
                pass
            else:
                problem(where, "unknown lesson key '%s'" % key)
            continue
        # exercise
        if key == "end exercise":
            state = "lesson"
            if exercise["title"] is None:
                problem(where, "exercise without type line")
            active = [d for d in exercise["drills"] if d["active"]]
            if len(active) > 18:
                problem(where, "more than 18 active drills")
            if not exercise["drills"]:
                problem(where, "exercise without drills")
            continue
        if key == "type":
            exercise["title"] = f[1] if len(f) > 1 else ""
            continue
        if key == "notes":
            continue
        if key == "duration":
            if len(f) < 2 or not is_int(f[1]):
                problem(where, "duration needs an integer")
            continue
        if key[:5] != "event":
            problem(where, "unknown exercise key '%s'" % key)
            continue
        # drill line
        if len(line) > 5 and line[5] == "=":
            if len(line) - 6 > 540:
                problem(where, "drill line longer than 540 characters after '='")
        sel = f[0].upper()
        kind = f[1].upper() if len(f) > 1 else ""
        counts["drills"] += 1
        if sel not in SELECTORS:
            problem(where, "unknown selector " + sel)
        active = sel == "EVENT" or sel == "EVENT_PRI" or (base and sel == "EVENT_" + base.upper()) or \
            (langid and sel == "EVENT_" + langid)
        counts["active" if active else "inactive"] += 1
        if kind not in TYPES:
            problem(where, "unknown drill type " + kind)
            continue
        types_used.add(kind)
        if len(f) < 3 or not is_int(f[2]):
            problem(where, "duration field missing or not an integer")
        exercise["drills"].append({"kind": kind, "active": active, "fields": f})
        fld = lambda i: f[i - 1] if len(f) >= i else None  # noqa: E731
        typed = []  # texts the learner types

        src = fld(4)
        # text source
        if src is not None and src.upper().startswith("FILE:"):
            rel = src[5:]
            up = rel.upper()
            if ":" in rel or not any(x in up for x in (".TXT", ".INT", ".EX")):
                problem(where, "FILE: name that the editor would not take as a text file: " + rel)
            if not exact_exists(LESSONS, rel):
                problem(where, "missing text file " + rel)
            else:
                referenced.add(os.path.normpath(os.path.join(LESSONS, rel)))
                typed.append(read_text_file(os.path.join(LESSONS, rel), where))
        elif src is not None and kind not in NOT_TYPED and kind not in WORDGAMES and kind not in ("BUBBLES", "ABC"):
            if not re.match(r"(?i)(NIL|PHYSGEN:|HOMEROW:|KEYBUILDER:|WORDBUILDER:|TOUCHING:)", src):
                typed.append(src)

        if kind == "MESSAGE":
            if len(f) < 5:
                problem(where, "MESSAGE without title")
            if fld(6):
                if not exact_exists(ROOT, fld(6)):
                    problem(where, "missing picture " + fld(6))
                else:
                    referenced.add(os.path.normpath(os.path.join(ROOT, fld(6))))
            if fld(7) and fld(7).lower() not in ("left", "right"):
                problem(where, "field 7 should be left or right")
        elif kind == "HTMLMESSAGE":
            if not src or not exact_exists(LESSONS, src):
                problem(where, "missing HTML page %s" % src)
            else:
                page = os.path.join(LESSONS, src)
                referenced.add(os.path.normpath(page))
                p = ImgParser()
                p.feed(read_text_file(page, where))
                for img in p.srcs:
                    if not exact_exists(os.path.dirname(page), img):
                        problem(where, "HTML page %s names missing picture %s" % (src, img))
                    else:
                        referenced.add(os.path.normpath(os.path.join(os.path.dirname(page), img)))
            if len(f) < 5:
                problem(where, "HTMLMESSAGE without title")
        elif kind == "KEYINTRO":
            if len(f) < 6:
                problem(where, "KEYINTRO needs keys (5) and PRESS/SHOW (6)")
            else:
                if fld(6).upper() not in ("PRESS", "SHOW"):
                    problem(where, "KEYINTRO field 6 should be PRESS or SHOW")
                if fld(5) != "newkeys":
                    keys = decode_keys(fld(5))
                    bad = set(keys) - exercise["allowed"]
                    if bad:
                        problem(where, "KEYINTRO introduces keys not in the new keys lines: %r" % "".join(sorted(bad)))
        elif kind in ("KEY2", "NEWKEYS", "WORD"):
            if len(f) < 7:
                problem(where, kind + " needs fields 5-7")
            else:
                if fld(5).upper() not in ("ENTER", "SPACE"):
                    problem(where, "field 5 should be ENTER or SPACE")
                if not is_int(fld(6)):
                    problem(where, "field 6 (repetitions) not an integer")
                if not (is_int(fld(7)) or (kind == "KEY2" and fld(7).upper() == "NOSEMI")):
                    problem(where, "field 7 (maximum) not an integer")
        elif kind == "WORD2":
            if not fld(5) or fld(5).upper() not in ("ENTER", "SPACE"):
                problem(where, "WORD2 field 5 should be ENTER or SPACE")
        elif kind == "SENTENCE2":
            if not fld(5) or fld(5).upper() not in ("ENTER", "NOENTER"):
                problem(where, "SENTENCE2 field 5 should be ENTER or NOENTER")
        elif kind in CURSOR_TYPES:
            if not fld(5) or fld(5).lower() not in ("true", "false"):
                problem(where, kind + " field 5 should be the cursor choice true/false")
        elif kind in KEYB_TYPES:
            if not fld(5) or fld(5).lower() not in ("true", "false", "enter"):
                problem(where, kind + " field 5 should be ENTER or the cursor choice")
        elif kind in ("BUBBLES", "ABC"):
            if src == "keys":
                if not fld(5):
                    problem(where, kind + " with 'keys' needs the characters in field 5")
                else:
                    typed.append(fld(5))
            elif src != "none":
                problem(where, kind + " field 4 should be 'keys' or 'none'")
        elif kind in WORDGAMES:
            if not src or "\\" in src or not exact_exists(LESSONS, src):
                problem(where, "missing word file %s" % src)
            else:
                referenced.add(os.path.normpath(os.path.join(LESSONS, src)))
                typed.append(read_text_file(os.path.join(LESSONS, src), where))
        elif kind == "BUILDER":
            if not src:
                problem(where, "BUILDER needs field 4")
        elif kind == "TEST":
            if src and src.upper().startswith("ASK:"):
                if not glob.glob(os.path.join(ROOT, "Texts", "*.exm")):
                    problem(where, "TEST asks for a test but Texts/ holds none")
            else:
                problem(where, "TEST should ask: ASK:*.EXM")
        elif kind == "EXAMINTERNAL":
            if len(f) < 10 or not all(is_int(fld(i)) for i in range(6, 11 if len(f) >= 10 else 10)):
                problem(where, "EXAMINTERNAL needs integer criteria in fields 6-9 (10)")

        if len(f) >= 15:
            for i in range(11, 16):
                v = fld(i)
                if "." in v:
                    goal_refs.append((where, v))
                elif not is_int(v):
                    problem(where, "goal field %d not an integer: %s" % (i, v))
            if len(f) >= 16 and not (is_int(fld(16)) and 0 <= int(fld(16)) <= 6):
                problem(where, "objective (field 16) should be 0..6")
        if len(f) > 16:
            problem(where, "more than 16 fields")

        if active and kind not in NOT_TYPED:
            for t in typed:
                bad = set(t.replace("\r", "").replace("\n", "")) - exercise["allowed"]
                if bad:
                    problem(where, "%s uses keys not introduced yet: %r" % (kind, "".join(sorted(bad))))

    if state != "course":
        problem(name, "file ends inside a block")
    if keyboard is None:
        problem(name, "no keyboard line")
    for where, ref in goal_refs:
        m = re.fullmatch(r"(\d+)\.(\d+)", ref)
        if not m:
            problem(where, "bad goal reference " + ref)
            continue
        li, ei = int(m.group(1)), int(m.group(2))
        if not (1 <= li <= len(lessons) and 1 <= ei <= len(lessons[li - 1]["exercises"])):
            problem(where, "goal reference %s names no exercise" % ref)
            continue
        target = lessons[li - 1]["exercises"][ei - 1]["drills"]
        if not any(len(d["fields"]) >= 15 and d["fields"][11] != "0" for d in target):
            problem(where, "goal reference %s: that exercise has no drill with goals" % ref)
    n_ex = sum(len(l["exercises"]) for l in lessons)
    if "$chapters" in header and header["$chapters"] != str(len(lessons)):
        problem(name, "$chapters says %s, file has %d lessons" % (header["$chapters"], len(lessons)))
    return {
        "name": name, "id": course_id, "title": header.get("$description", ""),
        "language": header.get("$language", "").upper(), "keyboard": keyboard,
        "lessons": len(lessons), "exercises": n_ex, **counts, "types": types_used,
    }


def check_settings_file(path):
    text = read_text_file(path, os.path.relpath(path, ROOT))
    values = {}
    for line in text.split("\r\n"):
        if "=" in line:
            k, v = line.split("=", 1)
            values.setdefault(k.lower(), v)
    return values


def main():
    referenced = set()
    results = []
    cnts = sorted(glob.glob(os.path.join(LESSONS, "*.cnt")), key=str.lower)
    if not cnts:
        problem(LESSONS, "no course files")
    for path in cnts:
        results.append(check_course(path, referenced))

    # typing tests
    tests = sorted(glob.glob(os.path.join(ROOT, "Texts", "*.exi")))
    for exi in tests:
        values = check_settings_file(exi)
        exm = exi[:-4] + ".exm"
        if not os.path.isfile(exm):
            problem(exi, "no matching .exm text")
        else:
            read_text_file(exm, os.path.relpath(exm, ROOT))
        if not values.get("name"):
            problem(exi, "test without Name")

    # policy
    pol = os.path.join(ROOT, "policy.dyn")
    if not os.path.isfile(pol):
        problem(ROOT, "policy.dyn missing")
    else:
        values = check_settings_file(pol)
        if values.get("wpm_length") != "5":
            problem(pol, "wpm_length should be 5")

    # files below lessons/ that no course names
    for path in sorted(glob.glob(os.path.join(LESSONS, "**", "*"), recursive=True)):
        if os.path.isfile(path) and not path.endswith(".cnt") and os.path.normpath(path) not in referenced:
            problem(os.path.relpath(path, ROOT), "file is not referenced by any course")

    for r in results:
        print("%-14s %-5s %-11s lessons %2d  exercises %3d  drills %3d (active %3d, inactive %d)  types %d  %s"
              % (r["name"], r["language"] or "-", r["keyboard"], r["lessons"], r["exercises"], r["drills"],
                 r["active"], r["inactive"], len(r["types"]), r["title"]))
    if results:
        en = [r for r in results if r["name"] == "en_qwerty.cnt"]
        if en:
            missing = [t for t in TYPES if t not in en[0]["types"]]
            print("drill types unused in en_qwerty.cnt: %s" % (", ".join(missing) or "none"))
            if missing:
                problem("en_qwerty.cnt", "drill types not used: " + ", ".join(missing))
    print("typing tests: %d" % len(tests))
    for p in problems:
        print("PROBLEM " + p)
    print("%d problems" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
