// Saving an unchanged course: what a strict reader sees, and that a second save changes nothing.
#include "CodePage.h"
#include "Contents.h"
#include "CourseTestSupport.h"
#include "TextCodec.h"

#include <functional>

using namespace kv;
using kvtest::CourseTest;
using kvtest::CourseText;
using kvtest::ExerciseText;

namespace {

// A reader that does not guess: a mark, else "$encode" among the leading "$" lines, else the
// code page.
QString StrictDecode(const QByteArray &bytes)
{
    // Checks in a fixed order: a byte-order mark, then the "$" header lines, then the code page as
    // the default.
    int bom = 0;
    // BomEncoding gives the length of the mark in bom, so the mark itself is not decoded.
    if (auto enc = BomEncoding(bytes, &bom))
        return DecodeText(bytes.mid(bom), *enc);
    TextEncoding enc = TextEncoding::CodePage;
    // Only the leading run of "$" lines is read, and the first other line stops the scan. When
    // there are several "$encode=" lines, the last one wins.
    for (const QByteArray &raw : bytes.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (!line.startsWith('$'))
            break;
        // The prefix is matched in any case, and the name after its 8 characters is passed on
        // untrimmed. An unknown name leaves the encoding as it was.
        if (line.toLower().startsWith("$encode="))
            enc = EncodingFromName(QString::fromLatin1(line.mid(8))).value_or(enc);
    }
    // The whole file is decoded, header lines included.
    return DecodeText(bytes, enc);
}

// Turns test text into file bytes with CRLF line ends, as UTF-8 or in the code page.
QByteArray Crlf(const QString &text, bool utf8)
{
    QString t = text;
    t.replace(u"\n"_qs, u"\r\n"_qs);
    return utf8 ? t.toUtf8() : EncodeCodePage(t);
}

}  // namespace

TEST_F(CourseTest, Utf8CoursesCarryTheirMarkAndEncodeLine)
{
    const QString body = u"goalinfo=Kurs über\n"_qs + kvtest::LessonText(ExerciseText({u"EVENT=TEXT;1;Grüße"_qs}));
    // The UTF-8 inputs are: one naming its encoding, one naming it with a leading blank, one with
    // no name that must be guessed, and one carrying a byte-order mark.
    struct Case {
        const char *name;
        QByteArray bytes;
        bool encodeLine;
    } cases[] = {
        {"named", Crlf(u"$description=Kurs über\n$encode=utf8\n$language=deu\n"_qs + body, true), true},
        {"named with a blank", Crlf(u"$description=Kurs über\n$encode= UTF-8\n"_qs + body, true), true},
        {"guessed", Crlf(u"$description=Kurs über\n"_qs + body, true), false},
        {"marked", "\xEF\xBB\xBF" + Crlf(u"$description=Kurs über\n"_qs + body, true), false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        auto c = LoadFile(WriteCourseBytes(k.bytes));
        const QByteArray saved = Save(*c);
        // Every UTF-8 course saves with a byte-order mark, whatever marked it on input.
        EXPECT_TRUE(saved.startsWith("\xEF\xBB\xBF"));
        // An "$encode" line is written only when the input had one.
        EXPECT_EQ(saved.contains("$encode="), k.encodeLine);
        // Decoding without guessing proves that the saved bytes say their own encoding.
        const QString text = StrictDecode(saved);
        EXPECT_TRUE(text.contains(u"$description=Kurs über\r\n"_qs));
        EXPECT_TRUE(text.contains(u"goalinfo=Kurs über\r\n"_qs));
        EXPECT_TRUE(text.contains(u";Grüße"_qs));
    }
    // A code-page course stays without a mark, its "$encode" line kept.
    auto cp = LoadFile(WriteCourseBytes(Crlf(u"$description=Café\n$encode=ansi\n"_qs + body, false)));
    const QByteArray saved = Save(*cp);
    // The "$encode" line moves ahead of the description, no mark is added, and the description is
    // written in code-page bytes.
    EXPECT_TRUE(saved.startsWith("$encode=ansi\r\n$description=Caf\xE9\r\n"));
    EXPECT_TRUE(StrictDecode(saved).contains(u"Kurs über"_qs));

    // Code-page bytes that are also valid UTF-8 once the comment with the lone é is gone: the
    // header names the code page, or the next read would take them as UTF-8 ("Ã¼" as "ü").
    auto look = LoadFile(WriteCourseBytes("$description=\xC3\xBC\r\n'caf\xE9\r\ngoalinfo=x\r\n"));
    ASSERT_EQ(look->Name, u"Ã¼"_qs);
    // Without the comment's byte that is invalid as UTF-8, only the written "$encode=ansi" line
    // keeps the next read from taking the bytes as UTF-8.
    const QByteArray named = Save(*look);
    EXPECT_TRUE(named.startsWith("$encode=ansi\r\n$description=\xC3\xBC\r\n"));
    // Save writes out.cnt, and reading it back gives the same name.
    EXPECT_EQ(LoadFile(dir.filePath(u"out.cnt"_qs))->Name, u"Ã¼"_qs);
}

TEST_F(CourseTest, ReaderMessagesNameTheCourseFile)
{
    dialogs.ExpectMessage(u"Exercise object: eof in middle of exercise"_qs)
        .ExpectMessage(u"Chapter object: eof in middle of chapter"_qs);
    // The text stops inside an exercise with neither end line, so both the exercise and the
    // chapter reach the end of the file.
    const QString path = WriteCourse(CourseText(u"begin chapter\n begin exercise\n    EVENT=TEXT;1;x"_qs),
                                     u"de_qwertz.cnt"_qs);
    LoadFile(path);
    // Each message is shown once, the exercise's first, each prefixed with the file name and ": ".
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[0].text.toStdString(), "de_qwertz.cnt: Exercise object: eof in middle of exercise");
    EXPECT_EQ(dialogs.Shown()[1].text.toStdString(), "de_qwertz.cnt: Chapter object: eof in middle of chapter");
}

TEST_F(CourseTest, LessonWithoutPercentageKeepsItsWeights)
{
    auto c = Load(CourseText(u"begin chapter\n chapter name=1;L\n"_qs +
                             ExerciseText({u"EVENT=TEXT;1;a"_qs, u"EVENT=TEXT;3;b"_qs}, 2) +
                             ExerciseText({u"EVENT=TEXT;2;c"_qs}, 5) + u"end chapter\n"_qs));
    const QByteArray saved = Save(*c);
    // A lesson read without a percentage saves without one too.
    EXPECT_FALSE(saved.contains("durationpercent"));
    // The exercise weights 2 and 5 and the drill weights 1 and 3 are written back as read.
    EXPECT_TRUE(saved.contains("   duration=2\r\n    EVENT=TEXT;1;a\r\n    EVENT=TEXT;3;b\r\n"));
    EXPECT_TRUE(saved.contains("   duration=5\r\n    EVENT=TEXT;2;c\r\n"));
}

TEST_F(CourseTest, DurationPercentReadsBackToTheSameMinutes)
{
    struct Case {
        int practiseTime, percent, written;
    } cases[] = {
        {35, 50, 49},    // the usual form, (17 / 35 + 0.01) x 100
        {35, 100, 101},
        {100, 1, 1},     // not 2, which reads as 2 minutes
        {100, 37, 37},
        {150, 1, 1},
        {300, 1, 1},     // 3 minutes: 2 % would read as 6
        {1000, 7, 7},
    };
    // For 35 minutes at 50 %, the lesson gets 17 minutes (17.5 truncated). The written 49 reads as
    // 49 % of 35 = 17.15, so again 17. For 300 minutes at 1 %, 3 minutes are written as 1, since 2
    // % would read as 6.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.practiseTime * 1000 + k.percent);
        // Both keys get the case's practise time, so the first read and the read of out.cnt share
        // out from the same total.
        env.userIntegers = {{u"T.StudyingTime"_qs, k.practiseTime}, {u"OUT.StudyingTime"_qs, k.practiseTime}};
        auto c = Load(CourseText(u"begin chapter\n durationpercent="_qs + QString::number(k.percent) + u"\n"_qs +
                                 ExerciseText({u"EVENT=TEXT;1;a"_qs}) + u"end chapter\n"_qs));
        const QByteArray saved = Save(*c);
        EXPECT_TRUE(saved.contains(" durationpercent=" + QByteArray::number(k.written) + "\r\n"));
        auto again = LoadFile(dir.filePath(u"out.cnt"_qs));
        // The fresh read must give the lesson the same minutes as the course that was saved.
        EXPECT_EQ(again->Chapters[0]->VDuration, c->Chapters[0]->VDuration);
    }
}

// Saved, read and saved again: the same bytes but for the "Created by" line, the same minutes
// and seconds, and what each case checks besides.
TEST_F(CourseTest, SavingTwiceGivesTheSameFile)
{
    using Check = std::function<void(const TContents &read, const QByteArray &saved)>;
    auto ex = [](const QStringList &drills, int ratio) { return ExerciseText(drills, ratio); };
    // Each case gives a course text and a check run on the course read from the first save,
    // together with that save's bytes.
    struct Case {
        const char *name;
        QString text;
        Check check;
    } cases[] = {
        {"lists with blanks",
         u"durationsystem=static\ndefaultduration=1\nlessondurations=1 5,10, 20%,x\naccuracygoals=a b%;c%%;d\n"_qs +
             kvtest::LessonText(ex({u"EVENT=TEXT;5;a"_qs}, 1)),
         [](const TContents &c, const QByteArray &saved) {
             // The escaped "%," keeps " 20,x" as one item, and blanks inside and at the start of
             // an item stay.
             EXPECT_EQ(c.DurationChoices, (QStringList{u"1 5"_qs, u"10"_qs, u" 20,x"_qs}));
             EXPECT_EQ(c.accuracygoals, (QStringList{u"a b"_qs, u"c;d"_qs}));
             // List items are written without quotes.
             EXPECT_FALSE(saved.contains('"'));
         }},
        {"static default time the list does not give",
         u"durationsystem=static\ndefault time=25\ndefaultduration=4\nlessondurations=10,20\n"_qs +
             kvtest::LessonText(ex({u"EVENT=TEXT;5;a"_qs}, 1)),
         [](const TContents &c, const QByteArray &) { EXPECT_EQ(c.DefaultDuration, 25); }},
        {"lists with blanks at the end", u"durationsystem=static\nlessondurations=5, ;\naccuracygoals=,\n"_qs,
         [](const TContents &c, const QByteArray &saved) {
             // A blank item at the end is kept, and the trailing ";" adds none.
             EXPECT_EQ(c.DurationChoices, (QStringList{u"5"_qs, u" "_qs}));
             EXPECT_FALSE(saved.contains("$durationlist=\r\n"));
         }},
        {"goals in the relative system", u"accuracygoals=90 a,95\n"_qs + kvtest::LessonText(ex({u"EVENT=TEXT;5;a"_qs}, 1)),
         [](const TContents &c, const QByteArray &) {
             EXPECT_EQ(c.accuracygoals, (QStringList{u"90 a"_qs, u"95"_qs}));
         }},
        {"drill weights that whole minutes would shift",
         kvtest::LessonText(ex({u"EVENT=TEXT;1;a"_qs, u"EVENT=TEXT;2;b"_qs, u"EVENT=TEXT;1;c"_qs}, 1)),
         [](const TContents &c, const QByteArray &saved) {
             // Weights 1, 2, 1 of 35 minutes give the second drill 2100 x 2/4 = 1050 s. That is
             // 17.5 minutes, which no whole number gives, so the weights are written unchanged.
             EXPECT_EQ(c.Chapters[0]->Exercises[0]->EventLoaders[1]->VDuration, 1050);
             EXPECT_TRUE(saved.contains("EVENT=TEXT;1;a\r\n    EVENT=TEXT;2;b\r\n    EVENT=TEXT;1;c\r\n"));
         }},
        {"drill minutes that read back", kvtest::LessonText(ex({u"EVENT=TEXT;1;a"_qs, u"EVENT=TEXT;4;b"_qs}, 1)),
         [](const TContents &, const QByteArray &saved) {
             // 2100 x 1/5 = 420 s and 2100 x 4/5 = 1680 s are whole minutes, 7 and 28, so minutes
             // are written.
             EXPECT_TRUE(saved.contains("EVENT=TEXT;7;a\r\n    EVENT=TEXT;28;b\r\n"));
         }},
        {"exercise without minutes", kvtest::LessonText(ex({u"EVENT=TEXT;1;a"_qs, u"EVENT=TEXT;2;b"_qs}, 0)),
         [](const TContents &, const QByteArray &saved) {
             // In an exercise with no minutes the drill weights are written as read.
             EXPECT_TRUE(saved.contains("EVENT=TEXT;1;a\r\n    EVENT=TEXT;2;b\r\n"));
         }},
        {"page-only exercise",
         u"default time=20\n"_qs + kvtest::LessonText(ex({u"EVENT=TEXT;1;a"_qs}, 4) + ex({}, 3)),
         [](const TContents &c, const QByteArray &) {
             EXPECT_EQ(c.Chapters[0]->Exercises[0]->VDuration, 20);
             EXPECT_EQ(c.Chapters[0]->Exercises[1]->VDuration, 9);
         }},
        {"repeated new keys lines",
         kvtest::LessonText(u" new keys=x\n"_qs + ex({u"EVENT=TEXT;1;a"_qs}, 1) +
                            u" new keys=a\n new keys=x\n new keys=x\n"_qs + ex({u"EVENT=TEXT;1;b"_qs}, 1)),
         [](const TContents &c, const QByteArray &saved) {
             // Repeated "new keys" lines join in order: x, a, x, x.
             EXPECT_EQ(c.Chapters[0]->mynewkeys, u"xaxx"_qs);
             // The lines before the second exercise stay in place before it.
             EXPECT_TRUE(saved.contains(" new keys=a\r\n new keys=x\r\n new keys=x\r\n begin exercise\r\n   type=Ex\r\n"
                                        "   duration=18\r\n    EVENT=TEXT;18;b"));
         }},
        {"values of blanks only",
         u"crs_icon= ;\nkeyboard= ;\nkeyboardbase= ;\n"_qs +
             kvtest::LessonText(u" new keys= ;\n picture=\t;\n"_qs +
                                ex({u"EVENT=TEXT;1;a; ;"_qs, u"EVENT_NONE=TEXT; ;"_qs}, 1).replace(u"type=Ex"_qs, u"type=Ex\n notes= ;"_qs)),
         [](const TContents &c, const QByteArray &) {
             EXPECT_EQ(c.Chapters[0]->KeyLevelDataList, QStringList{u"new keys= "_qs});
             // "EVENT=TEXT;1;a; ;" has five fields, the last a blank; the final ";" adds none.
             EXPECT_EQ(c.Chapters[0]->Exercises[0]->EventLoaders[0]->FieldCount(), 5);
         }},
        {"blanks and control characters at a value's end",
         u"goalinfo=fast \t;x\n"_qs +
             kvtest::LessonText(ex({u"EVENT=TEXT;1;a;b \x01;c"_qs, u"EVENT=TEXT;1;a;tail \x02;"_qs}, 1),
                                u" extradesc=Reach up ;\n"_qs),
         [](const TContents &c, const QByteArray &saved) {
             EXPECT_EQ(c.goalinfo, u"fast"_qs);
             EXPECT_EQ(c.Chapters[0]->ExtraDescr, u"Reach up"_qs);
             EXPECT_TRUE(saved.contains("EVENT=TEXT;17;a;b \x01;c\r\n"));  // inside the line it stays
             // Blanks and control characters at the line's end are dropped with the empty field
             // after them. Each drill is half of 35 minutes, 1050 s, and both are written as 17,
             // which keeps the weights equal.
             EXPECT_TRUE(saved.contains("EVENT=TEXT;17;a;tail\r\n"));
         }},
        {"duration keys after the lessons",
         kvtest::LessonText(ex({u"EVENT=TEXT;2;a"_qs}, 1) + ex({}, 1)) + u"default time=10\n"_qs +
             kvtest::LessonText(ex({u"EVENT=TEXT;3;b"_qs}, 1)) + u"durationsystem=static\n"_qs,
         [](const TContents &c, const QByteArray &) {
             // Keys placed after the lessons still apply to them: under the static system, drill
             // weight 3 reads as 3 minutes, 180 s.
             EXPECT_EQ(c.Chapters[0]->VDuration, 2);
             EXPECT_EQ(c.Chapters[1]->Exercises[0]->EventLoaders[0]->VDuration, 180);
         }},
        {"default time after a lesson with pages",
         kvtest::LessonText(ex({u"EVENT=TEXT;2;a"_qs}, 1) + ex({}, 1)) + u"default time=10\n"_qs,
         [](const TContents &c, const QByteArray &) { EXPECT_EQ(c.Chapters[0]->Exercises[1]->VDuration, 5); }},
        {"new keys with a blank at the end", kvtest::LessonText(u" new keys=a ;\n"_qs + ex({u"EVENT=TEXT;1;a"_qs}, 1)),
         [](const TContents &c, const QByteArray &) {
             // The blank before ";" is part of the value and is kept.
             EXPECT_EQ(c.Chapters[0]->KeyLevelDataList, QStringList{u"new keys=a "_qs});
         }},
        {"layout with a blank at its end", u"keyboard=de.kbd\t;\nalternatekeyboards=1\n"_qs,
         [](const TContents &c, const QByteArray &) { EXPECT_EQ(c.vKeyboardLayout, u"de.kbd\t"_qs); }},
        {"layout keys after the lessons",
         kvtest::LessonText(ex({u"EVENT_PRI=TEXT;1;p"_qs, u"EVENT_ALT=TEXT;1;a"_qs}, 1)) +
             u"keyboard=de.kbd\nbegin chapter\nend chapter\nalternatekeyboards=1\n"_qs,
         [](const TContents &c, const QByteArray &) {
             // alternatekeyboards set after the lessons still makes the alternative drill run.
             EXPECT_FALSE(c.Chapters[0]->Exercises[0]->EventLoaders[1]->nonactive);
         }},
        // Last: it leaves the profile on the alternative keyboard.
        {"layout keys in either order",
         u"keyboard=de.kbd\nalternatekeyboards=1\n"_qs +
             kvtest::LessonText(ex({u"EVENT_PRI=TEXT;1;p"_qs, u"EVENT_ALT=TEXT;1;a"_qs}, 1)),
         [](const TContents &c, const QByteArray &) {
             // With the alternative keyboard on, the "PRI" drill is off and the "ALT" drill runs.
             EXPECT_TRUE(c.Chapters[0]->Exercises[0]->EventLoaders[0]->nonactive);
             EXPECT_FALSE(c.Chapters[0]->Exercises[0]->EventLoaders[1]->nonactive);
         }},
    };
    // Each case is written as in.cnt, read, and saved twice. The check then runs on the course
    // read back from the first save.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const QString path = WriteCourse(CourseText(k.text), u"in.cnt"_qs);
        auto c = LoadFile(path);
        const auto result = kvtest::SaveTwice(*c, dir.path());
        auto again = LoadFile(result.firstPath);
        k.check(*again, result.first);
    }
}

TEST_F(CourseTest, LessonWithAnExamIsAFixedPoint)
{
    // The exam's 25 minutes replace the lesson's 35 after the first exercise took its share of
    // them; the save keeps the 35 so that reading shares out the same again.
    env.policyIntegers = {{u"IN.chapter_exam_duration"_qs, 25}, {u"FIRST.chapter_exam_duration"_qs, 25}};
    auto c = LoadFile(WriteCourse(
        CourseText(kvtest::LessonText(ExerciseText({u"EVENT=TEXT;1;a"_qs}, 1) + ExerciseText({u"EVENT=EXAM;1;e"_qs}, 1) +
                                      ExerciseText({u"EVENT=TEXT;1;b"_qs}, 2))),
        u"in.cnt"_qs));
    const TChapter &ch = *c->Chapters[0];
    EXPECT_EQ(ch.Exercises[0]->VDuration, 9);  // 35 x 1/4
    EXPECT_EQ(ch.Exercises[2]->VDuration, 12);  // 25 x 2/4
    // From the exam on, the lesson counts 25 minutes, and that is what it shows.
    EXPECT_EQ(ch.VDuration, 25);
    const auto saved = kvtest::SaveTwice(*c, dir.path());
    EXPECT_TRUE(saved.first.contains(" durationpercent=101\r\n"));  // 35 minutes, not 25
}
