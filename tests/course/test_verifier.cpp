/*
 * Checks the course verifier end to end: each test writes course and text files into the fixture's
 * temporary folder, runs kv::TVerifier over them and compares the reported entries with the
 * expected lines and critical error count. The VerifierTest helpers build course text from the
 * shared support snippets, write it to disk and collect, in report order, every entry the
 * verifier's callback receives before reading CriticalErrors. Side tests call the word splitter
 * GetTheNextWord, the text cache TDrillTextFiles and GetEventText directly, without a verifier.
 * FakeLayout supplies a home row, a semicolon key and scan-code letters, so key levels can be
 * expanded without a real keyboard file.
 */
#include "CodePage.h"
#include "CourseTestSupport.h"
#include "Verifier.h"

#include <QDir>

#include <gmock/gmock.h>

using namespace kvtest;
using ::testing::ElementsAreArray;

namespace {

// A layout for key levels: fixed home row, semicolon replacement and scan codes.
class FakeLayout : public kv::IKeyLevelKeyboard {
public:
    // Turns each scan code into one letter counted from a, wrapping every 26, so SCAN:0,1 yields
    // "ab" and a code of 27 would yield "b".
    QString GetKeysByScanCodes(const QList<int> &codes) override
    {
        QString s;
        for (int c : codes)
            s += QChar(u'a' + c % 26);
        return s;
    }
    // The last home-row character equals SemicolonReplacement, so a HOMEROW level already
    // introduces the character that replaces the semicolon; the "öl" case needs both ö and l to be
    // in this row.
    QString HomeRow() override { return QStringLiteral("asdfjklö"); }
    QChar SemicolonReplacement() override { return u'ö'; }
};

// Fixture over CourseTest: the helpers write files under dir, run the verifier and leave the
// critical error count of the most recent run in errors.
class VerifierTest : public CourseTest {
protected:
    // Writes a text file (code page) into the course folder.
    void WriteText(const QString &name, const QString &text)
    {
        // Creates any subfolder in the name first, such as texts/ or sub/; writing into a fresh
        // temporary folder would fail otherwise.
        QDir(dir.path()).mkpath(QFileInfo(dir.filePath(name)).path());
        // Bytes come from kv::EncodeCodePage rather than a UTF-8 conversion, so letters such as ö
        // and ß are written in the drill-text encoding.
        WriteBytes(dir.filePath(name), kv::EncodeCodePage(text));
    }
    // One lesson with the keys and one exercise of these drills.
    QString OneExercise(const QString &keys, const QStringList &drills)
    {
        // The keys become the lesson's single " new keys=" line; RunLeavesTheEditorProfileAlone
        // passes an empty drill list here for o.cnt.
        return CourseText(LessonText(ExerciseText(drills), QStringLiteral(" new keys=") + keys + u'\n'));
    }
    // Entries arrive through the callback in report order and are moved into out; errors is read
    // from CriticalErrors only after Run has finished.
    std::vector<kv::TVerifyEntry> Run(const QStringList &courses, kv::TVerifySetup setup = {})
    {
        std::vector<kv::TVerifyEntry> out;
        // Any courseFolder the caller set is overwritten, so courses always resolve against the
        // fixture's folder.
        setup.courseFolder = dir.path();
        kv::TVerifier v(setup, courses, [&](kv::TVerifyEntry &&e) { out.push_back(std::move(e)); });
        v.Run();
        errors = v.CriticalErrors();
        return out;
    }
    // The finding lines of one course made of text.
    std::vector<std::string> Findings(const QString &course, kv::TVerifySetup setup = {})
    {
        // Info entries are dropped and only the text is kept, so expectations list just warnings
        // and errors such as "- Drill 1.1.1 WARNING: ...".
        std::vector<std::string> lines;
        for (const auto &e : Run({WriteCourse(course)}, std::move(setup)))
            if (e.severity != kv::TVerifyEntry::Info)
                lines.push_back(e.text.toStdString());
        return lines;
    }
    int errors = 0;
};

// Verification reads what a run reads: names inside the installation are found wherever they
// point, names leading out of it are refused (not "missing"), and foreign names stay missing.
TEST_F(VerifierTest, FileNamesFollowTheRunsConfinement)
{
    // A second temporary folder provides a real file that lies outside the installation folder.
    QTemporaryDir outside;
    WriteBytes(outside.filePath(QStringLiteral("secret.txt")), "ab");
    // The course is written at lessons/t.cnt, so ../texts/in.txt resolves to this file inside dir
    // and produces no finding.
    WriteText(QStringLiteral("texts/in.txt"), QStringLiteral("ab"));
    const QString course = CourseText(LessonText(
        ExerciseText({QStringLiteral("EVENT=WORD2;3;FILE:../texts/in.txt"), QStringLiteral("EVENT=WORD2;3;FILE:../../x/secret.txt"),
                      QStringLiteral("EVENT=WORD2;3;FILE:") + outside.filePath(QStringLiteral("secret.txt")),
                      QStringLiteral("EVENT=WORD2;3;FILE:C:\\kv\\in.txt")}),
        QStringLiteral(" new keys=ab\n")));
    // workFolder is the installation that file names must stay inside; the fourth name, a drive
    // path, is foreign rather than outside and therefore stays missing.
    kv::TVerifySetup setup;
    setup.workFolder = dir.path();
    std::vector<std::string> lines;
    for (const auto &e : Run({WriteCourse(course, QStringLiteral("lessons/t.cnt"))}, setup))
        if (e.severity != kv::TVerifyEntry::Info)
            lines.push_back(e.code.toStdString() + " " + e.text.toStdString());
    // Three lines for four drills: the drill that reads texts/in.txt reports nothing, since its
    // words use only the introduced a and b.
    ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
    EXPECT_THAT(lines[0], ::testing::StartsWith("refused-text - Drill 1.1.2 FATAL ERROR: Refused Text FILE:../../x/secret.txt: "
                                                "The file name \"../../x/secret.txt\" leads outside the folder"));
    // Only the prefix is compared because the refused name is the absolute temporary path,
    // beginning with /, which changes from run to run.
    EXPECT_THAT(lines[1], ::testing::StartsWith("refused-text - Drill 1.1.3 FATAL ERROR: Refused Text FILE:/"));
    EXPECT_EQ(lines[2], "missing-text - Drill 1.1.4 FATAL ERROR: Missing Text FILE:C:\\kv\\in.txt");
    // Both refusals and the missing text count as critical errors.
    EXPECT_EQ(errors, 3);
}

TEST(GetTheNextWord, SplitsAtSeparatorsAndKeepsCarriageReturnsApart)
{
    struct Case {
        const char16_t *text;
        std::vector<std::u16string> words;
    } cases[] = {
        {u"jam, ham", {u"jam,", u"ham"}},
        {u"a/b*c?d=e\\f-g+h&i\tj\u00FFk", {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j", u"k"}},
        {u"one\r\ntwo", {u"one", u"\r", u"two"}},
        {u"\r\r", {u"\r", u"\r"}},
        {u"  ", {}},
        {u"", {}},
    };
    for (const Case &c : cases) {
        std::vector<std::u16string> got;
        const QString text = QString::fromUtf16(c.text);
        QStringView w;
        // Each call fills w with the next word and returns the position to resume from; an empty w
        // ends the scan.
        for (qsizetype p = kv::GetTheNextWord(text, 0, w); !w.isEmpty(); p = kv::GetTheNextWord(text, p, w))
            got.emplace_back(reinterpret_cast<const char16_t *>(w.utf16()), size_t(w.size()));
        EXPECT_EQ(got, c.words) << QString::fromUtf16(c.text).toStdString();
    }
}

// The behaviours an author relies on, one course each.
TEST_F(VerifierTest, ExamplesLogExactlyTheirFindings)
{
    // Each row is one course: the keys of its lesson, one drill line, files written before the
    // run, the expected non-Info texts in order and the critical error count.
    struct Case {
        const char *name;
        QString keys;
        QString drill;
        std::vector<std::pair<QString, QString>> files;  // name on disk, content
        // Every occurrence of a non-introduced key is listed, so "baab" with only b reports "aa";
        // one-letter words, generated sources, NIL, unknown types and EVENT_NONE lines report
        // nothing.
        std::vector<std::string> findings;
        // Only FATAL ERROR and ERROR lines raise the count; the case-mixup row shows one error
        // alongside a warning that adds nothing.
        int errors;
    } cases[] = {
        {"word with its comma", "jam", "EVENT=WORD2;3;jam, jam", {},
         {"- Drill 1.1.1 WARNING: Word \"jam,\" has non-introduced keys: ,"}, 0},
        {"one-letter words", "x", "EVENT=WORD2;3;a b c d", {}, {}, 0},
        {"capital needs its own key", "jam", "EVENT=WORD2;3;Jam", {},
         {"- Drill 1.1.1 WARNING: Word \"Jam\" has non-introduced keys: J"}, 0},
        {"accent is not its base letter", "cafe", "EVENT=WORD2;3;café", {},
         {"- Drill 1.1.1 WARNING: Word \"café\" has non-introduced keys: é"}, 0},
        {"duplicates collected again", "b", "EVENT=WORD2;3;baab", {},
         {"- Drill 1.1.1 WARNING: Word \"baab\" has non-introduced keys: aa"}, 0},
        {"loop tag cut from the word", "ab", "EVENT=WORD2;3;ab$loop$", {}, {}, 0},
        {"capital name, lower-case file", "ab", "EVENT=WORD2;3;FILE:Words.txt", {{"words.txt", "ab abc"}},
         {"- Drill 1.1.1 ERROR: file name case mixup in filesystem: FILE:Words.txt",
          "- Drill 1.1.1 WARNING: Word \"abc\" has non-introduced keys: c"}, 1},
        {"capital name, same-case file", "ab", "EVENT=WORD2;3;FILE:Words.txt", {{"Words.txt", "ab"}},
         {"- Drill 1.1.1 WARNING: Non lowercase file name FILE:Words.txt"}, 0},
        {"missing file", "ab", "EVENT=WORD2;3;FILE:gone.txt", {},
         {"- Drill 1.1.1 FATAL ERROR: Missing Text FILE:gone.txt"}, 1},
        {"key generator", "ab", "EVENT=KEY2;3;KEYBUILDER:4", {}, {}, 0},
        {"marker line", "ab", "EVENT=WORD2;3;FILE:m.txt", {{"m.txt", "\"\u00A4|w\"Source: xyz\r\nab ba"}}, {}, 0},
        {"empty inline text", "ab", "EVENT=WORD2;3;", {}, {"- Drill 1.1.1 FATAL ERROR: WORD2 drill is empty, "}, 1},
        {"game names its file bare", "ab", "EVENT=WORDTRIS;3;sub/w.txt;false", {{"sub/w.txt", "ab xy"}},
         {"- Drill 1.1.1 WARNING: Word \"xy\" has non-introduced keys: xy"}, 0},
        // Generated sources and types without text are not drill texts.
        {"physical generator", "ab", "EVENT=KEY2;3;PHYSGEN:fingers:4,5;SPACE", {}, {}, 0},
        {"home-row generator", "ab", "EVENT=KEY2;3;HOMEROW:HOMEROW;SPACE", {}, {}, 0},
        {"word builder", "ab", "EVENT=WORD2;3;WORDBUILDER:5", {}, {}, 0},
        {"no text", "ab", "EVENT=KEY2;3;NIL", {}, {}, 0},
        {"cloud race builds words", "ab", "EVENT=CLOUDRACE;3;WORDBUILDER:5", {}, {}, 0},
        {"pipe game reads its file", "ab", "EVENT=PIPEGAME;3;p.txt", {{"p.txt", "ab cd"}},
         {"- Drill 1.1.1 WARNING: Word \"cd\" has non-introduced keys: cd"}, 0},
        {"internal exam is an exam", "ab", "EVENT=EXAMINTERNAL;3;ab xy", {},
         {"- Drill 1.1.1 WARNING: Word \"xy\" has non-introduced keys: xy"}, 0},
        {"unknown type", "ab", "EVENT=FUTURE;3;", {}, {}, 0},
        {"inactive drill", "ab", "EVENT_NONE=WORD2;3;xy", {}, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case keeps one case's files from answering another case's FILE: name;
        // after the swap, fresh holds the previous folder and removes it at the end of the
        // iteration.
        QTemporaryDir fresh;
        dir.swap(fresh);
        for (const auto &[name, text] : c.files)
            WriteText(name, text);
        // errors reflects only this case, since Run assigns it from the new verifier.
        EXPECT_THAT(Findings(OneExercise(c.keys, {c.drill})), ElementsAreArray(c.findings));
        EXPECT_EQ(errors, c.errors);
    }
}

// FakeLayout and hasKeyData let HOMEROW, SEMICOLON and SCAN: levels expand; materialBase qwertz
// decides which keys_<name> lines count, so ü from keys_qwertz is allowed and q from keys_azerty
// is not.
TEST_F(VerifierTest, KeyLevelsFollowTheLayoutAndTheMaterialBase)
{
    auto layout = std::make_shared<FakeLayout>();
    kv::TVerifySetup setup;
    setup.layout = layout;
    setup.hasKeyData = true;
    setup.materialBase = QStringLiteral("qwertz");
    // In drill text %; writes a semicolon; with replacement on, SEMICOLON introduces ö instead, so
    // "aö" passes while "a;" is flagged.
    struct Case {
        const char *name;
        QString keyLines;
        QString text;
        std::vector<std::string> findings;
    } cases[] = {
        {"home row", " new keys=HOMEROW\n", "öl", {}},
        {"semicolon replacement", " new keys=a\n new keys=SEMICOLON\n", "aö a%;", {"- Drill 1.1.1 WARNING: Word \"a;\" has non-introduced keys: ;"}},
        {"scan codes", " new keys=SCAN:0,1\n", "ab", {}},
        {"own material base", " new keys=a\n new keys_qwertz=ü\n new keys_azerty=q\n", "aü aq",
         {"- Drill 1.1.1 WARNING: Word \"aq\" has non-introduced keys: q"}},
        {"semicolon kept by the course", " new keys=a\n new keys=SEMICOLON\n", "a%;", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString course = CourseText(LessonText(ExerciseText({QStringLiteral("EVENT=WORD2;3;") + c.text}), c.keyLines));
        // The switch depends on the case name: any case whose name contains "kept" gets
        // nosemicolonreplacement=1 in its header, so the semicolon itself is introduced and "a;"
        // passes.
        if (QByteArray(c.name).contains("kept"))
            course.replace(QStringLiteral("begin chapter"), QStringLiteral("nosemicolonreplacement=1\nbegin chapter"));
        // Findings takes setup by value, so every case starts from the same layout and material
        // base.
        EXPECT_THAT(Findings(course, setup), ElementsAreArray(c.findings));
    }
}

// Keys accumulate across lessons: lesson 1 allows only a, so b in "ab" is flagged, while lesson 2
// allows a and b and flags only c in "bc".
TEST_F(VerifierTest, LaterExercisesAllowEveryKeyStudiedBefore)
{
    const QString course = CourseText(
        LessonText(ExerciseText({QStringLiteral("EVENT=WORD2;3;ab")}), QStringLiteral(" new keys=a\n")) +
        LessonText(ExerciseText({QStringLiteral("EVENT=WORD2;3;ab bc")}), QStringLiteral(" new keys=b\n")));
    EXPECT_THAT(Findings(course), ElementsAreArray<std::string>(
                                      {"- Drill 1.1.1 WARNING: Word \"ab\" has non-introduced keys: b",
                                       "- Drill 2.1.1 WARNING: Word \"bc\" has non-introduced keys: c"}));
}

// A folder named like a course cannot be read as a file, which the verifier reports as a fatal
// error.
TEST_F(VerifierTest, UnreadableCourseFileIsACountedError)
{
    const QString path = dir.filePath(QStringLiteral("folder.cnt"));
    QDir().mkpath(path);
    const auto entries = Run({path});
    // At least four entries, so the error at index 2 and the closing summary at the back are
    // distinct entries.
    ASSERT_GE(entries.size(), 4u);
    EXPECT_EQ(entries[2].text.toStdString(), "- FATAL ERROR: Course file cannot be read " + path.toStdString());
    EXPECT_EQ(entries[2].severity, kv::TVerifyEntry::Error);
    // The summary counts this one unreadable course file as a critical error.
    EXPECT_EQ(entries.back().text, QStringLiteral("There was 1 critical errors!"));
}

TEST_F(VerifierTest, DamagedCourseIsLoggedWithoutBoxes)
{
    // The lesson never ends: the reader complains, and dialogs (a strict double) must stay shut.
    const auto findings = Findings(CourseText(QStringLiteral("begin chapter\n chapter name=1;L\n")));
    // The damaged file gives exactly one finding, whose text carries both the verifier's label and
    // the reader's own reason.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_THAT(findings[0], ::testing::HasSubstr("FATAL ERROR: Course file damaged"));
    EXPECT_THAT(findings[0], ::testing::HasSubstr("eof in middle of chapter"));
    EXPECT_EQ(errors, 1);
}

TEST_F(VerifierTest, UnreadableTextIsOneCountedError)
{
    QDir().mkpath(dir.filePath(QStringLiteral("t.txt")));  // a folder where the text should be
    // A path that exists but cannot be read is reported as Unreadable, not Missing, and is counted
    // once.
    EXPECT_THAT(Findings(OneExercise(QStringLiteral("ab"), {QStringLiteral("EVENT=WORD2;3;FILE:t.txt")})),
                ElementsAreArray<std::string>({"- Drill 1.1.1 FATAL ERROR: Unreadable Text FILE:t.txt"}));
    EXPECT_EQ(errors, 1);
}

TEST_F(VerifierTest, FindingsNameTheirFileAndLine)
{
    WriteText(QStringLiteral("w.txt"), QStringLiteral("$encode=utf-8\r\nab\r\nab xy\r\n"));
    const QString course = OneExercise(QStringLiteral("ab"), {QStringLiteral("EVENT=WORD2;3;FILE:w.txt"),
                                                              QStringLiteral("EVENT=WORD2;3;zz")});
    std::vector<std::tuple<std::string, int, std::string, std::string>> got;
    // Each finding carries its file, line, drill number and offending word; files appear as the
    // bare names w.txt and c.cnt, with the inline drill pointing at the course file itself.
    for (const auto &e : Run({WriteCourse(course, QStringLiteral("c.cnt"))}))
        if (e.severity != kv::TVerifyEntry::Info)
            got.emplace_back(e.file.toStdString(), e.line, e.led.toStdString(), e.Word().toStdString());
    const int drillLine = 12;  // header 3 lines, lesson 4, exercise 3, then the drills
    using Where = std::tuple<std::string, int, std::string, std::string>;
    const std::vector<Where> want = {{"w.txt", 3, "1.1.1", "xy"}, {"c.cnt", drillLine, "1.1.2", "zz"}};
    EXPECT_EQ(got, want);
}

// Verifying must neither leave its courses' key levels or wizard in the shared env nor change its
// log when another course is loaded between steps.
TEST_F(VerifierTest, RunLeavesTheEditorProfileAlone)
{
    // The editor's environment holds another course's key levels and wizard.
    env.keyLevels = QStringList{QStringLiteral("zz")};
    // Only this course names a wizard, so a DefaultWizard in env could only come from verifying
    // it.
    const QString verified = WriteCourse(
        OneExercise(QStringLiteral("ab"), {QStringLiteral("EVENT=WORD2;3;ab")}).replace(
            QStringLiteral("begin chapter"), QStringLiteral("wizardname=verified\nbegin chapter")),
        QStringLiteral("v.cnt"));
    // o.cnt has other keys and no drills; loading it imitates a selection in the editor.
    const QString other = WriteCourse(OneExercise(QStringLiteral("xyz"), {}), QStringLiteral("o.cnt"));
    auto course = [&](const QString &keys) {
        return OneExercise(keys, {QStringLiteral("EVENT=WORD2;3;ab")});
    };
    const QString second = WriteCourse(course(QStringLiteral("ab")), QStringLiteral("w.cnt"));

    auto run = [&](bool selectMeanwhile) {
        std::vector<std::string> lines;
        // An empty setup: the courses are given by full path, and Step advances the run until it
        // returns false.
        kv::TVerifier v({}, {verified, second}, [&](kv::TVerifyEntry &&e) { lines.push_back(e.text.toStdString()); });
        while (v.Step())
            if (selectMeanwhile)
                LoadFile(other);  // what a selection in the editor does between events
        return lines;
    };
    // The undisturbed run is the reference for both the log and env's state.
    const auto quiet = run(false);
    EXPECT_EQ(env.keyLevels, QStringList{QStringLiteral("zz")});
    EXPECT_TRUE(env.UserText(QStringLiteral("DefaultWizard")).isEmpty());
    // Cleared so the last check sees only what the second run and the loads of o.cnt wrote.
    env.userTexts.clear();
    // Loading o.cnt between steps must not change a single log line.
    EXPECT_EQ(run(true), quiet);
    EXPECT_TRUE(env.UserText(QStringLiteral("DefaultWizard")).isEmpty()) << "only the selection may set it";
}

TEST_F(VerifierTest, UntypableWordsAreErrorsOnTheCoursesOwnLayout)
{
    kv::TVerifySetup setup;
    QStringList asked;
    // Records every layout it is asked about and refuses only ß.
    setup.canType = [&](const QString &layout, QChar c) {
        asked << layout;
        return c != u'ß';
    };
    // The active keyboard differs from the course's keyboard= line; only the course's own.kbd may
    // be consulted.
    setup.keyboardFile = QStringLiteral("active.kbd");
    const QString course = OneExercise(QStringLiteral("ab"), {QStringLiteral("EVENT=WORD2;3;ab aß")})
                               .replace(QStringLiteral("begin chapter"), QStringLiteral("keyboard=own.kbd\nbegin chapter"));
    // ß yields both findings, the not-introduced warning first and the untypable error second;
    // only the error is counted.
    EXPECT_THAT(Findings(course, setup),
                ElementsAreArray<std::string>({"- Drill 1.1.1 WARNING: Word \"aß\" has non-introduced keys: ß",
                                               "- Drill 1.1.1 ERROR: Word \"aß\" cannot be typed on own.kbd: ß"}));
    EXPECT_EQ(errors, 1);
    // canType may be asked several times, so duplicates are removed before the layout names are
    // compared.
    asked.removeDuplicates();
    EXPECT_EQ(asked, QStringList{QStringLiteral("own.kbd")});
}

TEST_F(VerifierTest, TextFilesAreReadOncePerRun)
{
    WriteText(QStringLiteral("w.txt"), QStringLiteral("ab"));
    const QString drill = QStringLiteral("EVENT=WORD2;3;FILE:w.txt");
    const QString path = WriteCourse(OneExercise(QStringLiteral("ab"), {drill, drill}));
    kv::TDrillTextFiles files;
    // Read returns a reference into the cache; reading the same path again yields the very same
    // object.
    const auto &first = files.Read(dir.filePath(QStringLiteral("w.txt")));
    const auto &again = files.Read(dir.filePath(QStringLiteral("w.txt")));
    EXPECT_EQ(&first, &again);
    // The course names w.txt in two drills and the run still produces entries.
    EXPECT_TRUE(Run({path}).size() > 0);
}

// GetEventText drops the marker line only for FILE: text drills, keeps it for a game's file, still
// returns the text with kDrillTextNameCase when the name's case differs on disk, and passes inline
// text through unchanged.
TEST_F(VerifierTest, EventTextDropsMarkerLinesOfTextDrillsOnly)
{
    WriteText(QStringLiteral("m.txt"), QStringLiteral("\"\u00A4|w\"notice\nab\n"));
    // One cache is shared by every case.
    kv::TDrillTextFiles files;
    struct Case {
        QString line;
        QString text;
        int status;
    } cases[] = {
        {QStringLiteral("EVENT=WORD2;3;FILE:m.txt"), QStringLiteral("ab\n"), kv::kDrillTextOk},
        {QStringLiteral("EVENT=WORDTRIS;3;m.txt"), QStringLiteral("\"\u00A4|w\"notice\nab\n"), kv::kDrillTextOk},
        {QStringLiteral("EVENT=WORD2;3;FILE:M.txt"), QStringLiteral("ab\n"), kv::kDrillTextNameCase},
        {QStringLiteral("EVENT=KEY2;3;asdf"), QStringLiteral("asdf"), kv::kDrillTextOk},
    };
    for (const Case &c : cases) {
        auto drill = kv::TEventLoader::CreateFromString(c.line);
        // 99 matches no status, so each case shows that GetEventText set it.
        int status = 99;
        EXPECT_EQ(kv::GetEventText(*drill, status, 2, dir.path(), files), c.text) << c.line.toStdString();
        EXPECT_EQ(status, c.status) << c.line.toStdString();
    }
    // With 1 rather than 2 as the third argument, the same inline KEY2 drill yields no text and
    // kDrillTextNone.
    int status = 99;
    EXPECT_TRUE(kv::GetEventText(*kv::TEventLoader::CreateFromString(QStringLiteral("EVENT=KEY2;3;asdf")), status, 1,
                                 dir.path(), files)
                    .isEmpty());
    EXPECT_EQ(status, kv::kDrillTextNone);
}

}  // namespace
