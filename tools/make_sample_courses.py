#!/usr/bin/env python3
"""Write the sample content of the bundled tutor installation (data/).

Creates, below the installation root (default: data/ beside this tools/
folder, or the folder given as the only argument):

  lessons/en_qwerty.cnt   English touch typing, US QWERTY (16 lessons)
  lessons/de_qwertz.cnt   German touch typing, QWERTZ, umlauts and dead keys
  lessons/numpad.cnt      numeric keypad course
  lessons/en/, de/, num/  drill texts, word files, HTML pages and a picture
  homerow.png, numpad.png pictures of the text introduction pages
  Texts/                  typing tests (.exi settings and .exm texts)
  policy.dyn              installation-wide policy values

Every text file is written in Windows-1252 with CR LF line ends, without a
byte-order mark.  The drill texts are our own writing; tools/check_sample_courses.py
checks that each drill uses only the keys introduced up to its exercise.

Python 3 standard library only.  Output is deterministic (fixed random seeds,
no dates), so running the script twice gives identical files.
"""

import os
import random
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(HERE, "..", "data")
ROOT = os.path.normpath(ROOT)
LESSONS = os.path.join(ROOT, "lessons")

WRITTEN = []  # every file this run wrote, relative to ROOT


# --------------------------------------------------------------------------
# file writing

def write_text(rel, lines):
    """Write lines (list of str) as Windows-1252 with CR LF after each line."""
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="cp1252", newline="\r\n") as f:
        for line in lines:
            f.write(line + "\n")
    WRITTEN.append(rel)


def write_bytes(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    WRITTEN.append(rel)


# --------------------------------------------------------------------------
# course model and writer (same line layout as the editor writes)

def esc(field):
    """Escape ';' and '=' of a field with '%' so the field survives splitting."""
    field = str(field)
    assert field != "", "empty fields vanish when a line is split"
    assert field == field.strip(), "fields must not start or end with blanks: %r" % field
    assert not field.endswith("%"), "a field must not end with %%: %r" % field
    return field.replace(";", "%;").replace("=", "%=")


class Drill:
    def __init__(self, kind, duration, *fields, sel="EVENT"):
        self.sel = sel
        self.kind = kind
        self.duration = duration
        self.fields = [str(f) for f in fields]

    def line(self):
        parts = [self.sel + "=" + self.kind, str(self.duration)] + [esc(f) for f in self.fields]
        text = ";".join(parts)
        if self.sel == "EVENT":
            assert len(text) - 6 <= 540, "drill line too long: " + text[:60]
        return text


class Exercise:
    def __init__(self, title, drills, new_keys=(), notes="", weight=None):
        self.title = title
        self.drills = drills
        self.new_keys = list(new_keys)  # list of (key, value), written before the block
        self.notes = notes
        self.weight = weight

    def lines(self):
        out = []
        for key, value in self.new_keys:
            out.append(" " + key + "=" + value.replace(";", "%;").replace("=", "%="))
        out.append(" begin exercise")
        out.append("   type=" + esc(self.title))
        if self.notes:
            out.append("   notes=" + esc(self.notes))
        weight = self.weight
        if weight is None:
            weight = sum(d.duration for d in self.drills if d.sel in ("EVENT", "EVENT_QWERTY", "EVENT_PRI", "EVENT_09")) or 1
        out.append("   duration=%d" % weight)
        for d in self.drills:
            out.append("    " + d.line())
        out.append(" end exercise")
        out.append("")
        return out


class Lesson:
    def __init__(self, title, extradesc, exercises, percent=100, hide=False):
        self.title = title
        self.extradesc = extradesc
        self.exercises = exercises
        self.percent = percent
        self.hide = hide

    def lines(self):
        out = [" chapter name=1;" + esc(self.title)]
        if self.hide:
            out.append(" hideexercises=1")
        out.append(" durationpercent=%d" % self.percent)
        out.append(" extradesc=" + (esc(self.extradesc) if self.extradesc else ""))
        for ex in self.exercises:
            out.extend(ex.lines())
        return out


def write_course(filename, head, settings, name, keyboard, wizard, lessons, extra=()):
    lines = []
    lines.append("$description=" + head["description"])
    lines.append("$longdesc=" + head["longdesc"])
    lines.append("$version=7.0")
    if head.get("language"):
        lines.append("$language=" + head["language"].lower())
    lines.append("$chapters=%d" % len(lessons))
    if head.get("durationlist"):
        lines.append("$durationlist=" + head["durationlist"])
    lines.append("$copyright=Sample course of the Kestrova installation, free to copy and change")
    lines.append("'Sample course written by tools/make_sample_courses.py")
    lines.append("")
    lines.extend(settings)
    lines.append("")
    lines.append("contents name=" + name)
    lines.append("keyboard=" + keyboard)
    lines.append("wizardname=" + wizard)
    lines.append("simplewizard=1")
    lines.extend(extra)
    for lesson in lessons:
        lines.append("")
        lines.append("begin chapter")
        lines.extend(lesson.lines())
        lines.append("end chapter")
    write_text(os.path.join("lessons", filename), lines)


# --------------------------------------------------------------------------
# drill line helpers (fields from position 4 on)

Z = "0"


def goals(level, objective=None):
    """Fields 11-15 (and 16): accuracy offset, speed min, medium, maximum, second medium (CPM)."""
    base = 30 + 10 * level
    acc = -2 if level <= 3 else 0
    g = [str(acc), str(base), str(base + 20), str(base + 60), str(base + 40)]
    if objective is not None:
        g.append(str(objective))
    return g


def keyintro(keys="newkeys", mode="SHOW", sel="EVENT"):
    return Drill("KEYINTRO", 1, "NIL", keys, mode, sel=sel)


def newkeys(kind, dur, src, level, reps=3, maxreps=6, finish="SPACE", sel="EVENT", objective=None):
    """NEWKEYS, WORD and KEY2 drills: 5 Enter/Space, 6 repetitions, 7 maximum."""
    return Drill(kind, dur, src, finish, reps, maxreps, Z, Z, Z, *goals(level, objective), sel=sel)


def textdrill(kind, dur, src, level, f5="false", sel="EVENT", objective=None, goal_fields=None):
    """Text drills, key text drills and exams: field 5 and placeholders up to 10."""
    g = goal_fields if goal_fields is not None else goals(level, objective)
    return Drill(kind, dur, src, f5, Z, Z, Z, Z, Z, *g, sel=sel)


def game(kind, dur, *fields, sel="EVENT"):
    return Drill(kind, dur, *fields, sel=sel)


# --------------------------------------------------------------------------
# text helpers

def only(words, allowed):
    return [w for w in words if set(w) <= allowed]


def focus_words(pool, allowed, new, count, rng):
    """Words typable with `allowed` that contain one of the `new` keys, up to count."""
    cand = sorted({w for w in pool if set(w) <= allowed and set(w) & set(new)})
    rng.shuffle(cand)
    return cand[:count]


def review_words(pool, allowed, count, rng):
    cand = sorted({w for w in pool if set(w) <= allowed})
    rng.shuffle(cand)
    return cand[:count]


def key_pattern(new, known, rng, groups=12):
    """Short letter groups that drill the new keys, mixed with known ones."""
    new = list(new)
    known = [k for k in sorted(known) if k not in new and k != " "]
    anchors = [k for k in "fjdksla" if k in known] or known
    out = [a * 3 for a in new]
    out += [a + b + a for a in new for b in new if a != b]
    tries = 0
    while len(out) < groups and tries < 500:
        tries += 1
        a = rng.choice(new)
        if known:
            b = rng.choice(anchors if rng.random() < 0.5 else known)
        else:
            b = rng.choice(new)
        g = rng.choice([a + b, b + a, a + b + a, b + a + b, a + a + b, b + b + a])
        if g not in out:
            out.append(g)
    return " ".join(out[:groups])


def wrap(words, width=52):
    lines, cur = [], ""
    for w in words:
        if cur and len(cur) + 1 + len(w) > width:
            lines.append(cur)
            cur = w
        else:
            cur = (cur + " " + w) if cur else w
    if cur:
        lines.append(cur)
    return lines


def paragraph(sentences, allowed, rng, count=6, width=70):
    chosen = list(sentences)
    rng.shuffle(chosen)
    chosen = chosen[:count]
    if "." in allowed:
        text = " ".join(s if s.endswith((".", "!", "?")) else s + "." for s in chosen)
    elif "," in allowed:
        text = ", ".join(chosen)
    elif ";" in allowed:
        text = "; ".join(chosen)
    else:
        text = " ".join(chosen)
    return wrap(text.split(), width)


# ==========================================================================
# English course, US QWERTY

EN_POOL = """
a as ask asks add adds all fall falls dad dads lad lads sad salad salads flask flasks alas lass fad fads ads
is if aid aide aids ail ails idea ideas idle isle fee feed feel feels fees field fields file files fill fills fled flee flies
life like liked likes lie lied lies lid lids kid kids kill kills kiss sea seas see seed seeds seek seeks sell sells self side sides
silk ski skies skill skills sled slide slid said sail sails sale sales safe deal deals dial dies died desk desks disk lake lakes
leaf leak leaks lease less jail jails kale else ease easel ideal ideals deed deeds aisle fade faded failed fails jade
rule rules rude red read reads real rear ride rides rise risk risks rare raid rail rails dear deer dare dark dries drill drills
dress free fire fires fair far fur fuel full ruler sure surf use used user users usual issue issues area areas are air airs
raise raised sir rid rural fried fries frail fraud freak jar jars jerk lark liar lure sue sued dull duel dues duke dusk fear
feared refuse rider ladder leader reader fresh
at it its eat eats tea teas set sets sit sits site sat stay stays say says day days dry try tray trays tree trees treat treats
test tests tie ties tied title tile tiles till tilt yes yet year years yard yards style trust truly stuff start starts stars
steel still stir street strict dirty dusty duty easy early fast feet felt first fit fits fly fry jury just key keys kite lady
last late lately let lets list little lift fifty study safety tidy tire tired true used yeast yell rusty rely tasty really
sister stairs story tall taste state stated staff dusty salty kitty daily diary
he she her here hear heard head hide high his hit hat has had hair half hall hard hate heat heart hill hire huge hug held hurt
hush dish fish flesh flash fresh rush shade shake shall shark she shed sheet shelf shift shirt shut sight sigh sighed light
lights right rights fight flight eight height this that the there these they their thus thigh health healthy third thirst
threat three thrill gift gifts girl girls glad glass glue gas gate gates gear get gets great grass grid guard guess guest
ugly large legs leg egg eggs age aged edge edges flag flags drag drug sugar judge ledge tiger eager eagle agree agreed argue
gather digit dig dug rug jug rag tight highest hardest hugged shared
we were was way with who what where word words world work works water wide wife will wish wood woods wool wore worse worth
would write writer wrote two few saw raw law low slow show flow glow grow grew draw drew white wheel wheat wait walk walks
wall walls wash waste weather week weeks well west wet wild wire wise twig twist twelve sweet swift sword owl owls
of off often oil old or our out too tool tools took to told toad toast foot food fool floor for fork forty four fourth frost
go goes gold golf good door dog dogs do does doll dollar jog joke joy rose road roof root route rod sold solid sort sore story
store stood stool stole look looked hook hold holds hole hot hour house how ago also yellow follow fellow hollow slowly
through father howled short those whole
up upper put puts pull push paper page pages pair park part parts party past path pay pet pie pile pipe plate plot pool poor
post pot pour power press proud pure purse quiet quit quite quest equal squad square sip ship shop shops shape sheep sleep
sleepy slip step steps stop spot spots speed spell spider spirit split sport top tops tip trip trips type typed happy hope
hoped help helps keep kept lap leap lip lips hop drop drops deep depth equip quota quart quake please pilot porter quarter
me my am make made may map mark market mass master meal meat meet met mild milk mill miss mist more most mother move moved
movie must myself time times same some home form farm film firm from frame game games gave give five live lived love loved
over ever every very visit visited value view views vast velvet violet heavy level evil eve dream dreams dim team teams item
items storm summer swim jump jumps mud mouse male female family fame email smile smiles small smell mail metal warm mostly
cat cats car cars care cared cast catch cause cell city class clear clock close coat cold color cook cool copy cost could court
cover crew cry cup cut each face fact force ice jacket lace cake cakes call calls came camp cheap check chair chalk cheer
chief choice claim such much march match music rich picture circle circus record sauce sock socks space speech stretch
success teach teacher touch school coffee cottage cooked rice peace clever cloud clouds secret because coach
six fox mix mixed fix fixed tax taxi taxis text texts exit extra exact exactly expect expert explore express relax wax axe
excuse exercise sixty sixth example shock
zoo zero zip zest size prize lazy crazy dizzy fuzzy freeze quiz puzzle pizza jazz zeal maze haze hazy gaze amaze amazed zigzag
lizard dozed zoos quizzes sizes prizes
be by an and in on no not now new nine none one bad bag ban band bank bar bat bed bee beg bet big bin bit boat body bone book
books born both bowl box boy brain bread break bright bring broad broken brown build built bus busy but buy cabin began begin
behind believe below bench best better between bird birth black blue board bottle bottom brick bridge brief brother
bubble burn butter button cable number neighbor enough listen garden happen open often then than thank thin thing think
night nice next need never name near neck noise north nose note nothing noon lunch dinner dance sing song son sun sunny
round ground green queen window winter morning evening island animal answer banana beach blanket baby quick nicely
""".split()

# Sentences per lesson, each using only the keys known at the end of its lesson.
EN_SENTENCES = {
    1: ["a sad lad; a lass; all fall",
        "dad asks a lad; a lass adds",
        "ask dad; add salads; all lads ask",
        "a flask falls; alas; a lad asks",
        "dads ask; lads add; a lass falls",
        "all salads; a sad dad asks all lads"],
    2: ["a kid slid; dad said less",
        "life is like a lake",
        "lease a desk; sell a sled",
        "a silk leaf falls aside",
        "kids like idle skies",
        "all lies fail; ideas seek a field",
        "a jade isle lies aside a sea",
        "sail a sea; seek a safe isle",
        "dad liked a kale salad"],
    3: ["a fire is red; dear sir",
        "use a ruler; dress as a duke",
        "a fair dealer is sure",
        "free rides are rare",
        "a rare idea is a sure rule",
        "a dull drill failed; fur is dark",
        "rules are rules; users refuse",
        "a rural area is as far as a sea"],
    4: ["it is a test; try it just as it is",
        "yes; a dirty street is sad",
        "eat a tasty treat at tea",
        "stars at dusk are really early",
        "a tired lady stayed at a tidy desk",
        "let us try; still it is fair",
        "fifty keys sit idle at first",
        "a true study takes years",
        "sit still; stay at a desk; start"],
    5: ["the girl had a red flag",
        "she heard a tale at the high gate",
        "the light is right; the fight is fair",
        "the fish is fresh; the dish is hers",
        "eight girls agreed; they sighed",
        "this is the hardest task yet",
        "her sister fried eggs; he hugged her",
        "the tiger hid at the edge",
        "they shared their last gift"],
    6: ["we were told to follow the road",
        "who would like to walk there",
        "our house is white; the door is red",
        "a wolf howled at the dark sky",
        "water flows slowly through the woods",
        "two owls sat high as we looked",
        "the worst jokes are told at the worst hour",
        "she wrote a short story for her father",
        "the old dog goes out at four"],
    7: ["please put the paper up there",
        "a quiet sheep slept at the pool",
        "quit the shop; pay the porter",
        "the pipe is square; the path is steep",
        "stop the party at a quarter past four",
        "the pilot is quite sure of the route",
        "the port was a quiet spot for ships",
        "keep your papers safe"],
    8: ["my mother made a warm meal",
        "move over; we have very little time",
        "the movie was great",
        "five small items were put there",
        "we love the summer; the sea is warm",
        "she will visit my home",
        "the storm moved over the hills",
        "every team must play fair",
        "the metal gate moved slowly"],
    9: ["cats, dogs, mice, rats",
        "the city is cold, the coffee is warm",
        "catch the car; it is close",
        "she cooked rice, meat, peas",
        "the class is calm, the teacher is happy",
        "we will call the coach",
        "each chair is cheap",
        "clear the desk, check the clock, close the door"],
    10: ["the fox is quick.",
         "six taxis stood at the exit.",
         "fix the text. it is too short.",
         "relax. take a deep rest.",
         "the extra tax was a shock.",
         "mix the flour. it is exactly right.",
         "the expert explored a cave.",
         "exercise each day. it helps."],
    11: ["the zoo is closed today.",
         "the quiz was crazy/easy.",
         "a lazy lizard dozed.",
         "the size of the pizza is huge.",
         "the jazz players amazed us.",
         "prize/quiz/maze",
         "freeze the fish, dry the rice.",
         "a fuzzy zigzag path."],
    12: ["the quick brown fox jumps over the lazy dog.",
         "nine big books are on the bench.",
         "we began the job in the bright morning.",
         "the band played a new song in the park.",
         "brown bread and butter for lunch.",
         "bring a blanket and a book to the beach.",
         "the baby can sing and dance.",
         "a bank is not a bench, but both are nice."],
}

EN_CAPITALS_LEFT = [   # capitals typed with the right Shift key
    "Ask Fred.", "Sara reads.", "Dad and Ed sat.", "Greg was there.", "Tess will call.",
    "Walter and Ada visit Dover.", "Carl, Eva and Rosa are here.", "Bert gave Vera a gift.",
]
EN_CAPITALS_RIGHT = [  # capitals typed with the left Shift key
    "Jim and Kay.", "Lou is home.", "Ollie met Nina.", "Ivy and Hal joined us.",
    "Peter likes Madrid.", "Uncle Ken lives in Hull.", "Liam met Jo in Oslo.", "Meg and Paul sing.",
]
EN_CAPITALS = [
    "Anna and Bob went to Paris.",
    "The Nile is a long river.",
    "Dear Sam, I will call on Monday.",
    "Our club meets on Friday in Denver.",
    "Ella, Ken and Lisa live in Oslo.",
    "We flew from Rome to Vienna in June.",
    "Uncle Ted has a dog named Max.",
    "The Quiet Zone is open on Sunday.",
    "Yes, Xavier and Zoe will come in August.",
]
EN_NUMBERS = [
    "The train leaves at 7.45 from track 12.",
    "We sold 350 cups of tea in 2 days.",
    "Room 101 is on floor 1.",
    "She was born in 1987.",
    "Add 13 and 29 to get 42.",
    "Bus 66 stops at 8.10 and 8.40.",
    "The year 2000 had 366 days.",
    "Call 5 friends and bring 3 cakes.",
]
EN_SYMBOLS = {
    1: ["It's Jim's dog.", "A well-known and up-to-date list.", "Don't stop; it's a long-term plan.",
        "Ann's sister-in-law is here."],
    2: ["Wait! Is it true?", "Note: bring a pen.", "She said: \"Yes, of course!\"",
        "Really? \"Never!\" he said.", "Help! Where is the exit?"],
    3: ["Call 555-0199 (home) or 555-0142 (work).", "Write to: ann@example.com",
        "Ticket #7 is for row 12 (left side).", "Ask @desk about item #40."],
    4: ["Pay $25 & save 10%!", "2 + 3 = 5 and 4 * 6 = 24.", "Tom & Jerry cost $9.",
        "Price: $12 + $3 = $15 (50% off!)", "Use * for notes and # for numbers."],
}
EN_SPEED = [
    ["Typing well is a skill that grows with steady practice. Keep your eyes on the text,",
     "let your fingers find the keys, and return to the home row after every stroke.",
     "Speed comes on its own when accuracy is there first."],
    ["The small harbour town wakes up early. Fishing boats leave before the sun rises,",
     "and the bakery on the corner opens at six. By nine o'clock the market square is",
     "full of voices, fresh bread and the smell of coffee."],
    ["A good chair, a straight back and relaxed shoulders make long typing sessions",
     "easier. Take a short break every half hour: stand up, stretch your arms and look",
     "at something far away for a minute."],
    ["Rivers have shaped the land for millions of years. They carve valleys, carry sand",
     "to the sea and give water to fields, forests and cities. Many old towns were built",
     "where a river could be crossed."],
    ["Last summer we rented a small cabin near a quiet lake. Every morning we swam before",
     "breakfast, and in the evening we watched the stars from the wooden jetty. It was",
     "the most peaceful week of the year."],
]

EN_LETTERS = [
    # lesson number, title, (new keys per exercise), description
    (2, "E and I", ["e", "i"], "The middle fingers reach up from D and K to E and I."),
    (3, "R and U", ["r", "u"], "The index fingers reach up from F and J to R and U."),
    (4, "T and Y", ["t", "y"], "The index fingers stretch up and inwards to T and Y."),
    (5, "G and H", ["g", "h"], "The index fingers move sideways from F and J to G and H."),
    (6, "W and O", ["w", "o"], "The ring fingers reach up from S and L to W and O."),
    (7, "Q and P", ["q", "p"], "The little fingers reach up from A and ; to Q and P."),
    (8, "V and M", ["v", "m"], "The index fingers reach down from F and J to V and M."),
    (9, "C and comma", ["c", ","], "The middle fingers reach down from D and K to C and the comma."),
    (10, "X and period", ["x", "."], "The ring fingers reach down from S and L to X and the period."),
    (11, "Z and slash", ["z", "/"], "The little fingers reach down from A and ; to Z and the slash."),
    (12, "B and N", ["b", "n"], "The index fingers reach down and inwards to B and N."),
]

HOME = set("asdfjkl;")


def en_course():
    rng = random.Random(1201)
    t = []  # text files to write: (rel, lines)
    lessons = []
    level = 1
    allowed = set(" ")

    def add_file(name, lines):
        rel = "en/" + name
        t.append(("lessons/" + rel, lines))
        return rel

    # ---- lesson 1: home row -------------------------------------------------
    welcome = add_file("welcome.txt", [
        "Welcome to touch typing!",
        "",
        "Put your left fingers on A S D F and your right fingers on J K L ;",
        "The keys F and J have small bumps: find them without looking.",
        "Your thumbs rest on the space bar.",
        "",
        "Look at the screen, not at your hands. Go slowly at first:",
        "accuracy comes first, speed follows.",
    ])
    ex = []
    ex.append(Exercise("Getting started", [
        game("HTMLMESSAGE", 1, "en/posture.html", "Sit well, type well"),
        game("HTMLMESSAGE", 1, "en/homerow.html", "The home row"),
        game("MESSAGE", 1, "FILE:" + welcome, "Welcome", "homerow.png", "left"),
    ], notes="Two HTML pages and a text page with a picture."))
    steps = [("F and J", "fj"), ("D and K", "dk"), ("S and L", "sl"), ("A and ;", "a;")]
    for i, (title, keys) in enumerate(steps):
        nk = [("new keys", k if k != ";" else "SEMICOLON") for k in keys] if keys == "a;" else [("new keys", keys)]
        allowed |= set(keys)
        drills = [keyintro(mode="PRESS" if i == 0 else "SHOW")]
        drills.append(newkeys("NEWKEYS", 3, key_pattern(keys, allowed, rng, 10), level, 3, 6))
        if i == 0:
            drills.append(newkeys("KEY2", 3, "PHYSGEN:fingers:4,5", level, 2, 4))
        elif i == 1:
            drills.append(newkeys("KEY2", 3, "PHYSGEN:fingers:3,4,5,6|row:3", level, 2, 4))
        else:
            drills.append(newkeys("KEY2", 3, key_pattern(keys, allowed, rng, 12), level, 2, "NOSEMI" if ";" in keys else 4))
        words = focus_words(EN_POOL, allowed, keys, 10, rng)
        if words:
            drills.append(newkeys("WORD", 3, " ".join(words), level, 2, 3))
        ex.append(Exercise(title, drills, new_keys=nk))
    sent = add_file("l01_phrases.txt", EN_SENTENCES[1])
    words = add_file("l01_words.txt", review_words(EN_POOL, allowed, 30, rng))
    ex.append(Exercise("Home row practice", [
        newkeys("KEY2", 2, "HOMEROW:HOMEROW", level, 2, 4),
        textdrill("KEYBROW", 3, " ".join(review_words(EN_POOL, allowed, 14, rng)), level),
        textdrill("SENTENCE2", 4, "FILE:" + sent, level, "ENTER"),
        game("BUBBLES", 3, "keys", "asdfjkl"),
        game("WORDTRIS", 3, words, "false"),
    ], notes="Review of the whole home row with a game at the end."))
    lessons.append(Lesson("Home row", "A S D F and J K L ; - the base of touch typing.", ex))

    # ---- lessons 2-12: letters ------------------------------------------------
    for (num, title, keys, desc) in EN_LETTERS:
        level = num
        ex = []
        # exercise per new key
        for k in keys:
            allowed.add(k)
            nk = [("new keys", k)]
            name = {",": "comma", ".": "period", "/": "slash"}.get(k, k.upper())
            drills = [keyintro(mode="PRESS" if num % 2 == 0 else "SHOW")]
            pattern = key_pattern(k, allowed, rng, 10)
            if num in (3, 7, 10):
                drills.append(newkeys("NEWKEYS", 3, pattern, level, 3, 6))
            else:
                drills.append(newkeys("KEY2", 3, pattern, level, 3, 6))
            if num == 2:
                drills.append(newkeys("KEY2", 2, "KEYBUILDER:" + k, level, 2, 4))
            if num == 4:
                drills.append(newkeys("KEY2", 2, "TOUCHING:" + k, level, 2, 4))
            if num == 5 and k == "g":
                drills.append(newkeys("KEY2", 2, "PHYSGEN:fingers:4,5|row:3", level, 2, 4))
            fw = focus_words(EN_POOL, allowed, k, 12, rng)
            if fw:
                kind = "WORD" if num in (3, 6, 9, 12) else "WORD2"
                if kind == "WORD":
                    drills.append(newkeys("WORD", 3, " ".join(fw), level, 2, 3))
                else:
                    drills.append(textdrill("WORD2", 3, " ".join(fw), level, "SPACE"))
            ex.append(Exercise("New key: " + name, drills, new_keys=nk))
        # words exercise
        fw = focus_words(EN_POOL, allowed, "".join(keys), 40, rng)
        wfile = add_file("l%02d_words.txt" % num, fw)
        wdrills = [textdrill("WORD2", 3, "FILE:" + wfile, level, "SPACE")]
        if num == 3:
            wdrills.append(textdrill("KEYBSENTENCE", 3, " ".join(fw[:16]), level))
            wdrills.append(game("WORDTRIS", 3, wfile, "false"))
        elif num == 4:
            wdrills.append(game("CLOUDS", 3, wfile, "false"))
        elif num == 5:
            wdrills.append(textdrill("KEYBOARD", 3, " ".join(fw[:18]), level))
        elif num == 6:
            wdrills.append(game("CLOUDRACE", 3, wfile))
        elif num == 8:
            wdrills.append(game("PIPEGAME", 3, wfile))
        elif num == 12:
            wdrills.append(game("ABC", 3, "none"))
            wdrills.append(game("CLOUDS", 3, wfile, "false", sel="EVENT_NONE"))
        else:
            if keys[1].isalpha():
                wdrills.append(game("BUBBLES", 3, "keys", "".join(keys)))
            else:
                wdrills.append(game("BUBBLES", 3, "none"))
        ex.append(Exercise(title + ": words", wdrills))
        # sentences exercise
        sents = EN_SENTENCES[num]
        sfile = add_file("l%02d_sentences.txt" % num, sents)
        pfile = add_file("l%02d_text.txt" % num, paragraph(
            sum((EN_SENTENCES[n] for n in range(max(1, num - 2), num + 1)), []), allowed, rng))
        sdr = []
        if num == 9:
            sdr.append(textdrill("SENTENCE2", 4, "FILE:" + sfile, level, "NOENTER"))
        else:
            sdr.append(textdrill("SENTENCE2", 4, "FILE:" + sfile, level, "ENTER"))
        if num == 4:
            sdr.append(textdrill("PARAGRAPH2", 4, "FILE:" + pfile, level))
        elif num == 5:
            sdr.append(textdrill("SENTENCE", 4, "FILE:" + pfile, level))
        elif num == 6:
            sdr.append(textdrill("TEXT", 4, "FILE:" + pfile, level))
            sdr.append(textdrill("KEYBPARAGRAPH", 3, "FILE:" + sfile, level))
        elif num == 7:
            sdr.append(textdrill("PARAGRAPH", 4, "FILE:" + pfile, level))
        elif num == 8:
            sdr.append(textdrill("TEXT2", 4, "FILE:" + pfile, level))
        elif num == 11:
            sdr.append(textdrill("TEXT2", 4, "FILE:" + pfile, level))
            qz = add_file("l11_qwertz.txt", [
                "on a qwertz layout the z sits over the h.",
                "this drill is only for qwertz layouts.",
                "zest, zeal, haze, lazy, crazy, dizzy, fuzzy."])
            sdr.append(textdrill("TEXT2", 3, "FILE:" + qz, level, sel="EVENT_QWERTZ"))
            sdr.append(newkeys("KEY2", 2, "z/z /z/ zz// a/z /az", level, 2, 4, sel="EVENT_QWERTY"))
        else:
            sdr.append(textdrill("TEXT2", 4, "FILE:" + pfile, level))
        ex.append(Exercise(title + ": sentences", sdr))
        # lesson test
        tdr = []
        if num == 7:
            tdr.append(textdrill("EASYEXAM", 4, "FILE:" + pfile, level))
        elif num == 8:
            tdr.append(textdrill("EXAM2", 5, "FILE:" + pfile, level))
        elif num == 10:
            tdr.append(textdrill("EXAM", 5, "FILE:" + pfile, level))
        elif num == 12:
            tdr.append(game("BUILDER", 5, "FIXED"))
            tdr.append(textdrill("EXAM2", 5, "FILE:" + pfile, level))
        if tdr:
            ex.append(Exercise(title + ": lesson test", tdr, notes="Pass this test to finish the lesson."))
        lessons.append(Lesson(title, desc, ex))

    # ---- lesson 13: capitals ----------------------------------------------------
    level = 13
    ex = []
    left_caps = "QWERTASDFGZXCVB"
    right_caps = "YUIOPHJKLNM"
    allowed |= set(left_caps)
    ex.append(Exercise("Right Shift: capitals of the left hand", [
        keyintro(),
        newkeys("KEY2", 3, "Aa Ss Dd Ff Gg Qq Ww Ee Rr Tt Zz Xx Cc Vv Bb", level, 2, 4),
        textdrill("SENTENCE2", 4, " ".join(EN_CAPITALS_LEFT), level, "NOENTER"),
    ], new_keys=[("new keys", left_caps)],
        notes="Hold the right Shift key with the right little finger."))
    allowed |= set(right_caps)
    ex.append(Exercise("Left Shift: capitals of the right hand", [
        keyintro(),
        newkeys("KEY2", 3, "Jj Kk Ll Hh Yy Uu Ii Oo Pp Nn Mm", level, 2, 4),
        textdrill("SENTENCE2", 4, " ".join(EN_CAPITALS_RIGHT), level, "NOENTER"),
    ], new_keys=[("new keys", right_caps)],
        notes="Hold the left Shift key with the left little finger."))
    cfile = add_file("l13_capitals.txt", EN_CAPITALS)
    cpri = add_file("l13_names.txt", wrap("Alice Bob Clara David Emma Frank Grace Henry Iris Jack Kate Leo Mia Noah Olivia Paul Quinn Rosa Sam Tina Uma Victor Wendy Xena Yusuf Zoe".split(), 60))
    ex.append(Exercise("Capitals in sentences", [
        textdrill("SENTENCE2", 4, "FILE:" + cfile, level, "ENTER"),
        textdrill("KEYBSENTENCE", 3, "FILE:" + cpri, level, sel="EVENT_PRI"),
        textdrill("TEXT2", 3, "FILE:" + cpri, level, sel="EVENT_ALT"),
        game("BUBBLES", 3, "none"),
    ], notes="The names drill has two variants: one for the primary and one for an alternative keyboard."))
    lessons.append(Lesson("Shift keys and capitals", "Capital letters with the Shift key of the other hand.", ex))

    # ---- lesson 14: numbers -------------------------------------------------------
    level = 14
    ex = []
    for title, keys in (("Numbers 4 5 6 7", "4567"), ("Numbers 1 2 3", "123"), ("Numbers 8 9 0", "890")):
        allowed |= set(keys)
        pat = " ".join(a + b + a for a in keys for b in keys if a != b)
        ex.append(Exercise(title, [
            keyintro(),
            newkeys("NEWKEYS", 3, pat, level, 3, 6),
            newkeys("KEY2", 3, " ".join(k * 3 for k in keys) + " " + " ".join(keys), level, 2, 4),
        ], new_keys=[("new keys", keys)]))
    nfile = add_file("l14_numbers.txt", EN_NUMBERS)
    ex.append(Exercise("Numbers in sentences", [
        newkeys("KEY2", 2, "PHYSGEN:row:1", level, 2, 4),
        textdrill("SENTENCE2", 4, "FILE:" + nfile, level, "ENTER"),
        textdrill("KEYBOARD", 3, "FILE:" + nfile, level, sel="EVENT_09"),
        game("BUBBLES", 3, "keys", "1234567890"),
    ], notes="The keyboarding drill runs only on English keyboards."))
    lessons.append(Lesson("Numbers", "The top row: digits 1 to 0.", ex))

    # ---- lesson 15: symbols --------------------------------------------------------
    level = 15
    ex = []
    sym_steps = [
        ("Apostrophe and hyphen", "'-", "%27-"),
        ("Exclamation, question mark, colon and quotes", "!?:\"", "newkeys"),
        ("Brackets, at sign and number sign", "()@#", "newkeys"),
        ("Dollar, percent, ampersand, star, plus and equals", "$%&*+=", "%24%25%26%2A%2B%3D"),
    ]
    for i, (title, keys, intro) in enumerate(sym_steps, 1):
        allowed |= set(keys)
        sfile = add_file("l15_symbols%d.txt" % i, EN_SYMBOLS[i])
        ex.append(Exercise(title, [
            keyintro(intro, "SHOW"),
            newkeys("KEY2", 3, " ".join(k + k + k for k in keys) + " " + " ".join("a" + k + "a" for k in keys), level, 2, 4),
            textdrill("SENTENCE2", 4, "FILE:" + sfile, level, "ENTER"),
        ], new_keys=[("new keys", keys)]))
    ex.append(Exercise("Symbols review", [
        game("MESSAGE", 1, "Symbols often need the Shift key. Keep the other fingers near the home row.", "Symbols"),
        textdrill("KEYBPARAGRAPH", 4, "FILE:en/l15_symbols4.txt", level),
    ]))
    lessons.append(Lesson("Symbols", "Punctuation and the symbols on the number keys.", ex))

    # ---- lesson 16: speed building ------------------------------------------------------
    level = 16
    ex = []
    speed_files = [add_file("l16_speed%d.txt" % (i + 1), p) for i, p in enumerate(EN_SPEED)]
    allw = add_file("l16_words.txt", review_words(EN_POOL, allowed, 60, rng))
    ex.append(Exercise("Warm-up", [
        textdrill("WORD2", 3, "WORDBUILDER:asdfghjkl", level, "SPACE"),
        textdrill("WORD2", 3, "FILE:" + allw, level, "SPACE"),
        game("CLOUDRACE", 3, allw),
    ], notes="The first word drill takes its words from the review wizard database of the course."))
    ex.append(Exercise("Speed paragraphs", [
        textdrill("PARAGRAPH2", 4, "FILE:" + speed_files[0], level, objective=1),
        textdrill("TEXT", 4, "FILE:" + speed_files[1], level, objective=1),
        textdrill("TEXT2", 4, "FILE:" + speed_files[2], level, objective=2),
    ]))
    ex.append(Exercise("Review wizard and typing test", [
        game("BUILDER", 5, "GUI"),
        game("TEST", 5, "ASK:*.EXM"),
    ], notes="The review wizard adapts to your difficult keys; the typing test offers the tests of the texts folder."))
    ex.append(Exercise("Final exam", [
        textdrill("EXAMINTERNAL", 5, "FILE:" + speed_files[3], level,
                  goal_fields=["0", "16.2", "16.2", "16.2", "16.2"]),
        Drill("EXAMINTERNAL", 5, "FILE:" + speed_files[4], "false", 25, 92, 0, 20, 1,
              *goals(level)),
        Drill("FINALTEST", 1, "NIL"),
    ], notes="Goals of the first exam come from exercise 2 of this lesson."))
    # fix the first exam's own criteria (fields 6-10)
    ex[-1].drills[0].fields[2:7] = ["20", "90", "0", "18", "0"]
    lessons.append(Lesson("Speed building", "Longer texts, the review wizard and the final exam.", ex))

    settings = [
        "newkeysloops=0", "wordloop=0", "wordmaxloop=0",
        "load icr=", "goalinfo=Goal: 35 words per minute with at least 95 percent accuracy",
        "short name=EN QWERTY",
        "default time=35",
    ]
    head = {
        "description": "English Touch Typing (US QWERTY)",
        "longdesc": "Learn all letters, capitals, numbers and symbols of the US keyboard by touch, "
                    "from the home row to fluent text.",
        "language": "ENG",
    }
    for rel, lines in t:
        write_text(rel, lines)
    write_course("en_qwerty.cnt", head, settings, head["description"], "qwerty.kbd", "en_qwerty", lessons)


# ==========================================================================
# German course, QWERTZ (static duration system, minutes in field 3)

DE_POOL = """
da das dass als all fall falls hals glas gas saal aal lass hass ja sah lag kahl jagd fass las öl
der die ein eine einen er sie es ihr ihn in an und nur neu nie nein rein fein sein seine reisen riesen ruhe rufen hand hund
sand land lang lager laden leise lesen elf nun kind hier sind singen reden raus rund gern gerade fragen sagen nase regen seife
leder feder kern ferne fahren fallen gefallen eilen heilen ruhig hinein heraus erde ende alle allein nadel nagel kugel dank
danke frau haus grau arena giraffe ringe runde rinde reise rasen rede lauf laufen hase reh fiel lief fand sahne
wir sitzen im zimmer mond scheint hell morgen kommt zug katze schlief auf sofa wo ist mein schuh machen heute reise wind weht
stark trinkt warmen tee winter kalt schiff liegt hafen montag lernen neue tasten tisch ton tor tag zeit zeitung zehn zwei
drei wort worte woche wolke wolken wasser wetter wald welt warm weg wieder mit mich mir mann mutter name nacht noch oft ohne
ort osten sonne stadt stern sommer strom sturm tante tochter turm uhr unten mittag monat minute mensch menschen markt
schnee schon schreiben schule dach dich doch echt acht auch nicht licht milch kirche kuchen tuch macht mittwoch
über brücke fährt bus straße nass papier quiz spiel spiele baby schläft text exakt party war gut aber zu laut äpfel birnen
pflaumen größe müde früh bett buch bild boot bahn berg blume brot bitte bleiben biene fisch flasche gemüse hütte käse
kälte länder mädchen märz möbel öffnen prüfung quelle quer qualität spät süden tür übung vater vogel viel vier vor von
volk xylophon yacht jahr typ hexe taxi boxen fuß grüße süß weiß heiß groß spaß fleiß
""".split()

DE_SENTENCES = {
    1: ["da lag das glas", "ja da lag das glas", "das öl lag da", "sah das glas", "das gas als glas"],
    2: ["er sah den hund", "er fand den sand", "nie sah er den riesen", "sie sagen nein",
        "ein feiner regen fiel", "die kinder singen gern", "er fuhr an den see",
        "der hase lief ins freie", "ein kleiner hund sah ein reh", "alle sagen danke"],
    3: ["wir sitzen im zimmer", "der mond scheint hell", "morgen kommt der zug",
        "die katze schlief auf dem sofa", "wo ist mein schuh", "wir machen heute eine reise",
        "der wind weht stark", "sie trinkt einen warmen tee", "im winter ist es kalt",
        "das schiff liegt im hafen", "am montag lernen wir neue tasten"],
    4: ["über die brücke fährt ein bus.", "die straße ist nass.", "das papier liegt auf dem tisch.",
        "das baby schläft.", "der text ist exakt.", "die party war gut, aber zu laut.",
        "äpfel, birnen, pflaumen.", "müde kinder gehen früh ins bett.",
        "die größe passt genau.", "ein quiz mit vier fragen - ganz leicht."],
}
DE_CAPS_LEFT = ["Anna sagt, das Wetter ist gut.", "Das Rad steht vor der Tür.",
                "Eva und Frieda essen Brot.", "Gestern war Sonntag.", "Carla schreibt einen Brief."]
DE_CAPS_RIGHT = ["Karl und Jan laufen.", "Im Juni ist es heiß.", "Heute kommt Otto.",
                 "Nina kauft Milch.", "Lena und Max lesen ein Buch."]
DE_CAPS = ["Der Hund schläft im Garten.", "Am Montag fahren wir nach Berlin.",
           "Die Kinder spielen mit dem Ball.", "Ärger ist nicht gut.",
           "Österreich und die Schweiz liegen im Süden.", "Übung macht den Meister.",
           "Wir treffen uns um zehn Uhr am Markt."]
DE_DEAD = {
    1: ["Das Café ist klein.", "Wir trinken Rosé im Café.", "Ein Soufflé zum Dessert.",
        "Das Exposé liegt auf dem Tisch.", "Im Varieté spielt heute Musik."],
    2: ["Wir essen à la carte.", "Er hat ein Déjà-vu.", "Die Crème ist frisch.",
        "Im Café gibt es Crème und Kuchen."],
    3: ["Im Café gibt es Crêpes.", "Die Crème brûlée ist süß.", "Die Côte d'Azur liegt am Meer.",
        "Ein Löffel Crème fraîche.", "Die Pâtisserie hat frische Crêpes."],
}


def dead_key_material(keys, sentences):
    """Key drill text for accented letters: each letter alone, then the words that hold them."""
    words = []
    for sentence in sentences:
        for w in sentence.split():
            w = w.strip(".,")
            if set(w) & set(keys) and w not in words:
                words.append(w)
    return " ".join([k * 3 for k in keys] + words)


def de_course():
    rng = random.Random(4907)
    t = []
    lessons = []
    allowed = set(" ")

    def add_file(name, lines):
        rel = "de/" + name
        t.append(("lessons/" + rel, lines))
        return rel

    def key_exercises(steps, lv):
        """One exercise per (title, keys): introduction, key drill and, when the keys make
        words yet, a word drill."""
        out = []
        for title, keys in steps:
            allowed.update(keys)
            fw = focus_words(DE_POOL, allowed, keys, 12, rng)
            drills = [keyintro(), newkeys("KEY2", 3, key_pattern(keys, allowed, rng, 10), lv, 3, 6)]
            if fw:
                drills.append(textdrill("WORD2", 3, " ".join(fw), lv, "SPACE"))
            out.append(Exercise(title, drills, new_keys=[("new keys", keys)]))
        return out

    # ---- lesson 1: Grundreihe ----
    lv = 1
    ex = []
    steps = [("F und J", [("new keys", "fj")], "fj"),
             ("D, K, S und L", [("new keys", "dksl")], "dksl"),
             ("A und Ö", [("new keys", "a"), ("new keys_qwertz", "ö")], "aö"),
             ("G und H", [("new keys", "gh")], "gh")]
    for i, (title, nk, keys) in enumerate(steps):
        allowed |= set(keys)
        drills = [keyintro(mode="PRESS" if i == 0 else "SHOW"),
                  newkeys("KEY2", 3, key_pattern(keys, allowed, rng, 10), lv, 3, 6)]
        fw = focus_words(DE_POOL, allowed, keys, 10, rng)
        if fw:
            drills.append(textdrill("WORD2", 3, " ".join(fw), lv, "SPACE"))
        ex.append(Exercise(title, drills, new_keys=nk))
    s1 = add_file("l01_saetze.txt", DE_SENTENCES[1])
    ex.append(Exercise("Grundreihe: Wörter und Sätze", [
        textdrill("SENTENCE2", 4, "FILE:" + s1, lv, "ENTER"),
        game("BUBBLES", 3, "keys", "asdfghjklö"),
    ]))
    lessons.append(Lesson("Grundreihe", "A S D F und J K L Ö, dazu G und H.", ex))

    # ---- lesson 2: e i r u n ----
    lv = 2
    ex = key_exercises((("E und I", "ei"), ("R und U", "ru"), ("N", "n")), lv)
    s2 = add_file("l02_saetze.txt", DE_SENTENCES[2])
    w2 = add_file("l02_woerter.txt", focus_words(DE_POOL, allowed, "eirun", 30, rng))
    ex.append(Exercise("Wörter und Sätze", [
        textdrill("SENTENCE2", 4, "FILE:" + s2, lv, "ENTER"),
        game("WORDTRIS", 3, w2, "false"),
    ]))
    lessons.append(Lesson("E, I, R, U und N", "Die Mittel- und Zeigefinger greifen nach oben, N liegt unten rechts.", ex))

    # ---- lesson 3: t z w o m c ----
    lv = 3
    ex = key_exercises((("T und Z", "tz"), ("W und O", "wo"), ("M und C", "mc")), lv)
    s3 = add_file("l03_saetze.txt", DE_SENTENCES[3])
    p3 = add_file("l03_text.txt", paragraph(DE_SENTENCES[2] + DE_SENTENCES[3], allowed, rng, 8))
    ex.append(Exercise("Sätze und Text", [
        textdrill("SENTENCE2", 4, "FILE:" + s3, lv, "ENTER"),
        textdrill("TEXT2", 4, "FILE:" + p3, lv),
    ]))
    lessons.append(Lesson("T, Z, W, O, M und C", "Auf der deutschen Tastatur liegt das Z oben, zwischen T und U.", ex))

    # ---- lesson 4: umlauts, ß and the remaining keys ----
    lv = 4
    ex = key_exercises((("Ü und Ä", "üä"), ("ß, P und Q", "ßpq"), ("V, B, Y und X", "vbyx"),
                        ("Komma, Punkt, Bindestrich und Apostroph", ",.-'")), lv)
    s4 = add_file("l04_saetze.txt", DE_SENTENCES[4])
    p4 = add_file("l04_text.txt", paragraph(DE_SENTENCES[3] + DE_SENTENCES[4], allowed, rng, 8))
    ex.append(Exercise("Alle Buchstaben", [
        textdrill("SENTENCE2", 4, "FILE:" + s4, lv, "ENTER"),
        textdrill("PARAGRAPH2", 4, "FILE:" + p4, lv),
        textdrill("EXAM2", 5, "FILE:" + p4, lv),
    ]))
    lessons.append(Lesson("Umlaute, ß und die übrigen Tasten", "Ü, Ä und ß liegen rechts neben der Grundreihe.", ex))

    # ---- lesson 5: capitals ----
    lv = 5
    ex = []
    left = "QWERTASDFGYXCVB"
    right = "ZUIOPÜHJKLÖÄNM"
    allowed |= set(left)
    ex.append(Exercise("Großbuchstaben der linken Hand", [
        keyintro(),
        textdrill("SENTENCE2", 4, " ".join(DE_CAPS_LEFT), lv, "NOENTER"),
    ], new_keys=[("new keys", left)], notes="Die rechte Umschalttaste mit dem rechten kleinen Finger halten."))
    allowed |= set(right)
    ex.append(Exercise("Großbuchstaben der rechten Hand", [
        keyintro(),
        textdrill("SENTENCE2", 4, " ".join(DE_CAPS_RIGHT), lv, "NOENTER"),
    ], new_keys=[("new keys", right)], notes="Die linke Umschalttaste mit dem linken kleinen Finger halten."))
    s5 = add_file("l05_saetze.txt", DE_CAPS)
    ex.append(Exercise("Hauptwörter und Namen", [
        textdrill("SENTENCE2", 4, "FILE:" + s5, lv, "ENTER"),
        game("BUBBLES", 3, "none"),
    ]))
    lessons.append(Lesson("Großschreibung", "Hauptwörter und Satzanfänge mit der Umschalttaste.", ex))

    # ---- lesson 6: dead keys ----
    lv = 6
    ex = []
    msg = add_file("l06_tottasten.txt", [
        "Tottasten schreiben nichts, wenn man sie drückt.",
        "Erst die nächste Taste setzt das Zeichen zusammen:",
        "´ und dann e ergibt é, Umschalt+´ und dann a ergibt à,",
        "^ und dann e ergibt ê.",
    ])
    for i, (title, keys) in enumerate((("Akut: é", "é"), ("Gravis: è und à", "èà"),
                                        ("Zirkumflex: ê, â, ô, î und û", "êâôîû")), 1):
        allowed |= set(keys)
        sf = add_file("l06_tottasten%d.txt" % i, DE_DEAD[i])
        drills = []
        if i == 1:
            drills.append(game("MESSAGE", 1, "FILE:" + msg, "Tottasten"))
        drills += [
            keyintro(mode="PRESS"),
            newkeys("KEY2", 3, dead_key_material(keys, DE_DEAD[i]), lv, 2, 4),
            textdrill("SENTENCE2", 4, "FILE:" + sf, lv, "ENTER"),
        ]
        ex.append(Exercise(title, drills, new_keys=[("new keys", keys)]))
    lessons.append(Lesson("Tottasten: Café, Crème und Crêpe", "Akzente mit den Tottasten ´, ` und ^.", ex))

    settings = [
        "newkeysloops=0", "wordloop=0", "wordmaxloop=0",
        "load icr=", "goalinfo=Ziel: 30 Wörter pro Minute bei 95 Prozent Genauigkeit",
        "short name=DE QWERTZ",
        "durationsystem=static", "defaultduration=1", "lessondurations=15,30,45",
        "accuracygoals=90,94,97", "eventdurationmargin=0", "dynamicdurationmargin=0",
    ]
    head = {
        "description": "Zehnfingerschreiben (Deutsch, QWERTZ)",
        "longdesc": "Die deutsche Tastatur blind schreiben: Grundreihe, alle Buchstaben, Umlaute und ß, "
                    "Großschreibung und die Tottasten für Café, Crème und Crêpe.",
        "language": "GER",
        "durationlist": "15,30,45",
    }
    for rel, lines in t:
        write_text(rel, lines)
    write_course("de_qwertz.cnt", head, settings, head["description"], "qwertz.kbd", "de_qwertz", lessons)


# ==========================================================================
# Numeric keypad course

def num_course():
    rng = random.Random(77)
    t = []
    lessons = []

    def add_file(name, lines):
        rel = "num/" + name
        t.append(("lessons/" + rel, lines))
        return rel

    def numbers(keys, count, lo=2, hi=4):
        out = []
        for _ in range(count):
            n = rng.randint(lo, hi)
            s = "".join(rng.choice(keys) for _ in range(n))
            if s[0] == "0" and len(s) > 1:
                s = rng.choice([k for k in keys if k != "0"] or ["1"]) + s[1:]
            out.append(s)
        return out

    allowed = ""
    steps = [
        (1, "4, 5 and 6", "456", "The index finger rests on 4, the middle finger on 5 (with the bump), the ring finger on 6."),
        (2, "7, 8 and 9", "789", "Reach up from 4, 5 and 6 to 7, 8 and 9."),
        (3, "1, 2 and 3", "123", "Reach down from 4, 5 and 6 to 1, 2 and 3."),
    ]
    for num, title, keys, desc in steps:
        allowed += keys
        ex = []
        first = []
        if num == 1:
            first.append(game("MESSAGE", 1, desc + " The little finger presses Enter.", "The numeric keypad", "numpad.png", "right"))
        first += [keyintro(mode="PRESS"),
                  newkeys("NEWKEYS", 3, " ".join(a + b + a + b for a in keys for b in keys if a != b), num, 3, 6, "ENTER"),
                  newkeys("KEY2", 3, " ".join(numbers(keys, 12, 3, 3)), num, 2, 4, "ENTER")]
        ex.append(Exercise("New keys " + title, first, new_keys=[("new keys", keys)]))
        lines = add_file("l%02d_numbers.txt" % num, numbers(allowed, 24, 2, 5))
        ex.append(Exercise("Numbers with " + title, [
            newkeys("WORD", 3, " ".join(numbers(allowed, 14, 2, 4)), num, 2, 3, "ENTER"),
            textdrill("TEXT2", 4, "FILE:" + lines, num),
            game("BUBBLES", 3, "keys", allowed),
        ]))
        lessons.append(Lesson(title, desc, ex))

    ex = []
    allowed += "0"
    ex.append(Exercise("New key 0", [
        keyintro(mode="PRESS"),
        newkeys("KEY2", 3, "000 101 202 303 404 505 606 707 808 909 100 200", 4, 2, 4, "ENTER"),
    ], new_keys=[("new keys", "0")], notes="The thumb presses 0."))
    allowed += "."
    ex.append(Exercise("Decimal point", [
        keyintro(mode="PRESS"),
        newkeys("KEY2", 3, "1.5 2.25 0.75 10.5 3.14 99.9 4.05 60.5", 4, 2, 4, "ENTER"),
    ], new_keys=[("new keys", ".")]))
    allowed += "/*-+"
    ex.append(Exercise("Operators", [
        keyintro(mode="SHOW"),
        newkeys("KEY2", 3, "4+5 9-3 6*7 8/2 12+30 45-15 7*8 81/9", 4, 2, 4, "ENTER"),
    ], new_keys=[("new keys", "/*-+")]))
    sums = []
    for _ in range(20):
        a, b = rng.randint(1, 999), rng.randint(1, 99)
        op = rng.choice("+-*/")
        sums.append("%d%s%d" % (a, op, b))
    prices = ["%d.%02d" % (rng.randint(0, 250), rng.randint(0, 99)) for _ in range(20)]
    f1 = add_file("l04_prices.txt", prices)
    f2 = add_file("l04_sums.txt", sums)
    ex.append(Exercise("Prices and sums", [
        textdrill("TEXT2", 4, "FILE:" + f1, 4),
        textdrill("KEYBROW", 3, "FILE:" + f2, 4, "ENTER"),
        textdrill("EXAM2", 5, "FILE:" + f1, 4),
    ]))
    lessons.append(Lesson("0, decimal point and operators", "The thumb types 0; the operators sit in the right column.", ex))

    settings = [
        "newkeysloops=0", "wordloop=0", "wordmaxloop=0",
        "load icr=", "goalinfo=Goal: 150 keystrokes per minute on the keypad",
        "short name=NUMPAD",
        "default time=20",
    ]
    head = {
        "description": "Numeric Keypad",
        "longdesc": "Enter numbers, prices and sums quickly with the numeric keypad.",
        "language": "",
    }
    for rel, lines in t:
        write_text(rel, lines)
    # Percent of the default practice time: keypad lessons are short.
    for lesson in lessons:
        lesson.percent = 60
    write_course("numpad.cnt", head, settings, head["description"], "numpad.kbd", "numpad", lessons)


# ==========================================================================
# HTML pages

def html_pages(img_w, img_h):
    posture = """<!DOCTYPE html>
<html>
<head>
<meta charset="windows-1252">
<title>Sit well, type well</title>
</head>
<body style="font-family: DejaVu Sans, sans-serif">
<h2>Sit well, type well</h2>
<ul>
<li>Sit upright with both feet flat on the floor.</li>
<li>Keep your forearms level with the keyboard and your wrists relaxed.</li>
<li>The screen should be an arm's length away, its top at eye height.</li>
<li>Curve your fingers lightly and let them rest on the keys without pressing.</li>
<li>Take a short break every half hour.</li>
</ul>
<p>On the next page you meet the <b>home row</b>, the place your fingers start from and return to after every key.</p>
</body>
</html>"""
    homerow = """<!DOCTYPE html>
<html>
<head>
<meta charset="windows-1252">
<title>The home row</title>
</head>
<body style="font-family: DejaVu Sans, sans-serif">
<h2>The home row</h2>
<p><img src="keyboard.png" width="%d" height="%d" alt="A keyboard with the keys coloured by the finger that types them"></p>
<p>Each colour shows the keys of one finger. Your fingers rest on the middle letter row:</p>
<table border="1" cellpadding="4" cellspacing="0">
<tr><th>Left hand</th><td>A</td><td>S</td><td>D</td><td>F</td></tr>
<tr><th>Right hand</th><td>J</td><td>K</td><td>L</td><td>;</td></tr>
</table>
<p>Feel the small bumps on <b>F</b> and <b>J</b>: they let you find the home row without looking.
Both thumbs rest on the space bar.</p>
</body>
</html>""" % (img_w, img_h)
    write_text("lessons/en/posture.html", posture.split("\n"))
    write_text("lessons/en/homerow.html", homerow.split("\n"))


# ==========================================================================
# Pictures: a tiny raster painter and PNG writer

FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "J": ["00111", "00010", "00010", "00010", "00010", "10010", "01100"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "10001", "11001", "10101", "10011", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "Q": ["01110", "10001", "10001", "10001", "10101", "10010", "01101"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "X": ["10001", "10001", "01010", "00100", "01010", "10001", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "3": ["11111", "00010", "00100", "00010", "00001", "10001", "01110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    ";": ["00000", "01100", "01100", "00000", "01100", "00100", "01000"],
    ",": ["00000", "00000", "00000", "00000", "01100", "00100", "01000"],
    ".": ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    "/": ["00000", "00001", "00010", "00100", "01000", "10000", "00000"],
    "+": ["00000", "00100", "00100", "11111", "00100", "00100", "00000"],
    "-": ["00000", "00000", "00000", "11111", "00000", "00000", "00000"],
    "*": ["00000", "00100", "10101", "01110", "10101", "00100", "00000"],
}


class Canvas:
    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.px = bytearray(bytes(bg) * (w * h))

    def rect(self, x, y, w, h, color):
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.w, x + w), min(self.h, y + h)
        row = bytes(color) * (x1 - x0)
        for yy in range(y0, y1):
            i = (yy * self.w + x0) * 3
            self.px[i:i + len(row)] = row

    def key(self, x, y, w, h, face, label="", border=(70, 70, 80), bump=False, scale=2):
        self.rect(x, y, w, h, border)
        self.rect(x + 2, y + 2, w - 4, h - 4, face)
        if label:
            self.text(x + (w - self.text_width(label, scale)) // 2, y + (h - 7 * scale) // 2, label, (30, 30, 40), scale)
        if bump:
            self.rect(x + w // 2 - 5, y + h - 7, 10, 2, (30, 30, 40))

    @staticmethod
    def text_width(s, scale):
        return len(s) * 6 * scale - scale

    def text(self, x, y, s, color, scale=2):
        for n, ch in enumerate(s):
            glyph = FONT.get(ch)
            if glyph is None:
                continue
            for r, bits in enumerate(glyph):
                for c, b in enumerate(bits):
                    if b == "1":
                        self.rect(x + n * 6 * scale + c * scale, y + r * scale, scale, scale, color)

    def png(self):
        raw = bytearray()
        stride = self.w * 3
        for y in range(self.h):
            raw.append(0)
            raw += self.px[y * stride:(y + 1) * stride]

        def chunk(tag, data):
            c = struct.pack(">I", len(data)) + tag + data
            return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        return (b"\x89PNG\r\n\x1a\n"
                + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
                + chunk(b"IEND", b""))


FINGER_COLOURS = {
    1: (244, 177, 131), 2: (255, 217, 102), 3: (169, 208, 142), 4: (155, 194, 230),
    5: (180, 167, 214), 6: (169, 208, 142), 7: (255, 217, 102), 8: (244, 177, 131),
}


def keyboard_picture(all_fingers):
    """US letter rows. all_fingers: colour every key by finger; else only the home row.

    Returns the PNG bytes, width and height."""
    rows = [("QWERTYUIOP", 0), ("ASDFGHJKL;", 12), ("ZXCVBNM,./", 30)]
    fingers = [1, 2, 3, 4, 4, 5, 5, 6, 7, 8]
    size, gap, margin = 42, 4, 8
    width = margin * 2 + 30 + 9 * (size + gap) + size
    height = margin * 2 + 3 * (size + gap) + 30
    c = Canvas(width, height, (243, 246, 255))
    for r, (keys, indent) in enumerate(rows):
        for i, k in enumerate(keys):
            x = margin + indent + i * (size + gap)
            y = margin + r * (size + gap)
            home = r == 1 and k not in "GH"
            face = (250, 250, 250)
            if all_fingers or home:
                face = FINGER_COLOURS[fingers[i]]
            c.key(x, y, size, size, face, k, bump=k in "FJ")
    c.key(margin + 110, margin + 3 * (size + gap), 250, 30, (220, 220, 220) if all_fingers else (250, 250, 250))
    return c.png(), width, height


def numpad_picture():
    size, gap = 44, 4
    c = Canvas(4 * (size + gap) + 16, 5 * (size + gap) + 16, (243, 246, 255))
    layout = [["", "/", "*", "-"], ["7", "8", "9", "+"], ["4", "5", "6", None], ["1", "2", "3", "E"], ["0", None, ".", None]]
    finger_of = {"7": 4, "4": 4, "1": 4, "8": 3, "5": 3, "2": 3, "9": 2, "6": 2, "3": 2, ".": 2,
                 "/": 3, "*": 2, "-": 1, "+": 1, "E": 1, "0": 5}
    colours = {1: (244, 177, 131), 2: (255, 217, 102), 3: (169, 208, 142), 4: (155, 194, 230), 5: (200, 200, 200)}
    for r, row in enumerate(layout):
        for col, k in enumerate(row):
            if k is None:
                continue
            x = 8 + col * (size + gap)
            y = 8 + r * (size + gap)
            w, h = size, size
            if k == "0":
                w = 2 * size + gap
            if k in "+E":
                h = 2 * size + gap
            face = colours[finger_of[k]] if k else (250, 250, 250)
            label = "" if k == "E" else k
            c.key(x, y, w, h, face, label, bump=k == "5")
            if k == "E":
                c.text(x + (w - Canvas.text_width("ENT", 1)) // 2, y + h // 2 - 4, "ENT", (30, 30, 40), 1)
    return c.png()


# ==========================================================================
# typing tests of the texts folder and the policy file

def texts_folder():
    tests = [
        ("harbour", "The Harbour Town", "ENG", [
            "The small harbour town wakes up early. Fishing boats leave before the sun",
            "rises, and the bakery on the corner opens at six. By nine o'clock the market",
            "square is full of voices, fresh bread and the smell of coffee. Children run",
            "to school along the old sea wall, and the ferry to the island sounds its horn",
            "twice before it leaves. In the afternoon the wind turns, the boats come back",
            "one by one, and the gulls follow them into the bay.",
        ]),
        ("cabin", "A Week at the Lake", "ENG", [
            "Last summer we rented a small cabin near a quiet lake. Every morning we swam",
            "before breakfast, and in the evening we watched the stars from the wooden",
            "jetty. On rainy days we played cards, read old books from the shelf and",
            "listened to the rain on the roof. It was the most peaceful week of the year,",
            "and when we drove home we were already planning the next visit.",
        ]),
        ("bergsee", "Der Bergsee", "GER", [
            "Hoch über dem Tal liegt ein kleiner See. Im Sommer ist das Wasser klar und",
            "kalt, und am Ufer blühen gelbe Blumen. Wanderer machen hier gern eine Pause,",
            "essen ein Brot und schauen auf die Gipfel ringsum. Am Abend wird es still;",
            "nur ein Vogel ruft noch, bevor die Sonne hinter den Bergen verschwindet.",
        ]),
    ]
    for base, name, lang, text in tests:
        write_text("Texts/%s.exm" % base, text)
        write_text("Texts/%s.exi" % base, [
            "Name=" + name,
            "author=Kestrova sample texts",
            "Copyright=Written for the Kestrova sample installation. Free to copy.",
            "MinAccuracy=90",
            "MinSpeed=20",
            "mustTypeAll=0",
            "PreventBackspace=0",
        ])


def policy():
    write_text("policy.dyn", [
        "# Installation-wide policy of the bundled Kestrova tutor installation",
        "wpm_length=5",
        "disable_colorkbd=0",
        "Prevent_Backspace=0",
        "ostrelmode=0",
        "aiccmode=0",
        "keyboardlayout=qwerty.kbd",
        "EN_QWERTY.chapter_lock=0",
        "EN_QWERTY.chapter_min_speed=15",
        "EN_QWERTY.chapter_min_accuracy=90",
        "EN_QWERTY.chapter_must_type_all=0",
        "DE_QWERTZ.chapter_min_speed=12",
        "DE_QWERTZ.chapter_min_accuracy=90",
        "NUMPAD.chapter_min_speed=10",
        "NUMPAD.chapter_min_accuracy=95",
    ])


def main():
    en_course()
    de_course()
    num_course()
    png, w, h = keyboard_picture(True)
    write_bytes("lessons/en/keyboard.png", png)
    html_pages(w, h)
    write_bytes("homerow.png", keyboard_picture(False)[0])
    write_bytes("numpad.png", numpad_picture())
    texts_folder()
    policy()
    print("wrote %d files below %s" % (len(WRITTEN), ROOT))


if __name__ == "__main__":
    main()
