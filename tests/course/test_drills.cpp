// Exercise blocks and drill lines: activity, seconds, and lines written back whole.
#include "Contents.h"
#include "CourseTestSupport.h"
#include "DrillTables.h"
#include "EventLdr.h"

using namespace kv;
using kvtest::CourseTest;
using kvtest::CourseText;
using kvtest::ExerciseText;

namespace {

// A lesson of the given minutes (percent of 35 chosen to give them) with one exercise.
QString OneExercise(const QStringList &drills, const QString &percent = u"100"_qs)
{
    // The percent is pasted into the lesson text unchanged, so callers pick it to reach whole
    // minutes of the 35: the default of 100 gives all 35.
    return CourseText(u"begin chapter\n chapter name=1;L\n durationpercent="_qs + percent + u'\n' +
                      ExerciseText(drills) + u"end chapter\n"_qs);
}

// Builds a drill line from raw fields. Field 0 goes to the keyboard selector and field 1 to the
// type, both upper-cased; a missing field reads as an empty string.
QString Rebuilt(QStringList fields)
{
    TEventLoader e;
    // A complete line is parsed first; the fields set below then replace what it gave.
    e.ParseFromString(u"EVENT=TEXT;60"_qs);
    e.eventKeyboard = fields.value(0).toUpper();
    e.EventType = fields.value(1).toUpper();
    e.SetRowList(fields);
    // Every rebuilt line gets the same 60 seconds, so the written weight comes from the row list
    // and not from a timing that differs per case.
    e.VDuration = 60;
    return e.UpdateString();
}

}  // namespace

TEST(DrillSelector, Activity)
{
    struct Case {
        QString selector;
        QString base, lang, alt;
        bool active;
    };
    // Each row gives a selector and the base layout, language id and alternative keyboard in
    // force. Matching ignores case ("event", "SwissGer"), and a bare "EVENT" runs with empty
    // settings. "EVENT_" and "EVENTS" do not run, and "0407" does not match the long language id
    // "00000407".
    const Case cases[] = {
        {u"EVENT"_qs, {}, {}, {}, true},
        {u"event"_qs, {}, {}, {}, true},
        {u"EVENT_QWERTZ"_qs, u"qwertz"_qs, {}, {}, true},
        {u"EVENT_QWERTZ"_qs, u"qwerty"_qs, {}, {}, false},
        {u"EVENT_SWISSGER"_qs, u"SwissGer"_qs, {}, {}, true},
        {u"EVENT_09"_qs, u"qwerty"_qs, u"09"_qs, {}, true},
        {u"EVENT_0407"_qs, u"qwertz"_qs, u"00000407"_qs, {}, false},
        {u"EVENT_ALT"_qs, {}, {}, u"alt"_qs, true},
        {u"EVENT_ALT"_qs, {}, {}, u"pri"_qs, false},
        {u"EVENT_PRI"_qs, {}, {}, u"pri"_qs, true},
        {u"EVENT_NONE"_qs, u"none"_qs, u"none"_qs, u"none"_qs, false},
        {u"EVENT_"_qs, {}, {}, {}, false},
        {u"EVENTS"_qs, {}, {}, {}, false},
    };
    // The selector is streamed with each check so that a failing row names itself.
    for (const Case &c : cases)
        EXPECT_EQ(DrillSelectorActive(c.selector, c.base, c.lang, c.alt), c.active) << c.selector.toStdString();
    // The table lookups also ignore case, and an unknown type such as "SPARKLE" gives nullptr.
    EXPECT_STREQ(FindDrillSelector(u"event_qwertz"_qs)->caption, "IF QWERTZ layout");
    EXPECT_STREQ(FindDrillType(u"key2"_qs)->caption, "Key Drill ");
    EXPECT_EQ(FindDrillType(u"SPARKLE"_qs), nullptr);
}

TEST_F(CourseTest, DrillsOfAnExercise)
{
    // 10 minutes (29% of 35); the active drills weigh 1 and 3.
    auto c = Load(OneExercise({u"EVENT=TEXT;1;FILE:a.txt"_qs, u"EVENT_QWERTZ=TEXT;2;FILE:de01.txt"_qs,
                               u"EVENT=TEXT;3;FILE:b.txt"_qs, u"EVENT_NONE=TEXT;9;never"_qs},
                              u"29"_qs));
    const TExercise &e = *c->Chapters[0]->Exercises[0];
    ASSERT_EQ(e.NumberOfEvents(), 4);
    // Only active drills count toward the total: 1 + 3 = 4. The inactive weights 2 and 9 are left
    // out.
    EXPECT_EQ(e.TotalDurationRatio, 4);
    // 29 % of 35 is 10.15, so the exercise gets 10 minutes, or 600 s; 600 x 1/4 = 150.
    EXPECT_EQ(e.EventLoaders[0]->VDuration, 150);
    // 600 x 3/4 = 450.
    EXPECT_EQ(e.EventLoaders[2]->VDuration, 450);
    EXPECT_TRUE(e.EventLoaders[1]->nonactive);
    EXPECT_TRUE(e.EventLoaders[3]->nonactive);
    // Numbering counts inactive drills too, so the fourth line is event 4.
    EXPECT_EQ(e.EventLoaders[3]->EventNumber, 4);
    // An inactive drill still carries the result name.
    EXPECT_EQ(e.EventLoaders[1]->ResultTestName, u"Ex"_qs);
    EXPECT_EQ(e.PureExerciseType, u"TEXT"_qs);
    // Lesson and exercise numbers count from 1.
    EXPECT_EQ(e.EventLoaders[2]->LessonNumber(), 1);
    EXPECT_EQ(e.EventLoaders[2]->ExerciseNumber(), 1);
    // Whole minutes 2 and 7 would read back as 133 and 466 seconds: the weights stay.
    EXPECT_TRUE(Save(*c).contains("    EVENT=TEXT;1;FILE:a.txt\r\n    EVENT_QWERTZ=TEXT;2;FILE:de01.txt\r\n"
                                  "    EVENT=TEXT;3;FILE:b.txt\r\n    EVENT_NONE=TEXT;9;never\r\n"));

    // With the qwertz layout the same line runs.
    env.materialBase = u"qwertz"_qs;
    // The course is read again after the layout changes, so the selector is checked against the
    // new base.
    auto d = Load(OneExercise({u"EVENT_QWERTZ=TEXT;2;FILE:de01.txt"_qs}));
    EXPECT_FALSE(d->Chapters[0]->Exercises[0]->EventLoaders[0]->nonactive);
}

TEST_F(CourseTest, ShortDrillsStayTimed)
{
    // One minute in four parts: 15 seconds each, written as 1 minute rather than 0 (untimed).
    auto c = Load(OneExercise({u"EVENT=TEXT;1;a"_qs, u"EVENT=TEXT;1;b"_qs, u"EVENT=TEXT;1;c"_qs, u"EVENT=TEXT;1;d"_qs},
                              u"3"_qs));
    const TExercise &e = *c->Chapters[0]->Exercises[0];
    // 3 % of 35 is 1.05, so the lesson gets 1 minute; 60 s over four weights of 1 is 15 s each.
    EXPECT_EQ(e.EventLoaders[0]->VDuration, 15);
    EXPECT_EQ(e.EventLoaders[0]->UpdateString(), u"EVENT=TEXT;1;a"_qs);
    // After a save and a fresh read the written "1"s are equal weights again, so the last drill
    // still gets 15 s.
    auto r = RoundTrip(*c);
    EXPECT_EQ(r->Chapters[0]->Exercises[0]->EventLoaders[3]->VDuration, 15);
}

TEST(DrillLine, EmptyFieldsKeepTheirPlace)
{
    QStringList fields{u"EVENT"_qs, u"TEXT"_qs, u"1"_qs, u"FILE:a.txt"_qs, QString(), QString(), u"x"_qs};
    for (int i = 7; i < 10; ++i)
        fields.append(u"0"_qs);
    fields << u"5"_qs << QString() << u"30"_qs << u"40"_qs << u"35"_qs;  // goals 11-15, one empty
    // An empty field is written as a single blank between semicolons, so the fields after it keep
    // their numbers.
    const QString line = Rebuilt(fields);
    EXPECT_EQ(line, u"EVENT=TEXT;1;FILE:a.txt; ; ;x;0;0;0;5; ;30;40;35"_qs);
    TEventLoader back;
    back.ParseFromString(line);
    // The blank fields count, which gives 15 fields and so the goal fields 11 to 15.
    ASSERT_EQ(back.FieldCount(), 15);
    EXPECT_TRUE(back.HasGoals());
    // Field numbers start at 1: list entry 6 is field 7.
    EXPECT_EQ(back.Field(7), u"x"_qs);
    EXPECT_EQ(back.Field(15), u"35"_qs);
    // The last field may stay empty: the trailing ";" adds no field.
    EXPECT_EQ(Rebuilt({u"EVENT"_qs, u"TEXT"_qs, u"1"_qs, u"a"_qs, QString()}), u"EVENT=TEXT;1;a;"_qs);
}

TEST(DrillLine, FieldsWrittenBackWhole)
{
    struct Case {
        QStringList fields;
        QString written;
        QStringList readBack;
    };
    // Each row gives the fields, the expected line and, when it differs, the fields read back. A
    // ";" or "=" inside a field gets a "%" in front. A "%" at a field's end gets a trailing blank
    // that stays on reading. A KEYINTRO keys field writes "%" as "%25" and reads back encoded. A
    // line break becomes a blank.
    const Case cases[] = {
        {{u"EVENT"_qs, u"TEXT"_qs, u"1"_qs, u"a;b"_qs, u"c=d"_qs}, u"EVENT=TEXT;1;a%;b;c%=d"_qs, {}},
        // A "%" at a field's end would glue the next field on.
        {{u"EVENT"_qs, u"TEXT"_qs, u"1"_qs, u"50%"_qs, u"x"_qs}, u"EVENT=TEXT;1;50% ;x"_qs,
         {u"EVENT"_qs, u"TEXT"_qs, u"1"_qs, u"50% "_qs, u"x"_qs}},
        {{u"EVENT"_qs, u"KEYINTRO"_qs, u"1"_qs, u"NIL"_qs, u"a%"_qs, u"PRESS"_qs},
         u"EVENT=KEYINTRO;1;NIL;a%25;PRESS"_qs,
         {u"EVENT"_qs, u"KEYINTRO"_qs, u"1"_qs, u"NIL"_qs, u"a%25"_qs, u"PRESS"_qs}},
        {{u"EVENT"_qs, u"TEXT"_qs, u"1"_qs, u"line\none"_qs}, u"EVENT=TEXT;1;line one"_qs,
         {u"EVENT"_qs, u"TEXT"_qs, u"1"_qs, u"line one"_qs}},
    };
    for (const Case &c : cases) {
        const QString line = Rebuilt(c.fields);
        EXPECT_EQ(line, c.written);
        TEventLoader back;
        back.ParseFromString(line);
        // An empty readBack means the fields must come back exactly as given.
        EXPECT_EQ(back.RowList(), c.readBack.isEmpty() ? c.fields : c.readBack) << line.toStdString();
    }
    // The encoded keys field is turned back into the typed keys only by DecodeKeyIntroKeys.
    EXPECT_EQ(DecodeKeyIntroKeys(u"a%25"_qs), u"a%"_qs);
}

TEST_F(CourseTest, UnusualDrillLinesAreKept)
{
    // 80 repeats of 9 characters make 720; trimmed, 719.
    const QString longText = u"asdf jkl "_qs.repeated(80);
    const QString longLine = u"event=TEXT;1;"_qs + longText.trimmed() + u";true"_qs;
    // 13 + 719 + 5 = 737 characters, over the 546 the check needs the line to pass.
    ASSERT_GT(longLine.size(), 546);
    // The lines are a type with no fields, a selector with no "=", an unknown type, a lower-case
    // line of over 700 characters, and lines of 14 and 15 fields.
    auto c = Load(OneExercise({u"EVENT=FINALTEST"_qs, u"event_qwertz"_qs, u"EVENT=SPARKLE;1;glitter;x"_qs, longLine,
                               u"EVENT=TEXT;1;a;0;0;0;0;0;0;5;20;30;40"_qs,
                               u"EVENT=TEXT;1;a;0;0;0;0;0;0;5;20;30;40;35"_qs}));
    const TExercise &e = *c->Chapters[0]->Exercises[0];
    ASSERT_EQ(e.NumberOfEvents(), 6);
    // The long text survives reading as one field, field 4.
    EXPECT_EQ(e.EventLoaders[3]->Field(4), longText.trimmed());
    EXPECT_FALSE(e.EventLoaders[4]->HasGoals());  // 14 fields
    EXPECT_TRUE(e.EventLoaders[5]->HasGoals());   // 15 fields
    const QByteArray saved = Save(*c);
    // The odd lines are saved as written, including the lower-case selector line.
    EXPECT_TRUE(saved.contains("    EVENT=FINALTEST\r\n    event_qwertz\r\n    EVENT=SPARKLE;"));
    EXPECT_TRUE(saved.contains(longText.trimmed().toLatin1() + ";true\r\n"));
    auto r = RoundTrip(*c);
    EXPECT_EQ(r->Chapters[0]->Exercises[0]->EventLoaders[3]->Field(4), longText.trimmed());
    // The unknown type survives a save and a fresh read.
    EXPECT_EQ(r->Chapters[0]->Exercises[0]->EventLoaders[2]->EventType, u"SPARKLE"_qs);
}

TEST(DrillLine, KeyIntroKeys)
{
    // Each pair is a keys field and the keys it should decode to. A "%" not followed by two hex
    // digits is kept as written, as in "%zz", a trailing "%" and "ab%4".
    const std::pair<QString, QString> cases[] = {
        {u"%41%3B%zz"_qs, u"A;%zz"_qs},
        {u"%e9%80%"_qs, u"é€%"_qs},
        {u"ab%4"_qs, u"ab%4"_qs},
        {u"newkeys"_qs, u"newkeys"_qs},
    };
    for (const auto &[field, keys] : cases)
        EXPECT_EQ(DecodeKeyIntroKeys(field), keys) << field.toStdString();
}

TEST(DrillLine, DataFileName)
{
    // A "FILE:" prefix in any case is dropped, and a relative name, with or without the prefix, is
    // kept. A drive path, a URL, a ".htm" page, "none" and another prefix all give an empty name.
    const std::pair<QString, QString> cases[] = {
        {u"FILE:de01.txt"_qs, u"de01.txt"_qs},
        {u"file:Texts\\intro.INT"_qs, u"Texts\\intro.INT"_qs},
        {u"test.exm"_qs, u"test.exm"_qs},
        {u"FILE:C:\\x\\a.txt"_qs, QString()},
        {u"http://x/a.txt"_qs, QString()},
        {u"page.htm"_qs, QString()},
        {u"none"_qs, QString()},
        {u"KEYBUILDER:asdf"_qs, QString()},
    };
    for (const auto &[field, name] : cases)
        EXPECT_EQ(DrillDataFileName(field), name) << field.toStdString();
}

TEST_F(CourseTest, ExerciseMessages)
{
    // One box for the exercise however many drills pass the limit.
    dialogs.ExpectMessage(u"Exercise object: overflow max 20 events"_qs);
    // Forty drills, with one inactive line put in at index 5, make 41 lines, well past the limit
    // of 20.
    QStringList drills;
    for (int i = 0; i < 40; ++i)
        drills.append(u"EVENT=TEXT;1;x"_qs);
    drills.insert(5, u"EVENT_NONE=TEXT;1;x"_qs);  // counted in the numbering, not warned about
    auto c = Load(OneExercise(drills));
    EXPECT_EQ(c->Chapters[0]->Exercises[0]->NumberOfEvents(), 41);
    // The limit is reported once for the exercise, not once per extra drill.
    EXPECT_EQ(dialogs.CountShown(kv::ScriptedDialogs::Box::Message), 1);
    // The overflowing exercise still counts as a single exercise.
    EXPECT_EQ(c->vBookMark->TotalExercises(), 1);
}

TEST_F(CourseTest, HugeWeightsStayInRange)
{
    // Weights near the integer limit add up past it; the sum and the seconds stay in range.
    auto c = Load(OneExercise({u"EVENT=TEXT;2147483647;a"_qs, u"EVENT=TEXT;4;b"_qs}));
    const TExercise &e = *c->Chapters[0]->Exercises[0];
    // INT_MAX + 4 would overflow an int, so the total stops at INT_MAX.
    EXPECT_EQ(e.TotalDurationRatio, INT_MAX);
    EXPECT_EQ(e.EventLoaders[0]->VDuration, 2099);  // 2100 s x INT_MAX / (INT_MAX + 4), truncated
    // 2100 x 4 / (INT_MAX + 4) is far below one second and truncates to 0.
    EXPECT_EQ(e.EventLoaders[1]->VDuration, 0);
}
