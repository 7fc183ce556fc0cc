// The author's edits of one drill line: field padding, type defaults, condition, duration,
// key introduction, goals, message fields and the drill's text file.
#include "Clock.h"
#include "CourseTestSupport.h"
#include "DrillEdit.h"
#include "EventLdr.h"
#include "Exercise.h"

#include <QDir>
#include <QFile>

using namespace kv;
using kvtest::CourseTest;

namespace {

// Every drill in these tests is built by parsing one literal course line.
std::unique_ptr<TEventLoader> Drill(const QString &line)
{
    return TEventLoader::CreateFromString(line);
}

// Both folders point at the same place, so file lookups and invented names stay inside it. Names
// invented by these tests start with the courseId "en".
DrillEditContext Context(const QString &folder)
{
    DrillEditContext c;
    c.installFolder = folder;
    c.courseFolder = folder;
    c.courseId = QStringLiteral("en");
    c.materialBase = QStringLiteral("qwerty");
    c.languageId = QStringLiteral("09");
    c.alternativeKeyboard = QStringLiteral("pri");
    return c;
}

// Writes one byte so the path exists as a file. An ASSERT failure here returns from this helper
// only, not from the test.
void Touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// The bundled English course, read as the editor reads it.
class BundledDrill : public CourseTest {
protected:
    // Loads the bundled course on the first call only and takes places counted from one, so At(7,
    // 4, 2) is indices 6, 3 and 1. Edits made through the returned reference persist for the rest
    // of the test.
    TEventLoader &At(int lesson, int exercise, int drill)
    {
        if (!course)
            course = LoadFile(QStringLiteral(KV_DATA_DIR "/lessons/en_qwerty.cnt"));
        return *course->Chapters.at(lesson - 1)->Exercises.at(exercise - 1)->EventLoaders.at(drill - 1);
    }
    // Stays null until the first At call.
    std::unique_ptr<TContents> course;
};

}  // namespace

// Type lookup ignores case ("easyexam" gives 25), and names outside the table or an empty name
// give -1. EventTypeKeyword past the table gives a null string. EVENT_NONE is condition 7, the
// <Never> used in ConditionAndActivity.
TEST(DrillEdit, TypeAndConditionIndexes)
{
    EXPECT_EQ(EventTypeIndex(u"MESSAGE"), 0);
    EXPECT_EQ(EventTypeIndex(u"easyexam"), 25);
    EXPECT_EQ(EventTypeIndex(u"FINALTEST"), -1);
    EXPECT_EQ(EventTypeIndex(u"EXAMINTERNAL"), -1);
    EXPECT_EQ(EventTypeIndex(u""), -1);
    EXPECT_EQ(EventTypeKeyword(4), u"WORD2"_qs);
    EXPECT_EQ(EventTypeKeyword(26), QString());
    EXPECT_EQ(DrillLayoutIndex(u"EVENT_NONE"), 7);
    // An unknown selector selects none (not the previous drill's).
    EXPECT_EQ(DrillLayoutIndex(u"EVENT_0407"), -1);
}

// SetDrillField fills any gap with " " fields; field 4 on a two-field line instead gets the
// duration "0" written into field 3. Field 1 takes the condition, upper-cased into the line's
// prefix, and field 2 takes the type, upper-cased into EventType.
TEST(DrillEdit, FieldPadding)
{
    struct Case {
        QString line;
        int field;
        QString value;
        QString written;
    };
    const Case cases[] = {
        // Three fields: field 5 is out of reach of "append one".
        {u"EVENT=TEXT2;5"_qs, 5, u"true"_qs, u"EVENT=TEXT2;5; ;true"_qs},
        // Under three fields the line was written back as read, dropping the edit.
        {u"EVENT=TEXT2"_qs, 4, u"file:a.txt"_qs, u"EVENT=TEXT2;0;file:a.txt"_qs},
        {u"EVENT=WORD2;2;file:a.txt"_qs, 7, u"x"_qs, u"EVENT=WORD2;2;file:a.txt; ; ;x"_qs},
        {u"EVENT=WORD2;2;file:a.txt"_qs, 1, u"event_none"_qs, u"EVENT_NONE=WORD2;2;file:a.txt"_qs},
    };
    for (const Case &c : cases) {
        auto d = Drill(c.line);
        // Duration comes from the ratio in minutes times 60, so the rewritten field 3 matches what
        // was read (5 stays 5).
        d->VDuration = d->VDurationRatio * 60;
        SetDrillField(*d, c.field, c.value);
        EXPECT_EQ(d->UpdateString(), c.written) << c.line.toStdString();
    }
    auto d = Drill(u"EVENT=WORD2;2;file:a.txt"_qs);
    SetDrillField(*d, 2, u"text2"_qs);
    EXPECT_EQ(d->EventType, u"TEXT2"_qs);
}

// ChangeDrillType rewrites fields 4 onward with the new type's defaults. For example, type 0 adds
// a heading, an empty picture and "left"; type 10 drops the "file:" prefix that type 4 restores.
// Game-to-game switches keep the key set, and an HTML page keeps its alignment. For type 24 all
// twelve fields from 4 on, goals included, stay put.
TEST(DrillEdit, TypeDefaults)
{
    QTemporaryDir dir;
    DrillEditContext ctx = Context(dir.path());
    struct Case {
        QString line;
        int type;
        QStringList fields;  // expected fields from 4 on
    };
    const Case cases[] = {
        {u"EVENT=WORD2;2;file:a.txt"_qs, 0, {u"file:a.txt"_qs, u"Heading here"_qs, QString(), u"left"_qs}},
        {u"EVENT=WORD2;2;file:a.txt"_qs, 2, {u"file:a.txt"_qs, u"newkeys"_qs, QString(), QString()}},
        {u"EVENT=WORD2;2;file:a.txt"_qs, 10, {u"a.txt"_qs, u"false"_qs}},
        {u"EVENT=WORDTRIS;2;a.txt;false"_qs, 4, {u"file:a.txt"_qs, u"false"_qs}},
        {u"EVENT=WORD2;2;file:a.txt"_qs, 18, {u"file:a.txt"_qs, u"SPACE"_qs}},
        {u"EVENT=WORD2;2;file:a.txt"_qs, 23, {u"file:a.txt"_qs, u"true"_qs}},
        {u"EVENT=WORD2;2;file:a.txt"_qs, 14, {u"ASK:*.EXM"_qs}},
        {u"EVENT=WORD2;2;file:a.txt"_qs, 9, {u"none"_qs}},
        // Games keep their "keys" set between each other.
        {u"EVENT=BUBBLES;3;keys;asdfjkl"_qs, 12, {u"keys"_qs, u"asdfjkl"_qs}},
        // An HTML page keeps its alignment.
        {u"EVENT=WORD2;2;page.htm;a;b;right"_qs, 1, {u"page.htm"_qs, u"a"_qs, u"b"_qs, u"right"_qs}},
        // Exams clear field 8 in place: the goals stay at 11 to 15.
        {u"EVENT=TEXT;2;file:a.txt;true;0;7;0;0;0;5;60;80;120;100"_qs, 24,
         {u"file:a.txt"_qs, u"true"_qs, u"0"_qs, u"7"_qs, u"0"_qs, u"0"_qs, u"0"_qs, u"5"_qs, u"60"_qs, u"80"_qs,
          u"120"_qs, u"100"_qs}},
    };
    // Each switch must report a change and set EventType to the keyword of the chosen index.
    for (const Case &c : cases) {
        auto d = Drill(c.line);
        ASSERT_TRUE(ChangeDrillType(*d, c.type, ctx).changed) << c.line.toStdString();
        EXPECT_EQ(d->EventType, EventTypeKeyword(c.type));
        EXPECT_EQ(d->RowList().mid(3), c.fields) << c.line.toStdString() << " -> " << c.type;
    }
    // A pick of the current type changes nothing.
    auto same = Drill(u"EVENT=WORD2;2;file:a.txt"_qs);
    // Picking the current type (4, WORD2) reports no change and adds no fields; -1 is ignored the
    // same way.
    EXPECT_FALSE(ChangeDrillType(*same, 4, ctx).changed);
    EXPECT_EQ(same->FieldCount(), 4);
    EXPECT_FALSE(ChangeDrillType(*same, -1, ctx).changed);
}

// Drill 23 of exercise 1 becomes WORD2. Its first-choice name is rejected by nameTaken (compared
// ignoring case), so the seeded draw supplies another name with the same stem, stored both in
// field 4 as "file:" plus the name and in DataFileName. SetRandom answers the previous generator,
// which is restored at the end.
TEST(DrillEdit, GameToTextDrillInventsAFreeName)
{
    QTemporaryDir dir;
    DrillEditContext ctx = Context(dir.path());
    SeededRandom rnd(7);
    IRandom *old = SetRandom(&rnd);

    TExercise ex;
    ex.ExerciseNumber = 1;
    for (int i = 0; i < 23; ++i)
        ex.AddEvent(Drill(u"EVENT=BUBBLES;2;none"_qs));
    TEventLoader &d = *ex.EventLoaders[22];
    // Another drill (exercise 12, drill 3) already names the plain name.
    const QString plain = u"en000123word2.txt"_qs;
    ctx.nameTaken = [&](const QString &n) { return n.compare(plain, Qt::CaseInsensitive) == 0; };
    DrillTypeChange r = ChangeDrillType(d, 4, ctx);
    ASSERT_TRUE(r.changed);
    EXPECT_NE(r.textFileName, plain);
    EXPECT_TRUE(r.textFileName.startsWith(u"en000123word2"));
    EXPECT_EQ(d.Field(4), u"file:"_qs + r.textFileName);
    EXPECT_EQ(d.DataFileName, r.textFileName);

    // The same draw again, but the first drawn name is now a file: another is drawn.
    Touch(dir.filePath(r.textFileName));
    SeededRandom again(7);
    SetRandom(&again);
    auto e = Drill(u"EVENT=BUBBLES;2;none"_qs);
    ex.AddEvent(std::move(e));
    TEventLoader &d2 = *ex.EventLoaders.back();
    // Given number 23 like the converted drill above, d2 starts from the same name stem.
    d2.EventNumber = 23;
    const QString second = ChangeDrillType(d2, 4, ctx).textFileName;
    EXPECT_NE(second, r.textFileName);
    EXPECT_FALSE(QFile::exists(dir.filePath(second)));
    SetRandom(old);
}

// Static durations: the exercise's minutes are the sum of its active drills' minutes, 3 + 2 = 5.
// Setting a to <Never> makes it EVENT_NONE and inactive, and the total drops to 2. Since the
// material base is qwerty, the QWERTY condition keeps a drill active and the QWERTZ condition
// deactivates it.
TEST(DrillEdit, ConditionAndActivity)
{
    DrillEditContext ctx = Context(QString());
    TExercise ex;
    ex.staticdurationsystem = true;
    TEventLoader &a = *ex.AddEvent(Drill(u"EVENT=TEXT;3;file:a.txt"_qs));
    TEventLoader &b = *ex.AddEvent(Drill(u"EVENT=TEXT;2;file:b.txt"_qs));
    ex.SetDuration(0);
    ASSERT_EQ(ex.VDuration, 5);

    EXPECT_TRUE(SetDrillCondition(a, 7, ctx));  // <Never>
    EXPECT_EQ(a.eventKeyboard, u"EVENT_NONE"_qs);
    EXPECT_TRUE(a.nonactive);
    EXPECT_EQ(ex.nonactiveevents, 1);
    EXPECT_EQ(ex.VDuration, 2);
    EXPECT_FALSE(SetDrillCondition(a, 7, ctx));
    EXPECT_TRUE(SetDrillCondition(a, 3, ctx));  // IF QWERTY layout
    EXPECT_FALSE(a.nonactive);
    EXPECT_TRUE(SetDrillCondition(b, 4, ctx));  // IF QWERTZ layout
    EXPECT_TRUE(b.nonactive);
    EXPECT_TRUE(SetDrillCondition(b, 0, ctx));  // <Always>
    EXPECT_FALSE(b.nonactive);
    EXPECT_EQ(ex.nonactiveevents, 0);
    // Back to <Always>, b's line is written exactly as read.
    EXPECT_EQ(b.UpdateString(), u"EVENT=TEXT;2;file:b.txt"_qs);

    // Relative durations: a drill made active gets its share in seconds, not its weight.
    TExercise rel;
    TEventLoader &w1 = *rel.AddEvent(Drill(u"EVENT=TEXT;1;file:a.txt"_qs));
    TEventLoader &w3 = *rel.AddEvent(Drill(u"EVENT_NONE=TEXT;3;file:b.txt"_qs));
    w3.nonactive = true;
    rel.SetDuration(8);
    EXPECT_EQ(w1.VDuration, 480);
    EXPECT_TRUE(SetDrillCondition(w3, 0, ctx));
    EXPECT_EQ(w3.VDuration, 360);
    EXPECT_EQ(w1.VDuration, 120);
}

// Text in minutes: "5" gives 300 s, empty gives 0 and 9999 gives 599940. Values of 10000 or more,
// negative values, non-numeric text and overflowing text are refused and keep the previous 120 s.
TEST(DrillEdit, Duration)
{
    struct Case {
        QString text;
        bool accepted;
        int seconds;
    };
    const Case cases[] = {
        {u"5"_qs, true, 300}, {u""_qs, true, 0}, {u"9999"_qs, true, 599940},
        {u"10000"_qs, false, 120}, {u"-1"_qs, false, 120}, {u"2x"_qs, false, 120}, {u"99999999"_qs, false, 120},
    };
    for (const Case &c : cases) {
        auto d = Drill(u"EVENT=TEXT;2;file:a.txt"_qs);
        d->VDuration = 120;
        EXPECT_EQ(SetDrillDuration(*d, c.text), c.accepted) << c.text.toStdString();
        EXPECT_EQ(d->VDuration, c.seconds) << c.text.toStdString();
    }
    // An inactive drill writes field 3 as it stands: the typed minutes must be there.
    auto off = Drill(u"EVENT_NONE=TEXT;2;file:a.txt"_qs);
    off->nonactive = true;
    EXPECT_TRUE(SetDrillDuration(*off, u"7"));
    EXPECT_EQ(off->UpdateString(), u"EVENT_NONE=TEXT;7;file:a.txt"_qs);
    EXPECT_FALSE(SetDrillDuration(*off, u"7"));
}

// Field 5 codes the keys: space is %20 and Enter is %0D, newkeys stays literal, and other keys are
// kept as letters or digits while é, ';' and '%' become %E9, %3B and %25. Field 6 is SHOW or
// PRESS. ReadKeyIntro must read back the same options, and setting them again reports no change.
TEST(DrillEdit, KeyIntroCoding)
{
    struct Case {
        IntroKeys keys;
        QString other;
        bool press;
        QString f5, f6;
    };
    const Case cases[] = {
        {IntroKeys::Space, {}, false, u"%20"_qs, u"SHOW"_qs},
        {IntroKeys::Enter, {}, true, u"%0D"_qs, u"PRESS"_qs},
        {IntroKeys::NewKeys, {}, false, u"newkeys"_qs, u"SHOW"_qs},
        {IntroKeys::Other, u"\u00E9;"_qs, true, u"%E9%3B"_qs, u"PRESS"_qs},
        {IntroKeys::Other, u"aZ9%"_qs, false, u"aZ9%25"_qs, u"SHOW"_qs},
        // A character without a byte in the code page stays itself, not "?".
        {IntroKeys::Other, u"\u00E9;\u0142"_qs, false, u"%E9%3B\u0142"_qs, u"SHOW"_qs},
    };
    for (const Case &c : cases) {
        auto d = Drill(u"EVENT=KEYINTRO;1;NIL"_qs);
        ASSERT_TRUE(SetKeyIntro(*d, {c.keys, c.other, c.press}));
        EXPECT_EQ(d->Field(5), c.f5);
        EXPECT_EQ(d->Field(6), c.f6);
        const KeyIntroOptions back = ReadKeyIntro(*d);
        EXPECT_EQ(back.keys, c.keys);
        EXPECT_EQ(back.otherKeys, c.other);
        EXPECT_EQ(back.press, c.press);
        EXPECT_FALSE(SetKeyIntro(*d, {c.keys, c.other, c.press}));
    }
    // The text counts as absent when field 4 is NIL.
    EXPECT_TRUE(KeyIntroHasNoText(*Drill(u"EVENT=KEYINTRO;1;NIL;newkeys;SHOW"_qs)));
    EXPECT_FALSE(KeyIntroHasNoText(*Drill(u"EVENT=KEYINTRO;1;Press the keys;newkeys;SHOW"_qs)));
}

// Fields 6 and 7 are the repeat boxes. Typed text is read as a number, so "03" equals the stored 3
// and nothing changes, while "x" and empty text both store 0. Field 5 is not a box and is left
// alone.
TEST(DrillEdit, NewKeysRepeatBoxes)
{
    struct Case {
        QString line;
        int field;
        QString typed;
        bool changed;
        QStringList fields;  // fields 4.. after the edit
    };
    const Case cases[] = {
        {u"EVENT=NEWKEYS;3;fj jf;SPACE;3;6"_qs, 6, u"7"_qs, true, {u"fj jf"_qs, u"SPACE"_qs, u"7"_qs, u"6"_qs}},
        {u"EVENT=NEWKEYS;3;fj jf;SPACE;3;6"_qs, 7, u"x"_qs, true, {u"fj jf"_qs, u"SPACE"_qs, u"3"_qs, u"0"_qs}},
        {u"EVENT=NEWKEYS;3;fj jf;SPACE;3;6"_qs, 6, u"3"_qs, false, {u"fj jf"_qs, u"SPACE"_qs, u"3"_qs, u"6"_qs}},
        {u"EVENT=NEWKEYS;3;fj jf;SPACE;3;6"_qs, 6, u"03"_qs, false, {u"fj jf"_qs, u"SPACE"_qs, u"3"_qs, u"6"_qs}},
        {u"EVENT=NEWKEYS;3;fj jf;SPACE;3;6"_qs, 6, QString(), true, {u"fj jf"_qs, u"SPACE"_qs, u"0"_qs, u"6"_qs}},
        {u"EVENT=NEWKEYS;3;fj jf;SPACE;3;6"_qs, 5, u"1"_qs, false, {u"fj jf"_qs, u"SPACE"_qs, u"3"_qs, u"6"_qs}},
        // A short line gets the fields it lacks; the other box stays empty.
        {u"EVENT=NEWKEYS;3;fj jf;SPACE"_qs, 7, u"2"_qs, true, {u"fj jf"_qs, u"SPACE"_qs, QString(), u"2"_qs}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.line + u" field "_qs + QString::number(c.field) + u" <- "_qs + c.typed).toStdString());
        auto d = Drill(c.line);
        EXPECT_EQ(SetNewKeysRepeat(*d, c.field, c.typed), c.changed);
        EXPECT_EQ(d->RowList().mid(3), c.fields);
    }
}

// Goal 13 on a six-field line pads to 16 fields, filling every new field with "0" and giving field
// 13 the value "90". Repeating the value, or a goal edit on field 10, reports no change. The
// objective goes into field 16.
TEST(DrillEdit, GoalsAndMessageFields)
{
    auto d = Drill(u"EVENT=TEXT;2;file:a.txt;true;0;0"_qs);
    EXPECT_TRUE(SetDrillGoal(*d, 13, u"90"_qs));
    ASSERT_EQ(d->FieldCount(), 16);
    EXPECT_EQ(d->RowList().mid(6), (QStringList{u"0"_qs, u"0"_qs, u"0"_qs, u"0"_qs, u"0"_qs, u"0"_qs, u"90"_qs,
                                                u"0"_qs, u"0"_qs, u"0"_qs}));
    EXPECT_FALSE(SetDrillGoal(*d, 13, u"90"_qs));
    EXPECT_FALSE(SetDrillGoal(*d, 10, u"1"_qs));
    EXPECT_TRUE(SetDrillObjective(*d, 3));
    EXPECT_EQ(d->Field(16), u"3"_qs);

    QString error;
    // A four-field MESSAGE refuses a title with "Data corruption" and stays unpadded. On a game,
    // field 5 is the key set and is refused too. The picture keeps only the file name of the given
    // path.
    auto shortLine = Drill(u"EVENT=MESSAGE;1;file:m.txt"_qs);
    EXPECT_FALSE(SetMessageTitle(*shortLine, u"T"_qs, &error));
    EXPECT_EQ(error, u"Data corruption"_qs);
    EXPECT_EQ(shortLine->FieldCount(), 4);
    auto game = Drill(u"EVENT=BUBBLES;3;keys;asdfjkl"_qs);
    EXPECT_FALSE(SetMessageTitle(*game, u"T"_qs));
    EXPECT_EQ(game->Field(5), u"asdfjkl"_qs);
    auto m = Drill(u"EVENT=MESSAGE;1;file:m.txt;Heading here;pic.gif;left"_qs);
    EXPECT_TRUE(SetMessageTitle(*m, u"Home row"_qs));
    EXPECT_TRUE(SetMessagePicture(*m, u"/inst/images/hand.png"_qs));
    EXPECT_EQ(m->UpdateString(), u"EVENT=MESSAGE;1;file:m.txt;Home row;hand.png;left"_qs);

    // The HTML page is stored relative to the folder the context gives, keeping the name's case,
    // so "/inst/lessons/en/b.HTML" becomes "en/b.HTML".
    DrillEditContext ctx = Context(u"/inst/lessons"_qs);
    auto h = Drill(u"EVENT=HTMLMESSAGE;1;a.htm;T;x;left"_qs);
    EXPECT_TRUE(SetHtmlPage(*h, u"/inst/lessons/en/b.HTML"_qs, ctx));
    EXPECT_EQ(h->Field(4), u"en/b.HTML"_qs);
}

TEST(DrillEdit, TextFilePlan)
{
    QTemporaryDir tmp;
    const QString root = tmp.filePath(u"inst"_qs);
    const QString lessons = root + u"/lessons"_qs;
    ASSERT_TRUE(QDir().mkpath(lessons + u"/sub.txt"_qs));  // a folder is no text file
    Touch(lessons + u"/a.txt"_qs);
    Touch(tmp.filePath(u"outside.txt"_qs));
    DrillEditContext ctx = Context(root);
    ctx.courseFolder = lessons;

    struct Case {
        QString line;
        DrillTextState state;
        QString name;
        QString field4;
    };
    const Case cases[] = {
        {u"EVENT=WORD2;2;file:A.TXT"_qs, DrillTextState::Exists, u"A.TXT"_qs, {}},
        {u"EVENT=WORDTRIS;2;a.txt;false"_qs, DrillTextState::Exists, u"a.txt"_qs, {}},
        // A missing file is offered under the name field 4 gives.
        {u"EVENT=WORD2;2;file:new.txt"_qs, DrillTextState::Missing, u"new.txt"_qs, u"file:new.txt"_qs},
        {u"EVENT=HTMLMESSAGE;1;page.htm;T;x;left"_qs, DrillTextState::Missing, u"page.htm"_qs, u"page.htm"_qs},
        // Empty names and folders are missing, and get a name of their own.
        {u"EVENT=WORD2;2;file:"_qs, DrillTextState::Missing, u"en00000word2.txt"_qs, u"file:en00000word2.txt"_qs},
        {u"EVENT=WORD2;2;file:sub.txt"_qs, DrillTextState::Missing, u"en00000word2.txt"_qs, u"file:en00000word2.txt"_qs},
        // Names outside the installation are never written.
        {u"EVENT=WORD2;2;FILE:../../x.txt"_qs, DrillTextState::Outside, u"../../x.txt"_qs, {}},
        {u"EVENT=WORD2;2;FILE:/etc/x.txt"_qs, DrillTextState::Outside, u"/etc/x.txt"_qs, {}},
        {u"EVENT=WORD2;2;keybuilder:asdf"_qs, DrillTextState::NoFile, {}, {}},
        {u"EVENT=KEY2;2;asdf jkl"_qs, DrillTextState::NoFile, {}, {}},
        {u"EVENT=KEYINTRO;1;NIL;newkeys;SHOW"_qs, DrillTextState::NoFile, {}, {}},
        {u"EVENT=BUBBLES;3;keys;asdfjkl"_qs, DrillTextState::NoFile, {}, {}},
        {u"EVENT=FINALTEST;3;file:a.txt"_qs, DrillTextState::NoFile, {}, {}},
    };
    for (const Case &c : cases) {
        auto d = Drill(c.line);
        d->VDuration = d->VDurationRatio * 60;
        const DrillTextPlan p = PlanDrillText(*d, ctx);
        EXPECT_EQ(p.state, c.state) << c.line.toStdString();
        EXPECT_EQ(p.textFileName, c.name) << c.line.toStdString();
        EXPECT_EQ(p.field4, c.field4) << c.line.toStdString();
        // Planning never writes.
        EXPECT_EQ(d->UpdateString(), c.line);
    }
    // A file that really exists outside the installation still gets no path, and the note quotes
    // the name from field 4.
    auto out = Drill(u"EVENT=WORD2;2;FILE:../../outside.txt"_qs);
    const DrillTextPlan p = PlanDrillText(*out, ctx);
    EXPECT_EQ(p.state, DrillTextState::Outside);
    EXPECT_TRUE(p.path.isEmpty());  // never read either
    EXPECT_TRUE(p.note.contains(u"../../outside.txt"_qs)) << p.note.toStdString();
}

// At 750 characters for 300 s the text is sufficient (100 %); 749 truncates to 99. Zero length,
// zero seconds or negative seconds give 0, and a surplus is capped at 100.
TEST(DrillEdit, Sufficiency)
{
    struct Case {
        qint64 length, seconds;
        int percent;
    };
    const Case cases[] = {{750, 300, 100}, {749, 300, 99}, {0, 300, 0}, {750, 0, 0}, {100000, 60, 100}, {10, -5, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(TextSufficiencyPercent(c.length, c.seconds), c.percent) << c.length << " " << c.seconds;
}

// Type 24 on bundled drill 7.4.2 keeps the field count and goals 11 to 15, and field 8 becomes
// "0".
TEST_F(BundledDrill, ExamKeepsGoalsInPlace)
{
    TEventLoader &d = At(7, 4, 2);
    ASSERT_TRUE(d.HasGoals());
    const QStringList goals = d.RowList().mid(10, 5);
    const qsizetype count = d.FieldCount();
    ASSERT_TRUE(ChangeDrillType(d, 24, Context(dir.path())).changed);
    EXPECT_EQ(d.FieldCount(), count);
    EXPECT_EQ(d.RowList().mid(10, 5), goals);
    EXPECT_EQ(d.Field(8), u"0"_qs);
}

// Drill 1.6.4 is a BUBBLES game holding a key set, not a file name. Planning its text reports
// NoFile and leaves the line as it was read.
TEST_F(BundledDrill, ViewingLeavesGamesAlone)
{
    TEventLoader &d = At(1, 6, 4);
    const QString line = d.UpdateString();
    EXPECT_EQ(d.RowList().mid(1), (QStringList{u"BUBBLES"_qs, u"3"_qs, u"keys"_qs, u"asdfjkl"_qs}));
    EXPECT_EQ(PlanDrillText(d, Context(dir.path())).state, DrillTextState::NoFile);
    EXPECT_EQ(d.UpdateString(), line);
}
