// Courses: keys, layout choice, durations, side effects, writing and the catalogue.
#include "Catalogue.h"
#include "CodePage.h"
#include "Contents.h"
#include "Version.h"
#include "CourseTestSupport.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <unistd.h>

using namespace kv;
using kvtest::CourseTest;
using kvtest::CourseText;
using kvtest::ExerciseText;
using kvtest::LessonText;

// Loads the golden rich course, saves it as first.cnt and reads that file back, so the checks
// below cover both the course as read and the reread copy.
TEST_F(CourseTest, RichCourseReadsAndSaves)
{
    // Its whole saved form is compared in the golden folder; here what it shows on the way.
    auto c = LoadFile(kvtest::GoldenPath(u"course/rich/input.cnt"_qs));
    const QByteArray first = Save(*c, u"first.cnt"_qs);
    // Save wrote first.cnt into the fixture's folder dir, which is where this second read finds
    // it.
    auto again = LoadFile(dir.filePath(u"first.cnt"_qs));
    // The created line carries the running build's version from ProgramVersion. It always follows
    // a CR LF, so it can never be the file's first line.
    EXPECT_TRUE(first.contains(("\r\n'Created by KVEditor v" + kv::ProgramVersion() + " @ ").toUtf8()));
    // With CR LF endings even an empty line shows up as "\r\n\r\n", which holds no "\n\n". Only a
    // bare LF ending can make this match.
    EXPECT_FALSE(first.contains("\n\n")) << "every line ends in CR LF";
    // Semicolons separate fields in drill lines such as "EVENT=TEXT;1;...", yet the course name
    // keeps its semicolon as plain text.
    EXPECT_EQ(c->Name, u"Typing; basics"_qs);
    // This is the same value that CourseKeys reads from the written form "speed%=40".
    EXPECT_EQ(c->goalinfo, u"speed=40"_qs);
    const TChapter &intro = *c->Chapters[0];
    EXPECT_EQ(intro.Title, u"Intro; part 1"_qs);
    // The lesson's 40 minutes are the sum of its exercises' 10 + 10 + 20, checked below.
    EXPECT_EQ(intro.VDuration, 40);
    EXPECT_EQ(intro.Exercises[0]->VDuration, 10);
    EXPECT_EQ(intro.Exercises[1]->VDuration, 10);
    EXPECT_EQ(intro.Exercises[2]->VDuration, 20);
    const TExercise &ten = *c->Chapters[1]->Exercises[0];
    EXPECT_EQ(ten.VDuration, 10);
    // The 150 and 450 seconds add up to the exercise's 600 seconds, split 1 to 3.
    EXPECT_EQ(ten.EventLoaders[0]->VDuration, 150);
    EXPECT_EQ(ten.EventLoaders[1]->VDuration, 450);
    // Field 3 holds the first drill's weight, 1 against the second drill's 3, rather than its
    // rounded minutes.
    EXPECT_TRUE(first.contains("EVENT=TEXT;1;FILE:a.txt;"));  // 2 and 7 minutes would not read back
    // The lesson's minutes are written as a percentage. That percentage must give back the same 17
    // minutes when read again, which the reread course checks.
    EXPECT_EQ(c->Chapters[2]->VDuration, 17);
    EXPECT_TRUE(first.contains("durationpercent=49\r\n"));
    EXPECT_EQ(again->Chapters[2]->VDuration, 17);
}

// Each case loads a course whose header holds only its body and runs its check. Most cases then
// run the same check on a saved and reread copy.
TEST_F(CourseTest, CourseKeys)
{
    // One key case: the header text, and the assertions on the course read from it.
    struct Case {
        QString body;
        std::function<void(const TContents &)> check;
    };
    // The rows show several reading rules. Key names match without regard to case. Either "=" or
    // ";" may follow the key. An empty repeat of "short name" keeps the earlier value. A bare
    // "lessondurations" gives the list 1, 2, 3. An empty "accuracygoals" gives an empty list.
    // "90,95%;97" gives 90, 95 and 97.
    const Case cases[] = {
        {u"KeyBoard=us.kbd"_qs, [](const TContents &c) { EXPECT_EQ(c.vKeyboardLayout, u"us.kbd"_qs); }},
        {u"keyboard;us.kbd"_qs, [](const TContents &c) { EXPECT_EQ(c.vKeyboardLayout, u"us.kbd"_qs); }},
        {u"short name=AB\nshort name="_qs, [](const TContents &c) { EXPECT_EQ(c.aiccname, u"AB"_qs); }},
        {u"goalinfo=speed%=40"_qs, [](const TContents &c) { EXPECT_EQ(c.goalinfo, u"speed=40"_qs); }},
        {u"durationsystem=Static"_qs, [](const TContents &c) { EXPECT_TRUE(c.staticDurationsystem); }},
        {u"lessondurations"_qs,
         [](const TContents &c) { EXPECT_EQ(c.DurationChoices, (QStringList{u"1"_qs, u"2"_qs, u"3"_qs})); }},
        {u"lessondurations=10,20,30"_qs,
         [](const TContents &c) { EXPECT_EQ(c.DurationChoices, (QStringList{u"10"_qs, u"20"_qs, u"30"_qs})); }},
        {u"accuracygoals="_qs, [](const TContents &c) { EXPECT_EQ(c.accuracygoals, QStringList()); }},
        {u"accuracygoals=90,95%;97"_qs,
         [](const TContents &c) { EXPECT_EQ(c.accuracygoals, (QStringList{u"90"_qs, u"95"_qs, u"97"_qs})); }},
        {u"crs_icon\ncustom_course=2\nalternatekeyboards=yes"_qs,
         [](const TContents &c) {
             // A key with no value leaves the icon empty. The values 2 and "yes" leave both flags
             // false.
             EXPECT_TRUE(c.crs_icon.isEmpty());
             EXPECT_FALSE(c.custom_course);
             EXPECT_FALSE(c.alternateKeyboards);
             // Absent keys leave these optionals without any value, unlike the empty list that an
             // empty "accuracygoals=" gives.
             EXPECT_FALSE(c.accuracygoals.has_value());
             EXPECT_FALSE(c.DurationChoices.has_value());
         }},
        {u"keyboardbase=qwertz\nwizardname=w1\nwizardname\ndefault time=x"_qs,
         [](const TContents &c) {
             // The base is read in capitals, so "qwertz" gives "QWERTZ".
             EXPECT_EQ(c.KeyboardBase, u"QWERTZ"_qs);
             // Unlike "short name", a second valueless "wizardname" clears the first value.
             EXPECT_TRUE(c.vWizardName.isEmpty());
             // A value that is not a number gives 0.
             EXPECT_EQ(c.DefaultDuration, 0);
         }},
        {u"' wordloop=9\n  WordLoop=3  \nwordmaxloop=7\nspeedbar_maxdefault=60\naccuracybar_mindefault=85"_qs,
         [](const TContents &c) {
             // The line starting with an apostrophe is a comment, so its 9 is skipped. The blanks
             // and capitals around "WordLoop=3" do not stop that line from counting.
             EXPECT_EQ(c.wordloop, 3);
             // The loop counts reach the bookmark as well as the course's own field.
             EXPECT_EQ(c.vBookMark->WordCorrectLoops(), 3);
             EXPECT_EQ(c.vBookMark->WordMaxLoops(), 7);
             EXPECT_EQ(c.speedbar_maxdef, 60);
             EXPECT_EQ(c.accuracybar_mindef, 85);
         }},
    };
    for (const Case &k : cases) {
        // Names the failing row by its text in any failure message below.
        SCOPED_TRACE(k.body.toStdString());
        auto c = Load(CourseText(k.body));
        k.check(*c);
        // And again after a save, unless the key is one that reading alone knows.
        if (!k.body.startsWith(u"lessondurations") && !k.body.startsWith(u"durationsystem"))
            k.check(*RoundTrip(*c));
    }
}

// Values full of ";" and "=", the characters that separate keys and fields, must come back
// unchanged after a save and a reread.
TEST_F(CourseTest, EveryWrittenValueSurvivesReading)
{
    // A course with one lesson, one exercise and one drill. The other values are set by hand
    // below.
    auto c = Load(CourseText(LessonText(ExerciseText({u"EVENT=TEXT2;1;FILE:a.txt;true"_qs}))));
    c->Name = u"Typing; basics"_qs;
    c->Description = u"long=desc;with=signs"_qs;
    c->goalinfo = u"speed=40;acc=90"_qs;
    c->aiccname = u"A;B"_qs;
    c->loadicr = u"x=y.icr"_qs;
    c->crs_icon = u"i;con.ico"_qs;
    c->vWizardName = u"wiz=1"_qs;
    c->KeyboardBase = u"Q;W"_qs;
    c->lang = u"E;N"_qs;
    TChapter &ch = *c->Chapters[0];
    ch.Title = u"T=1;2"_qs;
    ch.ExtraDescr = u"line one\r\nline two"_qs;
    ch.PictureFile = u"p;ic.png"_qs;
    TExercise &e = *ch.Exercises[0];
    e.ExerciseType = u"a;b=c"_qs;
    e.Notes = u"note=1;2"_qs;
    // Index 3 of the row list is what Field(4) returns, so Field counts from 1.
    e.EventLoaders[0]->MutableRowList()[3] = u"p;q=r"_qs;

    auto r = RoundTrip(*c);
    EXPECT_EQ(r->Name, c->Name);
    EXPECT_EQ(r->Description, c->Description);
    EXPECT_EQ(r->goalinfo, c->goalinfo);
    EXPECT_EQ(r->aiccname, c->aiccname);
    EXPECT_EQ(r->loadicr, c->loadicr);
    EXPECT_EQ(r->crs_icon, c->crs_icon);
    EXPECT_EQ(r->vWizardName, c->vWizardName);
    EXPECT_EQ(r->KeyboardBase, c->KeyboardBase);
    EXPECT_EQ(r->lang, c->lang);
    const TChapter &rc = *r->Chapters[0];
    EXPECT_EQ(rc.Title, ch.Title);
    // A CR LF inside the extra description comes back as a single space. It is the only value here
    // that does not read back exactly as set.
    EXPECT_EQ(rc.ExtraDescr, u"line one line two"_qs);
    EXPECT_EQ(rc.PictureFile, ch.PictureFile);
    EXPECT_EQ(rc.Exercises[0]->ExerciseType, e.ExerciseType);
    EXPECT_EQ(rc.Exercises[0]->Notes, e.Notes);
    EXPECT_EQ(rc.Exercises[0]->EventLoaders[0]->Field(4), u"p;q=r"_qs);
    // Five fields, as read: the semicolon inside field 4 did not split it into more fields.
    EXPECT_EQ(rc.Exercises[0]->EventLoaders[0]->FieldCount(), 5);
}

// Each row sets what the environment answers for the keyboard file and for the "keyboardlayout"
// policy. It then loads a course with the row's lines and checks what the reader left in
// alternativeKeyboard.
TEST_F(CourseTest, LayoutChoice)
{
    struct Case {
        QString lines;
        QString keyboardFile;  // GetKeyboard's answer
        QString policy;        // policy "keyboardlayout"
        QString before;
        QString after;
    };
    // Without alternatekeyboards, a course naming its own keyboard, ALL, or an empty keyboard gets
    // "pri" whatever the keyboard file is. With alternatekeyboards, "alt" is chosen once the file
    // differs from the course's keyboard. With keyboard=POLICY, only a policy of exactly "POLICY"
    // gives "pri"; any other policy, or an empty one, leaves the value untouched.
    const Case cases[] = {
        {u"keyboard=qwerty.kbd"_qs, u"qwertz.kbd"_qs, {}, u"x"_qs, u"pri"_qs},  // the course's own
        {u"keyboard=ALL"_qs, u"qwertz.kbd"_qs, {}, u"x"_qs, u"pri"_qs},
        {u"keyboard="_qs, u"qwertz.kbd"_qs, {}, u"x"_qs, u"pri"_qs},  // empty is "all"
        {u"alternatekeyboards=1\nkeyboard=qwerty.kbd"_qs, u"qwerty.kbd"_qs, {}, u"x"_qs, u"pri"_qs},
        {u"alternatekeyboards=1\nkeyboard=qwerty.kbd"_qs, u"azerty.kbd"_qs, {}, u"x"_qs, u"alt"_qs},
        {u"keyboard=POLICY"_qs, u"qwerty.kbd"_qs, u"POLICY"_qs, u"x"_qs, u"pri"_qs},
        {u"keyboard=POLICY"_qs, u"qwerty.kbd"_qs, u"dvorak.kbd"_qs, u"x"_qs, u"x"_qs},
        {u"keyboard=POLICY"_qs, u"qwerty.kbd"_qs, {}, u"x"_qs, u"x"_qs},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.lines.toStdString());
        env.keyboardFile = k.keyboardFile;
        // Assigning the whole map drops the previous row's policy.
        env.policyTexts = {{u"keyboardlayout"_qs, k.policy}};
        // "x" is neither of the answers the reader writes, so an unchanged "x" shows the reader
        // left the value alone.
        env.alternativeKeyboard = k.before;
        auto c = Load(CourseText(k.lines));
        EXPECT_EQ(env.alternativeKeyboard, k.after);
    }
}

// Loads the same text twice, once fully and once for listing. Both loads keep the read values on
// the course, but only the full read changes the environment.
TEST_F(CourseTest, ReadingTouchesProfileTextsAndKeyDataUnlessListing)
{
    const QString text = CourseText(u"nosemicolonreplacement=1\nwizardname=wiz\nload icr=extra.icr\nnewkeysloops=4\n"
                                    u"keyboard=us.kbd\n"_qs +
                                    LessonText(ExerciseText({u"EVENT=TEXT;1;x"_qs}), u" new keys=abc\n"_qs));
    for (bool listOnly : {false, true}) {
        SCOPED_TRACE(listOnly);
        // Each pass starts from the same environment, so the listing pass cannot see what the full
        // pass changed.
        env.keyLevels = QStringList{u"old"_qs};
        env.userTexts.clear();
        env.textOverlays.clear();
        env.semicolonReplacementCleared = false;
        env.newKeysLoops = 0;
        env.keyLevelInProgress = -1;
        env.alternativeKeyboard = u"x"_qs;
        auto c = Load(text, listOnly);
        EXPECT_EQ(c->vWizardName, u"wiz"_qs);
        EXPECT_EQ(c->loadicr, u"extra.icr"_qs);
        EXPECT_EQ(c->newkeysloops, 4);
        EXPECT_TRUE(c->nosemicolonReplacement);
        EXPECT_EQ(c->vKeyboardLayout, u"us.kbd"_qs);  // kept for a save in both modes
        if (!listOnly) {
            // The lesson's one key line "abc" replaces the old list, and level 1 is then the level
            // in progress.
            EXPECT_EQ(env.keyLevels, QStringList{u"abc"_qs});
            EXPECT_EQ(env.keyLevelInProgress, 1);
            EXPECT_EQ(env.UserText(u"DefaultWizard"_qs), u"wiz"_qs);
            EXPECT_EQ(env.textOverlays, QStringList{u"extra.icr"_qs});
            EXPECT_TRUE(env.semicolonReplacementCleared);
            EXPECT_EQ(env.newKeysLoops, 4);
            EXPECT_EQ(env.alternativeKeyboard, u"pri"_qs);
        } else {
            EXPECT_EQ(env.keyLevels, QStringList{u"old"_qs});
            EXPECT_EQ(env.keyLevelInProgress, -1);
            EXPECT_TRUE(env.userTexts.empty());
            EXPECT_TRUE(env.textOverlays.isEmpty());
            EXPECT_FALSE(env.semicolonReplacementCleared);
            EXPECT_EQ(env.newKeysLoops, 0);
            EXPECT_EQ(env.alternativeKeyboard, u"x"_qs);
            // A course read for listing gets a bookmark that saves no results.
            EXPECT_FALSE(c->vBookMark->SavesResults());
        }
    }
}

TEST_F(CourseTest, HandMadeStaticCourse)
{
    // Field 3 is minutes; the azerty variant keeps its own but adds none to the exercise.
    auto c = LoadFile(kvtest::GoldenPath(u"course/static/input.cnt"_qs));
    EXPECT_EQ(c->DefaultDuration, 20);
    EXPECT_EQ(c->PractiseTime, 20);
    ASSERT_EQ(c->Chapters.size(), 2u);
    const TChapter &home = *c->Chapters[0];
    // The 12 minutes are exercise 1's 10 plus exercise 2's 2.
    EXPECT_EQ(home.VDuration, 12);
    EXPECT_EQ(home.Exercises[0]->VDuration, 10);
    // 540 seconds are 9 of exercise 1's 10 minutes.
    EXPECT_EQ(home.Exercises[0]->EventLoaders[2]->VDuration, 540);
    EXPECT_EQ(home.Exercises[1]->VDuration, 2);
    EXPECT_EQ(home.Exercises[1]->EventLoaders[1]->VDuration, 0);
    EXPECT_EQ(c->Chapters[1]->VDuration, 5);
    // The total of 17 is the two lessons' 12 + 5.
    EXPECT_EQ(c->TotalTime(), 17);
}

// Each row writes a static course with two lessons plus the row's lines. It sets the bookmark's
// lesson duration before reading, then checks the minutes the read settles on.
TEST_F(CourseTest, StaticDurations)
{
    // In the rows, defaultduration counts from 0 in the list 10, 20, 30: 0 gives 10, 1 gives 20
    // and 2 gives 30. The total is lessons × minutes × 60, for example 30 × 60 × 2 = 3600 seconds
    // for two lessons. Both rows with a bookmark choice of -2 are dynamic.
    struct Case {
        QString lines;
        int lessonDuration;  // the bookmark's choice
        int defaultDuration;
        int practiseTime;
        // Seconds for the whole course, as ContentsTotalTime reports them.
        qint64 totalTime;
        bool dynamic;
    };
    // Two lessons; the course is created with practice time -1, so the bookmark keeps its value.
    const Case cases[] = {
        {u"lessondurations=10,20,30\ndefaultduration=1"_qs, 3, 20, 20, 30 * 60 * 2, false},
        {u"lessondurations=10,20,30\ndefaultduration=0"_qs, 0, 10, 10, 0, false},
        {u"lessondurations=10,20,30\ndefaultduration=2"_qs, -2, 30, 30, 30 * 60 * 2, true},
        // An absent list, or a position past its end, leaves the values as they were.
        {u"defaultduration=0\ndefault time=7"_qs, 1, 7, 7, 0, false},
        {u"lessondurations=10\ndefaultduration=3"_qs, 2, -1, -1, 0, false},
        {u"lessondurations=10\ndefaultduration=-1"_qs, -2, -1, -1, 0, true},
    };
    // The first lesson holds one drill with field 3 set to 2. The second lesson is empty.
    const QString lessons = LessonText(ExerciseText({u"EVENT=TEXT;2;x"_qs})) + LessonText(QString());
    for (const Case &k : cases) {
        SCOPED_TRACE(k.lines.toStdString());
        const QString path = WriteCourse(CourseText(u"durationsystem=static\n"_qs + k.lines + u'\n' + lessons));
        // Built directly rather than through CreateFromFile, so the bookmark's choice is set
        // before LoadFromFile reads the file.
        auto c = std::make_unique<TContents>(path, 0, -1);
        c->vBookMark->SetLessonDuration(k.lessonDuration);
        // 0 is a successful read, the same value CreateFromFile reports through its status.
        ASSERT_EQ(c->LoadFromFile(path), 0);
        EXPECT_EQ(c->DefaultDuration, k.defaultDuration);
        EXPECT_EQ(c->PractiseTime, k.practiseTime);
        EXPECT_EQ(c->vBookMark->ContentsTotalTime(), k.totalTime);
        EXPECT_EQ(c->dynamicCourse, k.dynamic);
        EXPECT_EQ(c->Chapters[0]->VDuration, 2);  // the static lesson lasts as long as its drills
    }
}

// Three empty lessons at 30 minutes each give 30 × 60 × 3 = 5400 seconds in all.
TEST_F(CourseTest, RelativeTotalTimeAndPractiseTime)
{
    const QString path = WriteCourse(CourseText(LessonText(QString()) + LessonText(QString()) + LessonText(QString())));
    // Starts at 1, so a 0 afterwards shows the call wrote the status.
    int status = 1;
    auto c = TContents::CreateFromFile(path, 0, 30, &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(c->vBookMark->LessonDuration(), 30);
    EXPECT_EQ(c->vBookMark->ContentsTotalTime(), 30 * 60 * 3);
}

TEST_F(CourseTest, EncodingIsKeptOnSave)
{
    // A UTF-8 course keeps its letters; a code-page course stays in the code page until it
    // holds a letter the code page lacks.
    const QString utf8 = CourseText(u"goalinfo=Łódź\n"_qs + LessonText(ExerciseText({u"EVENT=TEXT;1;Привет, мир"_qs})));
    // The text is built with LF endings and is written to the file with CR LF endings.
    QString crlf = utf8;
    crlf.replace(u"\n"_qs, u"\r\n"_qs);
    auto c = LoadFile(WriteCourseBytes(crlf.toUtf8()));
    EXPECT_EQ(c->FileEncoding, TextEncoding::Utf8);
    QByteArray bytes = Save(*c);
    // A UTF-8 course is saved with the UTF-8 byte order mark in front.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains(u"goalinfo=Łódź"_qs.toUtf8()));
    EXPECT_TRUE(bytes.contains(u"Привет, мир"_qs.toUtf8()));
    // The drill's text in field 4 keeps its Cyrillic letters through a save and a reread.
    EXPECT_EQ(RoundTrip(*c)->Chapters[0]->Exercises[0]->EventLoaders[0]->Field(4), u"Привет, мир"_qs);

    // A text whose letters all exist in the code page reads as a code-page course.
    auto cp = Load(CourseText(u"goalinfo=Café\n"_qs));
    EXPECT_EQ(cp->FileEncoding, TextEncoding::CodePage);
    // The accented letter is written as a single byte, so the save stayed in the code page.
    EXPECT_TRUE(Save(*cp).contains("goalinfo=Caf\xE9\r\n"));
    cp->goalinfo = u"Łódź"_qs;
    bytes = Save(*cp);
    // A letter outside the code page switches the save to UTF-8, with its byte order mark.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(RoundTrip(*cp)->goalinfo, u"Łódź"_qs);
}

// Saving into a folder that does not exist fails: it returns nonzero, sets an error text and
// leaves no file behind.
TEST_F(CourseTest, FailedSaveKeepsTheOldFile)
{
    auto c = Load(CourseText(u"goalinfo=new\n"_qs));
    EXPECT_NE(c->SaveToFile(dir.filePath(u"missing/out.cnt"_qs)), 0);
    EXPECT_FALSE(c->LastSaveError.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(u"missing/out.cnt"_qs)));

    // A folder holding a file stands where the course goes (no one, root included, replaces it).
    const QString blocked = dir.filePath(u"blocked.cnt"_qs);
    // Makes blocked.cnt a folder by writing a file inside it.
    kvtest::WriteBytes(blocked + u"/old.cnt"_qs, "old");
    EXPECT_NE(c->SaveToFile(blocked), 0);
    EXPECT_FALSE(c->LastSaveError.isEmpty());
    // The failed save leaves the file inside that folder as it was.
    EXPECT_EQ(kvtest::ReadBytes(blocked + u"/old.cnt"_qs), QByteArray("old"));
}

// A missing file gives status -1 and an empty course, whose ID is still taken from the file name.
TEST_F(CourseTest, MissingFile)
{
    // Starts at 0, so -1 afterwards shows the call wrote the status.
    int status = 0;
    auto c = TContents::CreateFromFile(dir.filePath(u"none.cnt"_qs), 0, -1, &status);
    EXPECT_EQ(status, -1);
    EXPECT_TRUE(c->Chapters.empty());
    EXPECT_TRUE(c->Name.isEmpty());
    EXPECT_EQ(c->VCourseID, u"NONE"_qs);
}

TEST(CourseIdentifier, FromAndToFileNames)
{
    // The ID is the name without its path and last ".cnt", in capitals. Both backslash and slash
    // end the path, the inner dot of "a.b" stays, and ".CNT" in capitals matches too.
    const std::pair<QString, QString> cases[] = {
        {u"C:\\kv\\lessons\\en01.cnt"_qs, u"EN01"_qs},
        {u"/x/lessons/a.b.cnt"_qs, u"A.B"_qs},
        {u"Ger02.CNT"_qs, u"GER02"_qs},
    };
    for (const auto &[file, id] : cases)
        EXPECT_EQ(TContents::FileNameToCourseID(file), id);
    // The reverse turns the ID to capitals and adds ".CNT".
    EXPECT_EQ(TContents::CourseIDToFileName(u"en01"_qs), u"EN01.CNT"_qs);
}

namespace {

// A bookmark that always claims a pending save and counts each SaveToUser call in the int it is
// given.
class CountingBookMark : public TPlainBookMark {
public:
    CountingBookMark(int *saves) : TPlainBookMark(0, true), m_saves(saves) {}
    bool NeedsSave() const override { return true; }
    void SaveToUser() override { ++*m_saves; }

private:
    // Points at BookMarkEnv::saves, so that object must outlive every bookmark it hands out.
    int *m_saves;
};

// Gives each course a CountingBookMark, and all of them count into the one saves field.
class BookMarkEnv : public TSimpleCourseEnvironment {
public:
    int saves = 0;
    std::unique_ptr<ICourseBookMark> CreateBookMark(int, bool) override
    {
        return std::make_unique<CountingBookMark>(&saves);
    }
};

}  // namespace

// Destroying a fully read course saves its bookmark once. Destroying a course read for listing
// adds no save.
TEST_F(CourseTest, BookMarkIsSavedWhenAFullCourseGoesAway)
{
    BookMarkEnv bm;
    // bm is declared before s and before the courses, so it outlives both.
    ScopedCourseEnvironment s(&bm);
    const QString path = WriteCourse(CourseText(QString()));
    // reset destroys the course at once, so its save shows in the count before the count is
    // checked.
    TContents::CreateFromFile(path, 0, -1).reset();
    EXPECT_EQ(bm.saves, 1);
    TContents::CreateForListing(path).reset();
    EXPECT_EQ(bm.saves, 1);
}

// The folder holds four course files ending ".cnt" in either case, next to a ".txt" file and a
// ".cnt.bak" file that Load skips. Load returns the count, 4.
TEST_F(CourseTest, CatalogueLoadsEveryCourseByItsWholeName)
{
    const QString folder = dir.filePath(u"lessons"_qs);
    QDir().mkpath(folder);
    WriteCourse(CourseText(LessonText(ExerciseText({u"EVENT=TEXT;1;x"_qs, u"EVENT=TEXT;1;y"_qs}))),
                u"lessons/b.cnt"_qs);
    WriteCourse(CourseText(QString()), u"lessons/a.cnt"_qs);
    WriteCourse(CourseText(LessonText(QString()) + LessonText(QString())), u"lessons/A.b.cnt"_qs);
    WriteCourse(CourseText(QString()), u"lessons/C.CNT"_qs);
    WriteCourse(CourseText(QString()), u"lessons/notes.txt"_qs);
    WriteCourse(CourseText(QString()), u"lessons/b.cnt.bak"_qs);

    TCourseCatalogue cat;
    EXPECT_EQ(cat.Load(folder), 4);
    QStringList ids;
    for (const auto &c : cat.Courses())
        ids.append(c->VCourseID);
    // Courses come in file-name order, ignoring case: "a.b.cnt" comes before "a.cnt" because "b"
    // sorts before "c". Sorting by ID alone would put "A" before "A.B".
    EXPECT_EQ(ids, (QStringList{u"A.B"_qs, u"A"_qs, u"B"_qs, u"C"_qs}));
    // Find matches the ID without regard to case.
    EXPECT_EQ(cat.Find(u"a.b"_qs)->Chapters.size(), 2u);
    EXPECT_EQ(cat.Find(u"b"_qs)->Chapters[0]->Exercises[0]->NumberOfEvents(), 2);
    EXPECT_TRUE(cat.Failures().empty());

    // Take removes A from the catalogue and hands it over. Insert puts it back at index 1, between
    // A.B and B, so the order is kept.
    auto taken = cat.Take(cat.Find(u"A"_qs));
    ASSERT_TRUE(taken);
    cat.Insert(std::move(taken));
    EXPECT_EQ(cat.At(1)->VCourseID, u"A"_qs);
}

TEST(BundledCourses, EveryCourseReadsAndSavesStably)
{
    // The installation's own courses: read, written and read again without a box and without
    // change on a second save.
    kvtest::ExpectDialogs dialogs;
    TSimpleCourseEnvironment env;
    env.hasUser = true;
    ScopedCourseEnvironment scope(&env);
    QTemporaryDir tmp;
    TCourseCatalogue cat;
    cat.Load(kvtest::DataPath(u"lessons"_qs));
    EXPECT_TRUE(cat.Failures().empty());
    // At least three courses, matching the three that the other course tests open: en_qwerty,
    // de_qwertz and numpad.
    ASSERT_GE(cat.Courses().size(), 3u);
    for (const auto &c : cat.Courses()) {
        SCOPED_TRACE(c->PureFileName.toStdString());
        kvtest::SaveTwice(*c, tmp.path());  // the same bytes and the same minutes and seconds
    }
}
