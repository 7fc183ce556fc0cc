// Typing tests without widgets: the library, criteria, exam line, results rows, text
// normalising and the writer of custom tests.
#include "AtomicFile.h"
#include "CourseFile.h"
#include "DocxText.h"
#include "RtfText.h"
#include "Services.h"
#include "TestSupport.h"
#include "UTestEvent.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

using namespace kv;

namespace {

// Writes a test as two files in the folder: name.exi holds the settings and name.exm the text. The
// folder is created first so that a missing Texts or TestTexts folder gets made. The settings go
// through toLatin1, so any character outside Latin-1 does not survive; callers that need other
// characters pass bytes already turned into Latin-1 characters.
void WriteTest(const QString &folder, const QString &name, const QString &settings, const QByteArray &text = "Some text.")
{
    QDir().mkpath(folder);
    kvtest::WriteBytes(folder + u'/' + name + QLatin1String(".exi"), settings.toLatin1());  // code page
    kvtest::WriteBytes(folder + u'/' + name + QLatin1String(".exm"), text);
}

// Collects each item's file name in library order, so one comparison checks both which tests were
// listed and how they were sorted.
QStringList Names(const TestLibrary &lib)
{
    QStringList out;
    for (const auto &item : lib.items)
        out << item.test->Filename;
    return out;
}

// Installs a text source while the object lives: 373 gives "sec", 374 gives "min", and any other
// number gives "<n>". This keeps the duration cells of TestResultRow predictable.
struct TextNumbers {
    TextNumbers()
    {
        SetTextSource([](int n) {
            switch (n) {
            case 373: return QStringLiteral("sec");
            case 374: return QStringLiteral("min");
            default: return QStringLiteral("<%1>").arg(n);
            }
        });
    }
    // Removes the text source so later tests do not see these strings.
    ~TextNumbers() { SetTextSource(nullptr); }
};

// Clears the write-fault hook on scope exit, so an ASSERT that returns early still does not leave
// later writes failing.
struct NoWriteFault {
    ~NoWriteFault() { WriteFault::Set(nullptr); }
};

}  // namespace

// The expected orders show the grouping. Per-user tests come first, newest dateAdded first (46100
// before 46000). User-added tests follow, oldest first. The remaining tests are sorted by display
// name by code point, so "Berge" sorts before "Bären" because 'e' is below 'ä'.
TEST(TypingTests, LibraryOrderGroupsHiddenAndLanguage)
{
    QTemporaryDir dir;
    const QString texts = dir.filePath("Texts"), perUser = dir.filePath("TestTexts");
    WriteTest(texts, "zeta", "Name=Alpha\r\n");
    WriteTest(texts, "alpha", "Name=Zulu\r\n");
    // NameUnicode is stored as UTF-8 bytes read back as Latin-1 characters, so toLatin1 in
    // WriteTest writes the UTF-8 bytes unchanged, and the library must decode them to show
    // "Bären".
    WriteTest(texts, "uni", "Name=Omega\r\nNameUnicode=" + QString::fromLatin1(QStringLiteral("Bären").toUtf8()) + "\r\n");
    WriteTest(texts, "german", "Name=Berge\r\nlanguage=ger\r\n");
    WriteTest(texts, "french", "Name=Lac\r\nlanguage=FRA\r\n");
    WriteTest(texts, "secret", "Name=Hidden\r\nhidden=1\r\n");
    // Text2 and Text1 are written in reverse, and their dateAdded values differ by a fraction of a
    // day. The expected Text1-before-Text2 order therefore comes from the date, not from the order
    // of writing.
    WriteTest(texts, "Text2", "Name=Mine later\r\nuserAdded=KVPlenar\r\ndateAdded=46012.6\r\n");
    WriteTest(texts, "Text1", "Name=Mine early\r\nuserAdded=KVPlenar\r\ndateAdded=46012.5\r\n");
    // Saved in the same second: both stay, in file-name order.
    WriteTest(texts, "Text4", "Name=Twin b\r\nuserAdded=KVPlenar\r\ndateAdded=46013\r\n");
    WriteTest(texts, "Text3", "Name=Twin a\r\nuserAdded=KVPlenar\r\ndateAdded=46013\r\n");
    // These two sit in the per-user folder and carry no userAdded key. They still lead every list,
    // and the newer one, "new", comes first.
    WriteTest(perUser, "old", "Name=Old\r\ndateAdded=46000\r\n");
    WriteTest(perUser, "new", "Name=New\r\ndateAdded=46100\r\n");
    kvtest::WriteBytes(texts + "/broken.exi", QByteArray());  // empty but readable
    QDir(texts).mkdir("folder.exi");                            // not a test

    // Language is matched without regard to case ("GER" finds "ger", "fra" finds "FRA"). With all
    // set, the hidden test and both language-tagged tests are listed together.
    const struct {
        bool all;
        QString language;
        QStringList expected;
    } cases[] = {
        {false, "GER", {"new", "old", "Text1", "Text2", "Text3", "Text4", "broken", "zeta", "german", "uni", "alpha"}},
        {false, "fra", {"new", "old", "Text1", "Text2", "Text3", "Text4", "broken", "zeta", "uni", "french", "alpha"}},
        {true, "ENG",
         {"new", "old", "Text1", "Text2", "Text3", "Text4", "broken", "zeta", "german", "uni", "secret", "french", "alpha"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        // All three cases list broken.exi, whose settings are empty, ahead of the named shipped
        // tests. The folder named folder.exi never appears.
        const TestLibrary lib = LoadTestLibrary(texts, c.all, perUser, c.language);
        EXPECT_EQ(Names(lib), c.expected);
        // "UNI" finds the file "uni", so IndexOf ignores case; a negative index means not found.
        const int uni = lib.IndexOf("UNI");
        ASSERT_GE(uni, 0);
        EXPECT_EQ(lib.items[size_t(uni)].displayName, QStringLiteral("Bären"));
        EXPECT_EQ(lib.items[0].group, TestLibraryItem::Group::PerUser);
        // A test's SourcePath ends with a slash, so the folder and file name are joined without
        // adding a separator.
        EXPECT_EQ(lib.items[0].test->SourcePath, perUser + u'/');
    }
    // Web folders are not fetched.
    EXPECT_TRUE(LoadTestLibrary("http://example.org/tests/", true).empty());
    // With a web address as the folder, open returns 255 rather than the 1 that a successful local
    // open gives.
    TtypingTest remote;
    EXPECT_EQ(remote.open("cabin", "HTTP://example.org/"), 255);
}

// Each row gives settings and the criteria expected from them. A value that is not a whole number,
// such as 95.5 or "20;1", falls back to 0. Time=0 means no limit, Time=abc leaves the choice to
// the learner, and Time=500 is capped at 200 minutes. When byName is set, mustTypeAll reads as 2
// even though the file says 0.
TEST(TypingTests, CriteriaAreParsedAsTheExamEnforcesThem)
{
    QTemporaryDir dir;
    const struct {
        const char *settings;
        bool byName;
        int acc, net, gross, all;
        TestCriteria::Time time;
        int minutes;
        bool locked, noBackspace;
    } cases[] = {
        {"", false, 0, 0, 0, 2, TestCriteria::Time::LearnerChoice, 0, false, false},
        {"MinAccuracy=95\r\nMinSpeed=25\r\nMinGrossSpeed=30\r\nmustTypeAll=1\r\nTime=10\r\nTime.locked=1\r\nPreventBackspace=1",
         false, 95, 25, 30, 1, TestCriteria::Time::Fixed, 10, true, true},
        {"MinAccuracy=95.5\r\nMinSpeed=20;1\r\nmustTypeAll=0\r\nTime=0", false, 0, 0, 0, 0, TestCriteria::Time::NoLimit, 0,
         false, false},
        {"mustTypeAll=0\r\nTime=abc", true, 0, 0, 0, 2, TestCriteria::Time::LearnerChoice, 0, false, false},
        {"Time=500", false, 0, 0, 0, 2, TestCriteria::Time::Fixed, 200, false, false},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.settings);
        const QString name = QStringLiteral("t%1").arg(n++);
        // Each case gets its own file name t0, t1 and so on, so one temporary folder serves every
        // row without a file from an earlier row being reread.
        WriteTest(dir.path(), name, QString::fromLatin1(c.settings));
        TtypingTest t;
        // open returns 1 when the test's files were found and read.
        ASSERT_EQ(t.open(name, dir.path()), 1);
        const TestCriteria got = t.Criteria(c.byName);
        EXPECT_EQ(got.minAccuracy, c.acc);
        EXPECT_EQ(got.minSpeed, c.net);
        EXPECT_EQ(got.minGrossSpeed, c.gross);
        EXPECT_EQ(got.mustTypeAll, c.all);
        EXPECT_EQ(got.time, c.time);
        EXPECT_EQ(got.minutes, c.minutes);
        EXPECT_EQ(got.timeLocked, c.locked);
        EXPECT_EQ(got.preventBackspace, c.noBackspace);
    }
}

// Builds the exam line that starts a test. The criteria must land at fixed field positions even
// when the source path holds the field separators ';' and '='.
TEST(TypingTests, ExamLineKeepsItsFieldsWhateverTheFolderHolds)
{
    TtypingTest cabin;
    ASSERT_EQ(cabin.open("cabin", kvtest::DataPath("Texts")), 1);
    EXPECT_EQ(cabin.DisplayName(), QStringLiteral("A Week at the Lake"));
    const QString source = QStringLiteral("FILE:") + cabin.getTextFilename();
    EXPECT_TRUE(QFile::exists(cabin.getTextFilename()));
    // For the shipped cabin test the fields after the source read False, gross 0, accuracy 90, 0,
    // net speed 20, mustTypeAll 0.
    EXPECT_EQ(TestExamLine(source, cabin.Criteria()),
              QStringLiteral("Event=EXAMINTERNAL;0;%1;False;0;90;0;20;0").arg(source));

    TestCriteria c;
    c.minGrossSpeed = 30, c.minAccuracy = 95, c.minSpeed = 25, c.mustTypeAll = 1;
    // The path holds both ';' and '=', so a line that joined the fields unescaped would split into
    // more than ten fields.
    const QString odd = QStringLiteral("FILE:/home/u/tests;old/a=b.exm");
    const QString line = TestExamLine(odd, c);
    // Parsing the line back proves it round-trips. Field 3 is the source, 5 gross speed, 6
    // accuracy, 8 net speed and 9 mustTypeAll, as the values set on c show.
    const TLineFields f(line);
    ASSERT_EQ(f.size(), 10) << line.toStdString();
    EXPECT_EQ(f[3].toString(), odd);
    EXPECT_EQ(f[5].toString(), "30");
    EXPECT_EQ(f[6].toString(), "95");
    EXPECT_EQ(f[8].toString(), "25");
    EXPECT_EQ(f[9].toString(), "1");
}

// A FILE: prefix is dropped in any case, along with folders split by '\' or '/' and an .exm ending
// in any case. Dots inside the name stay, so "my.test.exm" gives "my.test".
TEST(TypingTests, NamedTestBaseName)
{
    const struct {
        const char *source, *base;
    } cases[] = {
        {"FILE:..\\Texts\\cabin.exm", "cabin"},
        {"FILE:cabin.exm", "cabin"},
        {"cabin.exm", "cabin"},
        {"file:../Texts/cabin.EXM", "cabin"},
        {"my.test.exm", "my.test"},
        {"cabin", "cabin"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NamedTestBaseName(QString::fromLatin1(c.source)), QString::fromLatin1(c.base)) << c.source;
}

// The duration box reads a leading whole number and caps it at 200. Text that is not a number, a
// negative number or an empty box gives 0.
TEST(TypingTests, DurationBoxAndResultRows)
{
    const struct {
        const char *text;
        int minutes;
    } boxes[] = {{"10 min", 10}, {" 5 ", 5}, {"250", 200}, {"abc", 0}, {"No time limit", 0}, {"-3", 0}, {"", 0}};
    for (const auto &b : boxes)
        EXPECT_EQ(TestDurationFromText(QString::fromLatin1(b.text)), b.minutes) << b.text;

    TextNumbers numbers;
    // Converts characters per minute to words by dividing by 5 and dropping the fraction: 124
    // gives 24 and 110 gives 22.
    const auto wpm = [](double cpm) { return int(cpm / 5); };
    const struct {
        int seconds;
        const char *duration;
    } rows[] = {{59, "59 sec"}, {60, "1 min"}, {90, "2 min"}, {150, "2 min"}, {210, "4 min"}};
    // Under a minute shows seconds. From 60 up, whole minutes are shown with halves rounded to the
    // even number: 90 s is 1.5 and gives 2, 150 s is 2.5 and gives 2, and 210 s is 3.5 and gives
    // 4.
    for (const auto &r : rows) {
        // The name's ';' is kept as it is in the row. The row shows 124 and 110 through the wpm
        // function, and 97 as a percentage.
        const QStringList row = TestResultRow({"Test; part 2", "13.12.2026", r.seconds, 124, 97, 110}, "WPM", wpm);
        EXPECT_EQ(row, (QStringList{"Test; part 2", "13.12.2026", r.duration, "24 WPM", "97%", "22 WPM"}));
    }
    // TestKpm multiplies words per minute by characters per word: 25 × 5 = 125 and 25 × 6 = 150. A
    // length of 0 is treated as 5, so it also gives 125.
    EXPECT_EQ(TestKpm(25, 5), 125);
    EXPECT_EQ(TestKpm(25, 6), 150);
    EXPECT_EQ(TestKpm(25, 0), 125);
}

// Names within 140 are shown whole. A longer name is cut to the longest run of whole characters
// whose width is at most 135, then ".." is added. For example, 15 letters are 150 wide, so 13
// letters (130) are kept, since 14 would be 140.
TEST(TypingTests, LongNamesAreCutAtWholeCharacters)
{
    const auto width = [](QStringView s) { return int(s.size()) * 10; };  // 10 a UTF-16 unit
    const QString accented = QStringLiteral("e\u0301").repeated(8);     // 8 letters of 20
    const QString flags = QStringLiteral("\U0001F1E9\U0001F1EA").repeated(4);  // 4 flags of 40
    const struct {
        QString name, shown;
    } cases[] = {
        {QStringLiteral("fourteen chars"), QStringLiteral("fourteen chars")},
        {QStringLiteral("abcdefghijklmno"), QStringLiteral("abcdefghijklm..")},
        {accented, QStringLiteral("e\u0301").repeated(6) + ".."},
        {flags, QStringLiteral("\U0001F1E9\U0001F1EA").repeated(3) + ".."},
    };
    // A combining accent pair is 20 wide and a flag is 40. Six pairs (120) and three flags (120)
    // fit, while seven pairs or four flags (140, 160) do not, so no accent or surrogate half is
    // split off.
    for (const auto &c : cases)
        EXPECT_EQ(ShortenName(c.name, 140, 135, width), c.shown) << c.name.toStdString();
}

// Typographic marks become plain ASCII. Curly quotes become straight, the en dash, horizontal bar
// and minus become '-', and the em dash becomes "--". Wide and non-breaking spaces become ' ', the
// ellipsis becomes "...", and ligatures are spelt out. Directional and zero-width marks are
// removed, while accented letters such as é stay.
TEST(TypingTests, NormaliseTestText)
{
    const struct {
        const char16_t *in, *out;
    } cases[] = {
        {u"\u201Cq\u201D \u201E", u"\"q\" \""},
        {u"\u2018it\u2019s\u201A\u02BC", u"'it's''"},
        {u"a\u2013b\u2015c\u2212d", u"a-b-c-d"},
        {u"a\u2014b", u"a--b"},
        {u"a\u00A0b\u2002c\u2003d\u2009e", u"a b c d e"},
        {u"so\u2026", u"so..."},
        {u"\u2022 item", u"* item"},
        {u"a\u00B7b", u"a.b"},
        {u"2\u00D73\u00F74", u"2x3/4"},
        {u"\uFB01ne \uFB02at", u"fine flat"},
        {u"\u200Ea\u200Fb\u200Bc\uFEFF", u"abc"},
        {u"plain \u00E9 text", u"plain \u00E9 text"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NormaliseTestText(QString::fromUtf16(c.in)), QString::fromUtf16(c.out));
}

// Each case changes valid input and expects the first failing check's message, or none. The
// blank-name case also empties the text, and "speed 0" also zeroes the minutes, so the name is
// checked before the text and speed before time.
TEST(TypingTests, CustomTestChecksInOrder)
{
    // Exactly 20 characters, the least the text check accepts.
    const QString twenty = QStringLiteral("abcdefghij klmnopqrs");  // 20 characters
    ASSERT_EQ(twenty.size(), 20);
    CustomTestInput ok;
    ok.text = twenty;
    const struct {
        const char *what;
        std::function<void(CustomTestInput &)> change;
        QString message;
    } cases[] = {
        {"defaults", [](CustomTestInput &) {}, QString()},
        {"blank name", [](CustomTestInput &in) { in.name = "  "; in.text.clear(); }, "Please enter a test name."},
        {"blank text", [](CustomTestInput &in) { in.text = " \n "; }, "Please enter some text for the typing test."},
        {"19 characters", [](CustomTestInput &in) { in.text = "  abcdefghij klmnopqr  "; },
         "Test text must be at least 20 characters long."},
        // Removed marks do not count, and characters are code points, not UTF-16 units.
        {"marks removed", [](CustomTestInput &in) { in.text = QStringLiteral("abcdefghij klmnopqr\u200B"); },
         "Test text must be at least 20 characters long."},
        {"19 emoji", [](CustomTestInput &in) { in.text = QString::fromUtf8("😀").repeated(19); },
         "Test text must be at least 20 characters long."},
        {"20 emoji", [](CustomTestInput &in) { in.text = QString::fromUtf8("😀").repeated(20); }, QString()},
        {"speed 0", [](CustomTestInput &in) { in.passLimits = true; in.minSpeed = 0; in.minutes = 0; },
         "Minimum WPM must be greater than 0."},
        {"accuracy 101", [](CustomTestInput &in) { in.passLimits = true; in.minAccuracy = 101; },
         "Minimum accuracy must be between 1 and 100 percent."},
        {"limits off", [](CustomTestInput &in) { in.minSpeed = 0; in.minAccuracy = 0; }, QString()},
        {"time 0", [](CustomTestInput &in) { in.minutes = 0; },
         "Time limit must be greater than 0 minutes or select \"No time limit\"."},
        {"no limit", [](CustomTestInput &in) { in.minutes = 0; in.noTimeLimit = true; }, QString()},
    };
    // Every case starts from a fresh copy of the valid input, so one case's change never leaks
    // into the next.
    for (const auto &c : cases) {
        CustomTestInput in = ok;
        c.change(in);
        EXPECT_EQ(CheckCustomTest(in), c.message) << c.what;
    }
}

// The next name is one past the highest TextN found among .exm and .exi files of any case. Gaps
// are not refilled (Text1 and Text3 give Text4), and other names are ignored.
TEST(TypingTests, CustomTestNames)
{
    const struct {
        QStringList files;
        const char *next;
    } cases[] = {
        {{}, "Text1"},
        {{"Text1.exm", "Text3.exm"}, "Text4"},
        {{"Text1.exm", "Text3.exm", "text4.exm"}, "Text5"},
        {{"Text1.exm", "Text3.exm", "TEXT4.EXI"}, "Text5"},  // an orphan settings file
        {{"Text1.exi", "other.exm"}, "Text2"},
    };
    // A fresh folder per case, so earlier files do not raise the number.
    for (const auto &c : cases) {
        QTemporaryDir dir;
        for (const QString &f : c.files)
            kvtest::WriteBytes(dir.filePath(f), "x");
        EXPECT_EQ(NextCustomTestName(dir.path()), QString::fromLatin1(c.next)) << c.files.join(',').toStdString();
    }
}

// Saves two tests and reads them back through the library.
TEST(TypingTests, SavedCustomTestsListInTheOrderMadeAndRunTheirText)
{
    QTemporaryDir dir;
    CustomTestInput in;
    in.name = QStringLiteral("Mein Test \u2013 Bären");
    in.text = QStringLiteral("\u201CQuoted\u201D text that is long enough\u2026");
    in.passLimits = true;
    // With netSpeed false, the minimum of 30 is read back as the gross minimum and the net minimum
    // is 0.
    in.netSpeed = false;
    in.minSpeed = 30;
    in.lockTime = true;
    // Dates are days with a fraction, so 2/1440 of a day is two minutes.
    const double first = 46012.5, second = first + 2.0 / 1440.0;  // two minutes later
    const CustomTestSaved a = SaveCustomTest(dir.path(), in, first, "Added by Kim 13.12.2026");
    ASSERT_TRUE(a.ok) << a.error.toStdString();
    in.name = QStringLiteral("Second");
    const CustomTestSaved b = SaveCustomTest(dir.path(), in, second, "Added by Kim 13.12.2026");
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    // Names are handed out in saving order, and the later date keeps Second after the first test
    // when listed.
    EXPECT_EQ(a.filename, "Text1");
    EXPECT_EQ(b.filename, "Text2");

    const TestLibrary lib = LoadTestLibrary(dir.path(), false);
    ASSERT_EQ(Names(lib), (QStringList{"Text1", "Text2"}));
    TtypingTest &t = *lib.items[0].test;
    EXPECT_EQ(lib.items[0].displayName, QStringLiteral("Mein Test \u2013 Bären"));
    EXPECT_EQ(lib.items[0].group, TestLibraryItem::Group::UserMade);
    EXPECT_EQ(t.Credit(), "Added by Kim 13.12.2026");
    // Accuracy 95, mustTypeAll 1 and a fixed 5 minutes are expected although this test never set
    // them, so they come from the input's defaults.
    const TestCriteria c = t.Criteria();
    EXPECT_EQ(c.minGrossSpeed, 30);
    EXPECT_EQ(c.minSpeed, 0);
    EXPECT_EQ(c.minAccuracy, 95);
    EXPECT_EQ(c.mustTypeAll, 1);
    EXPECT_EQ(c.time, TestCriteria::Time::Fixed);
    EXPECT_EQ(c.minutes, 5);
    EXPECT_TRUE(c.timeLocked);
    // The saved text is normalised first, then written as UTF-8 after a byte order mark.
    EXPECT_EQ(kvtest::ReadBytes(t.getTextFilename()),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("\"Quoted\" text that is long enough...").toUtf8());
}

// Fails writing the settings file, then the text file. Each time the save must report an error,
// return no name and leave the folder empty.
TEST(TypingTests, FailedCustomSaveLeavesNothingBehind)
{
    NoWriteFault reset;
    CustomTestInput in;
    in.text = QStringLiteral("A text of more than twenty characters.");
    for (const char *failing : {".exi", ".exm"}) {
        SCOPED_TRACE(failing);
        QTemporaryDir dir;
        // The hook fails any write whose path ends with the chosen extension, so the other file of
        // the pair is written normally.
        WriteFault::Set([failing](const QString &path) { return path.endsWith(QLatin1String(failing)); });
        const CustomTestSaved saved = SaveCustomTest(dir.path(), in, 46012.5, QString());
        EXPECT_FALSE(saved.ok);
        EXPECT_FALSE(saved.error.isEmpty());
        EXPECT_TRUE(saved.filename.isEmpty());
        // Dirs is included, so neither a half-written file nor a leftover folder is allowed.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
        WriteFault::Set(nullptr);
        // The next save takes the name the failed one gave up.
        EXPECT_EQ(SaveCustomTest(dir.path(), in, 46012.5, QString()).filename, "Text1");
    }
}

// Deletes one test out of a library and checks what remains, then the two cases where deletion
// cannot go ahead.
TEST(TypingTests, DeleteRemovesSettingsFirstAndReportsWhatStayed)
{
    QTemporaryDir dir;
    WriteTest(dir.path(), "gone", "Name=Gone\r\n");
    WriteTest(dir.path(), "kept", "Name=Kept\r\n");
    {
        TestLibrary lib = LoadTestLibrary(dir.path(), false);
        ASSERT_EQ(lib.size(), 2);
        QString error;
        // The library goes out of scope before it is reloaded, so no loaded test outlives the
        // files deleted here.
        EXPECT_TRUE(lib.items[size_t(lib.IndexOf("gone"))].test->Delete(&error)) << error.toStdString();
    }
    EXPECT_EQ(Names(LoadTestLibrary(dir.path(), false)), QStringList{"kept"});
    EXPECT_FALSE(QFile::exists(dir.filePath("gone.exm")));

    // A settings file that cannot go keeps the text too: the test stays whole and is named.
    QDir(dir.path()).mkpath("stuck.exi/inside");
    // stuck.exi is a folder with contents, so removing it fails. The text file is still there
    // afterwards, which shows that the settings are removed before the text, and that the text is
    // kept when the settings stay.
    kvtest::WriteBytes(dir.filePath("stuck.exm"), "text");
    TtypingTest stuck;
    stuck.Filename = "stuck";
    stuck.SourcePath = dir.path() + u'/';
    QString error;
    EXPECT_FALSE(stuck.Delete(&error));
    EXPECT_TRUE(error.contains("stuck.exi")) << error.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("stuck.exm")));

    // Without a SourcePath, both Delete and getTextFilename refuse and say why, and
    // getTextFilename returns an empty name.
    TtypingTest nowhere;
    nowhere.Filename = "x";
    EXPECT_FALSE(nowhere.Delete(&error));
    EXPECT_EQ(error, "Cannot delete: source path not available");
    EXPECT_TRUE(nowhere.getTextFilename(&error).isEmpty());
    EXPECT_EQ(error, "Cannot get filename: source path not available");
}

// Imports one file per case and checks either the trimmed text or the start of the error.
TEST(TypingTests, ImportedTextByKindAndEncoding)
{
    QTemporaryDir dir;
    // "é" cut by the 4096th byte: only the whole file tells it is UTF-8.
    const QByteArray longUtf8 = QByteArray(4095, 'a') + "\xC3\xA9 end";
    // Builds little-endian UTF-16 after its FF FE byte order mark, one character as low byte then
    // high byte.
    QByteArray utf16 = "\xFF\xFE";
    for (QChar c : QStringLiteral("Größe \u2014 mark"))
        utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);
    // The long file puts its only non-ASCII character across byte 4096, so a check of only the
    // first 4096 bytes would see a broken sequence there.
    const struct {
        const char *file;
        QByteArray bytes;
        QString text;   // when taken
        QString error;  // start of the message when refused
    } cases[] = {
        {"long.txt", longUtf8, QString(4095, u'a') + QStringLiteral("\u00E9 end"), {}},
        {"wide.txt", utf16, QStringLiteral("Größe -- mark"), {}},
        {"marked.txt", "\xEF\xBB\xBF\xE2\x80\x9CHi\xE2\x80\x9D\r\nthere", QStringLiteral("\"Hi\"\nthere"), {}},
        {"ansi.txt", "caf\xE9 \x93q\x94", QStringLiteral("café \"q\""), {}},
        {"notes.log", "plain words", QStringLiteral("plain words"), {}},
        {"binary.txt", QByteArray("ab\0cd", 5), {}, "Error reading the file content."},
        {"page.html",
         "<html><head><style>p{color:red}</style><script>var x = 1;</script></head>"
         "<body><p>Fish &amp; chips &lt;b&gt; &quot;q&quot;&nbsp;end</p></body></html>",
         QStringLiteral("Fish & chips <b> \"q\" end"), {}},
        {"empty.htm", "<html><body><script>only()</script></body></html>", {},
         "Cannot extract text from HTML file or the file contains no readable text."},
        {"doc.pdf", "%PDF-1.4", {}, "Cannot extract text from PDF document."},
        {"big.txt", QByteArray(kMaxImportBytes + 1, 'x'), {}, "The file is too large to import"},
    };
    // The extension in each name chooses the reader. The .log case shows that plain text is
    // accepted under another extension.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        kvtest::WriteBytes(path, c.bytes);
        const TestImport got = ImportTestText(path);
        // ok must be true exactly when no error is expected, and the error is printed when it is
        // not.
        EXPECT_EQ(got.ok, c.error.isEmpty()) << got.error.toStdString();
        if (c.error.isEmpty())
            EXPECT_EQ(got.text.trimmed(), c.text);
        else
            EXPECT_TRUE(got.error.startsWith(c.error)) << got.error.toStdString();
    }
    // A missing file gives the same message as one that cannot be opened.
    EXPECT_EQ(ImportTestText(dir.filePath("missing.txt")).error,
              "Cannot open the chosen file for read. Make sure you close it first.");
}

// The texts folder is used as given only when it sits inside the installation folder. Otherwise
// the per-user folder TestTexts under the installation folder is created and returned.
TEST(TypingTests, CustomTestsGoToTheTextsFolderOnlyInsideTheInstallation)
{
    QTemporaryDir dir, outside;
    const QString inst = dir.filePath("inst");
    QDir().mkpath(inst + "/Texts");
    const QString perUser = inst + "/TestTexts";
    QString error;
    // Choosing the folder inside the installation creates nothing, neither the per-user folder nor
    // any file in Texts.
    EXPECT_EQ(CustomTestFolder(inst + "/Texts", inst, &error), inst + "/Texts");
    EXPECT_FALSE(QDir(perUser).exists());
    EXPECT_TRUE(QDir(inst + "/Texts").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // A texts folder elsewhere is not written: the per-user folder is made and used.
    EXPECT_EQ(CustomTestFolder(outside.path(), inst, &error), perUser);
    // The per-user folder is created as a side effect of choosing it.
    EXPECT_TRUE(QDir(perUser).exists());
    // When that cannot be made (a file holds its name), nothing is chosen and the message says where.
    QDir(perUser).removeRecursively();
    kvtest::WriteBytes(perUser, "not a folder");
    // An empty result means no folder could be chosen, and error holds the reason.
    EXPECT_TRUE(CustomTestFolder(outside.path(), inst, &error).isEmpty());
    EXPECT_TRUE(error.startsWith("Unable to create the custom test folder.\n\nExpected location: " + perUser))
        << error.toStdString();
}

TEST(TypingTests, RtfPlainText)
{
    const struct {
        const char *rtf;
        const char16_t *text;
    } cases[] = {
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Times;}}{\\colortbl;\\red0\\green0\\blue0;}"
         "{\\stylesheet{\\s0 Normal;}}\\f0 Caf\\'e9 \\u8212? end\\par\r\nnext}",
         u"Caf\u00E9 \u2014 end\nnext"},
        {"{\\rtf1{\\*\\generator Writer;}{\\info{\\title T}}Hello\\tab World\\line x}", u"Hello\tWorld\nx"},
        {"{\\rtf1\\uc2 A\\u233\\'65\\'30 1B}", u"A\u00E9 1B"},
        {"{\\rtf1 a\\{b\\}c\\\\d \\b bold\\b0}", u"a{b}c\\d bold"},
        {"{\\rtf1{\\pict\\pngblip 89504e47}After}", u"After"},
        {"{\\rtf1 {{{ open", u" open"},
        {"{\\rtf1 \\'93q\\'94\\'", u"\u201Cq\u201D"},
    };
    // A value means the input was RTF; text that is not RTF gives no value.
    for (const auto &c : cases) {
        const std::optional<QString> got = RtfToPlainText(QByteArrayView(c.rtf));
        ASSERT_TRUE(got.has_value()) << c.rtf;
        EXPECT_EQ(*got, QString::fromUtf16(c.text)) << c.rtf;
    }
    EXPECT_FALSE(RtfToPlainText("plain text").has_value());

    QTemporaryDir dir;
    const QString doc = dir.filePath("doc.RTF"), broken = dir.filePath("broken.rtf");
    // Reads the first sample again through the importer. The upper-case .RTF ending is accepted,
    // and the em dash is normalised to "--".
    kvtest::WriteBytes(doc, cases[0].rtf);
    kvtest::WriteBytes(broken, "{\\rtf1{\\fonttbl only a table}}");
    // Only a font table is not readable text, so the importer refuses it.
    EXPECT_EQ(ImportTestText(doc).text, QStringLiteral("Caf\u00E9 -- end\nnext"));
    EXPECT_EQ(ImportTestText(broken).error, "Cannot extract text from RTF file. The file may be corrupted.");
}

namespace {

// Appends the low 16 bits little-endian, as zip headers store their numbers.
void Put16(QByteArray &b, quint32 v)
{
    b += char(v & 0xFF), b += char((v >> 8) & 0xFF);
}

void Put32(QByteArray &b, quint32 v)
{
    Put16(b, v & 0xFFFF), Put16(b, v >> 16);
}

// Compresses into raw deflate with no zlib header or trailer, as zip method 8 stores it.
QByteArray RawDeflate(const QByteArray &data)
{
    z_stream z{};
    // Negative window bits ask zlib for raw deflate.
    deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives a buffer large enough that a single Z_FINISH call ends the stream.
    QByteArray out(int(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    // Trims the buffer to the bytes actually written.
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// A zip archive of the entries, each stored or deflated.
QByteArray Zip(const QList<std::pair<QByteArray, QByteArray>> &entries, bool deflated)
{
    // Local headers and data go into zip as they are made, while the matching central entries are
    // gathered separately and appended after all entries.
    QByteArray zip, central;
    for (const auto &[name, content] : entries) {
        const QByteArray data = deflated ? RawDeflate(content) : content;
        // The CRC is taken over the uncompressed content, while the sizes hold both the stored and
        // the original length.
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(content.data()), uInt(content.size())));
        const quint32 offset = quint32(zip.size());
        // Writes one header. The central form adds a version-made-by field in front and the local
        // header's offset at the end, and both forms share the fields between.
        auto header = [&](QByteArray &b, bool isCentral) {
            Put32(b, isCentral ? 0x02014b50 : 0x04034b50);
            if (isCentral)
                Put16(b, 20);
            // After the version come flags, method (8 deflated or 0 stored) and a zero time and
            // date.
            Put16(b, 20), Put16(b, 0), Put16(b, deflated ? 8 : 0), Put16(b, 0), Put16(b, 0);
            Put32(b, crc), Put32(b, quint32(data.size())), Put32(b, quint32(content.size()));
            Put16(b, quint32(name.size())), Put16(b, 0);
            // Comment length, start disk, internal and external attributes are zero, and then
            // comes where this entry's local header starts.
            if (isCentral)
                Put16(b, 0), Put16(b, 0), Put16(b, 0), Put32(b, 0), Put32(b, offset);
            b += name;
        };
        header(zip, false);
        zip += data;
        header(central, true);
    }
    // The central directory starts where the last entry's data ends; the end record points back to
    // it.
    const quint32 at = quint32(zip.size());
    zip += central;
    // The end record gives disk numbers 0, the entry count twice, the central directory's size and
    // start, and an empty comment.
    Put32(zip, 0x06054b50), Put16(zip, 0), Put16(zip, 0);
    Put16(zip, quint32(entries.size())), Put16(zip, quint32(entries.size()));
    Put32(zip, quint32(central.size())), Put32(zip, at), Put16(zip, 0);
    return zip;
}

// Word XML with text runs, a tab, a run that keeps its leading space, a line break, and a field
// code whose text must not appear. Each paragraph ends with a newline, so the text is "Fish &
// chips\t café\nline\nnext\n".
const QByteArray kDocumentXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
    "<w:p><w:r><w:t>Fish &amp; chips</w:t></w:r><w:r><w:tab/><w:t xml:space=\"preserve\"> caf\xC3\xA9</w:t></w:r></w:p>"
    "<w:p><w:r><w:t>line</w:t><w:br/><w:t>next</w:t></w:r><w:r><w:instrText>PAGE</w:instrText></w:r></w:p>"
    "</w:body></w:document>";

}  // namespace

// Reads the document from both a stored and a deflated archive.
TEST(TypingTests, DocxPlainText)
{
    for (const bool deflated : {false, true}) {
        SCOPED_TRACE(deflated ? "deflated" : "stored");
        // The content-types entry comes first, so the reader must find word/document.xml by name
        // rather than by position.
        const QByteArray docx = Zip({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", kDocumentXml}}, deflated);
        const std::optional<QString> text = DocxToPlainText(docx);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, QStringLiteral("Fish & chips\t caf\u00E9\nline\nnext\n"));
        // Cut anywhere, the archive is refused or read; it never reads past its end.
        for (qsizetype cut : {qsizetype(10), docx.size() / 2, docx.size() - 5})
            DocxToPlainText(QByteArrayView(docx).first(cut));
    }
    // Without the document, with a broken document, or more than the cap when inflated.
    EXPECT_FALSE(DocxToPlainText(Zip({{"word/other.xml", kDocumentXml}}, true)).has_value());
    EXPECT_FALSE(DocxToPlainText(Zip({{"word/document.xml", "<w:document><w:p>"}}, false)).has_value());
    // With a cap of 1000, an entry that inflates to 100000 bytes is refused, while exactly 1000 is
    // returned, so the cap itself is allowed.
    EXPECT_FALSE(ZipEntry(Zip({{"big", QByteArray(100000, 'a')}}, true), u"big", 1000).has_value());
    EXPECT_EQ(ZipEntry(Zip({{"big", QByteArray(1000, 'a')}}, true), u"big", 1000), QByteArray(1000, 'a'));

    QTemporaryDir dir;
    const QString doc = dir.filePath("letter.docx"), broken = dir.filePath("broken.docx");
    kvtest::WriteBytes(doc, Zip({{"word/document.xml", kDocumentXml}}, true));
    kvtest::WriteBytes(broken, "PK not really");
    EXPECT_EQ(ImportTestText(doc).text, QStringLiteral("Fish & chips\t caf\u00E9\nline\nnext\n"));
    EXPECT_TRUE(ImportTestText(broken).error.startsWith("Cannot extract text from Word document."));
}

// The .doc format is read through the soffice program found on PATH.
TEST(TypingTests, OldWordDocumentsGoThroughLibreOffice)
{
    QTemporaryDir dir, tools, empty;
    const QString doc = dir.filePath("old.doc");
    // The file starts with the old binary Word signature, so it is not read as a zip or plain
    // text.
    kvtest::WriteBytes(doc, "\xD0\xCF\x11\xE0 binary");
    const QByteArray oldPath = qgetenv("PATH");
    // Puts the saved PATH back on scope exit, even when an ASSERT ends the test early.
    struct RestorePath {
        QByteArray path;
        ~RestorePath() { qputenv("PATH", path); }
    } restore{oldPath};

    // PATH holds only an empty folder, so no soffice can be found and the error names LibreOffice.
    qputenv("PATH", empty.path().toLocal8Bit());
    const TestImport none = ImportTestText(doc);
    EXPECT_FALSE(none.ok);
    EXPECT_TRUE(none.error.contains("LibreOffice")) << none.error.toStdString();

    // A stand-in that prints the text when called as the importer calls it.
    const QString fake = tools.filePath("soffice");
    // The script exits 3 unless its first two arguments are --headless --cat. It prints UTF-8
    // curly quotes as octal escapes, which the importer turns into straight quotes.
    kvtest::WriteBytes(fake, "#!/bin/sh\n[ \"$1 $2\" = \"--headless --cat\" ] || exit 3\n"
                             "printf 'Words of an \\342\\200\\234old\\342\\200\\235 document.\\n'\n");
    // The owner execute bit is set so the script can be run.
    QFile::setPermissions(fake, QFile::permissions(fake) | QFileDevice::ExeOwner);
    qputenv("PATH", tools.path().toLocal8Bit());
    const TestImport read = ImportTestText(doc);
    EXPECT_TRUE(read.ok) << read.error.toStdString();
    EXPECT_EQ(read.text, "Words of an \"old\" document.\n");
}
