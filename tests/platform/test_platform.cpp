// The platform helpers: code page, encodings, field splitting, numbers, paths, atomic writes,
// sharing locks and the fake clock.
#include "AtomicFile.h"
#include "Clock.h"
#include "CodePage.h"
#include "Dialogs.h"
#include "FileObj.h"
#include "FileLock.h"
#include "PathResolver.h"
#include "StrUtils.h"
#include "TestSupport.h"
#include "TextCodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kv;

// Decoding all 256 byte values and encoding the text back must give the same bytes with the
// lossless flag set, so each byte maps to its own distinct character.
TEST(CodePage, EveryByteRoundTrips)
{
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i)
        all[i] = char(i);
    const QString text = DecodeCodePage(all);
    ASSERT_EQ(text.size(), 256);
    // The flag starts false so the test shows that the encoder sets it.
    bool lossless = false;
    EXPECT_EQ(EncodeCodePage(text, &lossless), all);
    EXPECT_TRUE(lossless);
    // The code page decodes 0x80 to the euro sign, keeps 0x81 as the character with the same
    // number, and decodes 0xE4 to a-umlaut.
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x81], QChar(0x81));
    EXPECT_EQ(text[0xE4], QChar(u'ä'));
}

// Each character the code page cannot hold becomes a single question mark, and that includes one
// stored as a surrogate pair in QString, which still gives one '?', not two.
TEST(CodePage, UnrepresentableBecomesQuestionMark)
{
    // The flag starts true so the test shows that the encoder clears it.
    bool lossless = true;
    EXPECT_EQ(EncodeCodePage(u"a\u0142\U0001F600b", &lossless), QByteArray("a??b"));
    EXPECT_FALSE(lossless);
}

// SniffEncoding picks an encoding from the bytes and reports through its second argument how many
// leading mark bytes to skip. Plain ASCII and text with a lone high byte count as the code page,
// and so do bytes that are not valid UTF-8, such as an overlong form or a sequence cut off at the
// end.
TEST(TextCodec, SniffAndMarks)
{
    struct Case {
        QByteArray bytes;
        TextEncoding enc;
        int bom;
    } cases[] = {
        {"plain ascii", TextEncoding::CodePage, 0},
        {"K\xE4se", TextEncoding::CodePage, 0},
        {"K\xC3\xA4se", TextEncoding::Utf8, 0},
        {"\xEF\xBB\xBFx", TextEncoding::Utf8, 3},
        {QByteArray("\xFF\xFEx\0", 4), TextEncoding::Utf16LE, 2},
        {QByteArray("\xFE\xFF\0x", 4), TextEncoding::Utf16BE, 2},
        {"\xC0\x80 overlong", TextEncoding::CodePage, 0},
        {"cut \xE2\x82", TextEncoding::CodePage, 0},
        // Long ASCII runs are checked eight bytes at a time: what follows them still counts.
        {"sixteen plain ch K\xC3\xA4se", TextEncoding::Utf8, 0},
        {"sixteen plain ch K\xE4se and more ascii", TextEncoding::CodePage, 0},
        {"seven b\xC3\xA4 then ascii", TextEncoding::Utf8, 0},
        {"eight by\xE2\x82", TextEncoding::CodePage, 0},
    };
    for (const Case &c : cases) {
        // bom starts at -1 so each case proves the sniffer writes it, zero included.
        int bom = -1;
        // The bytes are streamed so a failing case names itself.
        EXPECT_EQ(SniffEncoding(c.bytes, &bom), c.enc) << c.bytes.toStdString();
        EXPECT_EQ(bom, c.bom) << c.bytes.toStdString();
    }
    // Names are trimmed before matching, and "unicode" means UTF-16 little-endian. An unknown name
    // gives an empty optional rather than a default.
    EXPECT_EQ(EncodingFromName(u" UTF-8 "), TextEncoding::Utf8);
    EXPECT_EQ(EncodingFromName(u"unicode"), TextEncoding::Utf16LE);
    EXPECT_EQ(EncodingFromName(u"ascii"), TextEncoding::CodePage);
    EXPECT_FALSE(EncodingFromName(u"latin2").has_value());
}

// EncodeForWrite keeps the requested encoding when the text fits it. Text the code page cannot
// hold is written as UTF-8 with a mark instead, so no character turns into a question mark.
TEST(TextCodec, WriteKeepsEncodingButNeverLosesCharacters)
{
    EXPECT_EQ(EncodeForWrite(u"Käse", TextEncoding::CodePage, false).bytes, QByteArray("K\xE4se"));
    const EncodedFile polish = EncodeForWrite(u"łódź", TextEncoding::CodePage, false);
    EXPECT_EQ(polish.encoding, TextEncoding::Utf8);
    EXPECT_TRUE(polish.bytes.startsWith("\xEF\xBB\xBF"));
    // mid(3) skips the three mark bytes before decoding.
    EXPECT_EQ(DecodeText(polish.bytes.mid(3), TextEncoding::Utf8), u"łódź"_qs);
    // When UTF-8 is requested with false as the third argument, the bytes carry no mark. UTF-16 LE
    // output still starts with its two mark bytes.
    EXPECT_EQ(EncodeForWrite(u"ä", TextEncoding::Utf8, false).bytes, QByteArray("\xC3\xA4"));
    EXPECT_EQ(EncodeForWrite(u"a", TextEncoding::Utf16LE, false).bytes, QByteArray("\xFF\xFE" "a\0", 4));
}

// SplitFields splits on any of the delimiter characters and drops empty fields. A '%' just before
// a delimiter makes that delimiter literal, and a '%' before anything else, or at the end, stays
// as written.
TEST(StrUtils, SplitFields)
{
    struct Case {
        const char16_t *line;
        const char16_t *delims;
        QStringList fields;
    } cases[] = {
        {u"chapter name=1;Intro%; part 1", u"=;", {u"chapter name"_qs, u"1"_qs, u"Intro; part 1"_qs}},
        {u"goalinfo=speed%=40", u"=;", {u"goalinfo"_qs, u"speed=40"_qs}},
        {u";;a;;b;", u";", {u"a"_qs, u"b"_qs}},
        {u"", u";", {}},
        {u"50%", u";", {u"50%"_qs}},
        {u"a%b;c", u";", {u"a%b"_qs, u"c"_qs}},
        {u"x,y;z", u",;", {u"x"_qs, u"y"_qs, u"z"_qs}},
        {u"a%;;b", u";", {u"a;"_qs, u"b"_qs}},
        {u"%;x;%", u";", {u";x"_qs, u"%"_qs}},
        {u"a%%;b", u";", {u"a%;b"_qs}},
        {u"x%;%;y=z", u"=;", {u"x;;y"_qs, u"z"_qs}},
    };
    // Example "a%%;b": the first '%' is followed by '%' and stays, while the second escapes ';',
    // so the result is the single field "a%;b". In ";;a;;b;" the empty fields vanish, leaving a
    // and b.
    for (const Case &c : cases)
        EXPECT_EQ(SplitFields(c.line, c.delims), c.fields) << QString::fromUtf16(c.line).toStdString();

    // The quick case-blind test answers as Qt's, also beyond ASCII (the Kelvin sign folds to "k").
    for (const QString &s : {u"EVENT_QWERTZ"_qs, u"event"_qs, u"Ev"_qs, u"EVENTS"_qs, u"\u212Aey"_qs, u"Éva"_qs, QString()})
        for (const char *w : {"event", "key", "eva", ""}) {
            // For every pair, StartsWithNoCase and EqualsNoCase must agree with Qt's
            // case-insensitive compare. The pairs include the empty word, a null QString and
            // strings whose first letters lie beyond ASCII.
            EXPECT_EQ(StartsWithNoCase(s, QLatin1String(w)), QStringView(s).startsWith(QLatin1String(w), Qt::CaseInsensitive))
                << s.toStdString() << " " << w;
            EXPECT_EQ(EqualsNoCase(s, QLatin1String(w)), QStringView(s).compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
                << s.toStdString() << " " << w;
        }

    // EscapeField puts '%' before each ';' and '='. Splitting "key=" plus the escaped value
    // therefore gives back the original as one field.
    const QString tricky = u"a;b=c"_qs;
    EXPECT_EQ(EscapeField(tricky), u"a%;b%=c"_qs);
    EXPECT_EQ(SplitFields(u"key="_qs + EscapeField(tricky), u"=;"), (QStringList{u"key"_qs, tricky}));
}

TEST(StrUtils, TrimAndIntegers)
{
    // Whitespace and control characters go at both ends, and the inner space stays.
    EXPECT_EQ(TrimCtl(u"\t  a b \r\n\x01"), u"a b"_qs);
    // StrToIntDef returns 0 for anything it cannot read, such as trailing junk, empty text or a
    // value beyond the int range. Surrounding spaces are accepted, and a leading '$' reads
    // hexadecimal, so "$1F" is 31.
    EXPECT_EQ(StrToIntDef(u"42"), 42);
    EXPECT_EQ(StrToIntDef(u" -7 "), -7);
    EXPECT_EQ(StrToIntDef(u"12x"), 0);
    EXPECT_EQ(StrToIntDef(u""), 0);
    EXPECT_EQ(StrToIntDef(u"99999999999"), 0);
    EXPECT_EQ(StrToIntDef(u"$1F"), 31);
}

// ToCommaText quotes items holding a space, comma or quote, and also empty items, doubling any
// inner quotes. FromCommaText reads that text back into the same list.
TEST(StrUtils, CommaText)
{
    const QStringList items{u"plain"_qs, u"two words"_qs, u"a,b"_qs, u"say \"hi\""_qs, QString()};
    const QString text = ToCommaText(items);
    EXPECT_EQ(text, u"plain,\"two words\",\"a,b\",\"say \"\"hi\"\"\",\"\""_qs);
    EXPECT_EQ(FromCommaText(text), items);
    // Unquoted spaces also separate items.
    EXPECT_EQ(FromCommaText(u"a b,c"), (QStringList{u"a"_qs, u"b"_qs, u"c"_qs}));
    // A damaged value: the NUL ends the list instead of stalling the reader.
    EXPECT_EQ(FromCommaText(QStringView(u"a,b\0c,d", 7)), (QStringList{u"a"_qs, u"b"_qs}));
}

TEST(StrUtils, RoundingAndDates)
{
    // Exact halves go to the nearest even integer (2.5 to 2, 17.5 to 18, -1.5 to -2), and anything
    // short of a half rounds down in size.
    const std::pair<double, qint64> rounds[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {17.5, 18}};
    for (auto [v, r] : rounds)
        EXPECT_EQ(RoundHalfEven(v), r) << v;
    // Trunc drops the fraction toward zero for both signs.
    EXPECT_EQ(Trunc(-2.7), -2);
    EXPECT_EQ(Trunc(2.7), 2);

    // Day counts start at midnight on 30 December 1899. Noon on 1 January 1900 is two and a half
    // days later, which gives 2.5.
    EXPECT_DOUBLE_EQ(DateTimeToDayCount(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0.0);
    EXPECT_DOUBLE_EQ(DateTimeToDayCount(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5);
    const QDateTime dt(QDate(2026, 12, 12), QTime(13, 54, 7));
    // A date-time given to the second survives the trip through the day count.
    EXPECT_EQ(DayCountToDateTime(DateTimeToDayCount(dt)), dt);
}

// Each test gets a fresh temporary root holding lessons/de01.txt and lessons/Sub/Pic.PNG, whose
// mixed case tests case-blind lookup.
class PathResolverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With an invalid temporary folder every path below would point nowhere.
        ASSERT_TRUE(dir.isValid());
        root = dir.path();
        kvtest::WriteBytes(root + u"/lessons/de01.txt"_qs, "x");
        kvtest::WriteBytes(root + u"/lessons/Sub/Pic.PNG"_qs, "x");
    }
    QTemporaryDir dir;
    QString root;
};

// Find takes a backslash-separated relative name, matches each part without regard to case and
// returns the spelling on disk. Names with a drive letter or a server prefix are not found.
TEST_F(PathResolverTest, FindsNamesFromWindowsDataFiles)
{
    QString found;
    EXPECT_TRUE(PathResolver::Find(root, u"LESSONS\\De01.TXT", &found));
    EXPECT_EQ(found, root + u"/lessons/de01.txt"_qs);
    EXPECT_TRUE(PathResolver::Find(root + u"/lessons"_qs, u"sub\\pic.png", &found));
    EXPECT_EQ(found, root + u"/lessons/Sub/Pic.PNG"_qs);
    EXPECT_FALSE(PathResolver::Find(root, u"C:\\lessons\\de01.txt"));
    EXPECT_FALSE(PathResolver::Find(root, u"\\\\server\\share\\de01.txt"));
    // Resolve maps the parts that exist to their real spelling and keeps the remaining parts as
    // written, even though they do not exist yet.
    EXPECT_EQ(PathResolver::Resolve(root, u"LESSONS\\new\\x.txt"), root + u"/lessons/new/x.txt"_qs);
}

// Confine resolves a name against the course folder. It returns an empty path, with an error
// message, when the result leaves root or the name is absolute in either path style.
TEST_F(PathResolverTest, WritesStayInsideTheInstallation)
{
    QString error;
    EXPECT_TRUE(PathResolver::Confine(root, root + u"/lessons"_qs, u"../../x", &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(PathResolver::Confine(root, root + u"/lessons"_qs, u"/etc/passwd").isEmpty());
    EXPECT_TRUE(PathResolver::Confine(root, root + u"/lessons"_qs, u"D:\\x.txt").isEmpty());
    // The name climbs out of lessons and back in through "Lessons", and it lands on the real
    // lowercase folder.
    EXPECT_EQ(PathResolver::Confine(root, root + u"/lessons"_qs, u"..\\Lessons\\y.txt"), root + u"/lessons/y.txt"_qs);
    // Whole path parts are compared, so lessons2 is not inside lessons.
    EXPECT_FALSE(PathResolver::IsInside(root + u"/lessons"_qs, root + u"/lessons2/x"_qs));
}

// Reading and writing follow one rule: inside the root, links followed; foreign names are
// missing for a reader and refused for a writer.
TEST_F(PathResolverTest, OneRuleKeepsNamesInsideTheRoot)
{
    // A second temporary folder lies outside the root, and link.txt in lessons points into it, so
    // following that link would leave the root.
    QTemporaryDir outside;
    kvtest::WriteBytes(outside.filePath(u"secret.txt"_qs), "secret");
    kvtest::WriteBytes(root + u"/texts/story.txt"_qs, "x");
    ASSERT_TRUE(QFile::link(outside.filePath(u"secret.txt"_qs), root + u"/lessons/link.txt"_qs));
    const QString lessons = root + u"/lessons"_qs;
    // This relative name reaches the outside file from lessons through ".." steps.
    const QString escape = QDir(lessons).relativeFilePath(outside.filePath(u"secret.txt"_qs));
    struct Case {
        QString name;
        QString found;  // empty: not found
        bool refused;
    } cases[] = {
        {u"DE01.txt"_qs, root + u"/lessons/de01.txt"_qs, false},
        {u"..\\texts\\Story.TXT"_qs, root + u"/texts/story.txt"_qs, false},
        {root + u"/texts/story.txt"_qs, root + u"/texts/story.txt"_qs, false},
        {u"gone.txt"_qs, {}, false},
        {u"C:\\kv\\de01.txt"_qs, {}, false},
        {escape, {}, true},
        {outside.filePath(u"secret.txt"_qs), {}, true},
        {u"link.txt"_qs, {}, true},
        {u"../../../../../../../../etc/passwd"_qs, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // error starts non-empty so each case proves that FindConfined clears it when nothing is
        // refused.
        QString found, error = u"stale"_qs;
        // The result is true only for an existing file inside the root. A missing name or a
        // drive-letter name is simply not found, with no error. A name reaching outside directly,
        // by relative steps or through a link is refused, with an error naming it.
        EXPECT_EQ(PathResolver::FindConfined(root, lessons, c.name, &found, &error), !c.found.isEmpty());
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(!error.isEmpty(), c.refused) << error.toStdString();
        if (c.refused) {
            EXPECT_TRUE(error.contains(c.name)) << error.toStdString();
            // The writers' Confine refuses the same names the reader refused.
            EXPECT_TRUE(PathResolver::Confine(root, lessons, c.name).isEmpty());
        }
    }
    // A course outside the installation keeps to its own folder.
    EXPECT_EQ(PathResolver::ConfinementRoot(root, lessons), root);
    // The installation root is used when the course folder lies inside it, and otherwise the
    // course folder itself.
    EXPECT_EQ(PathResolver::ConfinementRoot(root, outside.path()), outside.path());
}

TEST_F(PathResolverTest, ListingIsSortedWithoutRegardToCase)
{
    for (const char *n : {"b.cnt", "A.cnt", "c.CNT", "a.b.cnt", "skip.txt"})
        kvtest::WriteBytes(root + u"/list/"_qs + QString::fromLatin1(n), "x");
    EXPECT_EQ(PathResolver::ListSorted(root + u"/list"_qs, u"*.cnt"_qs),
              (QStringList{u"a.b.cnt"_qs, u"A.cnt"_qs, u"b.cnt"_qs, u"c.CNT"_qs}));
}

// A small rewrite fits the write buffer, so its failure only shows when the last block is
// flushed: the old file must stay and the writer must say it failed, whatever the size.
TEST(AtomicWriter, FullDiskKeepsOldFileForEverySize)
{
    // FullDisk provides a file system that Fill leaves with no free space. The old file is written
    // before filling.
    kvtest::FullDisk disk;
    const QString p = disk.Path() + u"/course.cnt"_qs;
    kvtest::WriteBytes(p, "old contents");
    disk.Fill();
    // The sizes run from one byte to tens of kilobytes, so the failure must be caught both when it
    // shows during writing and when it shows only at the last flush.
    for (const int size : {1, 100, 4092, 16 * 1024, 40 * 1024}) {
        QString error;
        EXPECT_FALSE(AtomicWriter::WriteFile(p, QByteArray(size, 'n'), &error)) << size;
        EXPECT_FALSE(error.isEmpty()) << size;
        EXPECT_EQ(kvtest::ReadBytes(p), QByteArray("old contents")) << size;
    }
    // A new file that cannot be written leaves nothing behind.
    EXPECT_FALSE(AtomicWriter::WriteFile(disk.Path() + u"/new.cnt"_qs, "x"));
    EXPECT_FALSE(QFileInfo::exists(disk.Path() + u"/new.cnt"_qs));
}

TEST(AtomicWriter, FailedWriteKeepsOldFileAndIsSticky)
{
    QTemporaryDir dir;
    const QString p = dir.path() + u"/f.txt"_qs;
    // The first write creates the file through the same atomic path that the rest of the test
    // uses.
    ASSERT_TRUE(AtomicWriter::WriteFile(p, "old"));
    {
        // The scope destroys the writer before the file is read back.
        AtomicWriter w(p);
        ASSERT_TRUE(w.Open());
        ASSERT_TRUE(w.Write("new"));
        // Cancel throws away what was written, so the target keeps its old bytes.
        w.Cancel();
    }
    EXPECT_EQ(kvtest::ReadBytes(p), QByteArray("old"));

    QString error;
    // A missing parent folder makes WriteFile fail with a message.
    EXPECT_FALSE(AtomicWriter::WriteFile(dir.path() + u"/missing/f.txt"_qs, "x", &error));
    EXPECT_FALSE(error.isEmpty());

    // A folder in the way of the new file (root too cannot replace it): refused, the folder and
    // what it holds stay, and no temporary file is left behind.
    const QString blocked = dir.path() + u"/blocked.txt"_qs;
    // Writing a file inside blocked.txt makes blocked.txt a folder.
    kvtest::WriteBytes(blocked + u"/inside.txt"_qs, "kept");
    EXPECT_FALSE(AtomicWriter::WriteFile(blocked, "newer", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(kvtest::ReadBytes(blocked + u"/inside.txt"_qs), QByteArray("kept"));
    // The listing includes hidden names, so a leftover temporary file would show here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{u"blocked.txt"_qs, u"f.txt"_qs}));
}

// A save killed half-way on a file system without anonymous temporary files leaves
// "<target>.XXXXXX"; the next save into the folder removes old ones of existing files only.
TEST(AtomicWriter, NextSaveRemovesStaleLeftoversOfItsOwnKind)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    kvtest::WriteBytes(folder + u"/alpha.cnt"_qs, "course");
    // plant writes a file and moves its modification time ageSecs into the past.
    auto plant = [&](const QString &name, int ageSecs) {
        kvtest::WriteBytes(folder + u'/' + name, "half a save");
        QFile f(folder + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSecs), QFileDevice::FileModificationTime));
    };
    plant(u"alpha.cnt.qWeRtY"_qs, 3600);  // ours, an hour old: removed
    plant(u"alpha.cnt.AsDfGh"_qs, 5);     // ours, written just now (a save running): kept
    plant(u"alpha.cnt.backup"_qs, 3600);  // an author's file: one case only, kept
    plant(u"alpha.cnt.Backup1"_qs, 3600); // seven characters, kept
    plant(u"gone.cnt.ZxCvBn"_qs, 3600);   // no such file beside it, kept
    // Saving a different file in the same folder is what starts the sweep of leftovers.
    ASSERT_TRUE(AtomicWriter::WriteFile(folder + u"/beta.cnt"_qs, "other course"));
    // Of the five planted files, only the hour-old mixed-case one beside an existing alpha.cnt is
    // gone.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{u"alpha.cnt"_qs, u"alpha.cnt.AsDfGh"_qs, u"alpha.cnt.Backup1"_qs, u"alpha.cnt.backup"_qs,
                           u"beta.cnt"_qs, u"gone.cnt.ZxCvBn"_qs}));
}

// Restores the unconfined state whatever the test did.
struct WriteRootsGuard {
    // Clearing the write roots in the destructor keeps later tests unconfined even when an
    // assertion ends this one early.
    ~WriteRootsGuard() { PathResolver::SetWriteRoots({}); }
};

TEST_F(PathResolverTest, WritersStayInsideTheWriteRoots)
{
    const QString inst = root + u"/inst"_qs;
    QTemporaryDir other;
    kvtest::WriteBytes(inst + u"/lessons/a.cnt"_qs, "course");
    kvtest::WriteBytes(other.path() + u"/keep.txt"_qs, "old");
    ASSERT_TRUE(QFile::link(other.path(), inst + u"/escape"_qs));  // a link out of the installation
    WriteRootsGuard guard;
    // Once write roots are set, every writer checks its target against them.
    PathResolver::SetWriteRoots({inst + u"/"_qs});

    // The refused targets are a new file and an existing file outside, a path through a link that
    // leaves the installation, and ".." steps that climb above it.
    const QString refused[] = {other.path() + u"/new.txt"_qs, other.path() + u"/keep.txt"_qs,
                               inst + u"/escape/new.txt"_qs, inst + u"/lessons/../../x.txt"_qs};
    for (const QString &p : refused) {
        SCOPED_TRACE(p.toStdString());
        QString error;
        EXPECT_FALSE(PathResolver::MayWrite(p, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(AtomicWriter::WriteFile(p, "x", &error));
        EXPECT_FALSE(error.isEmpty());
        // With the open arguments used here, the text and record files answer -2 on these paths
        // and the stream file answers -1.
        TTextFile t;
        EXPECT_EQ(t.Open(p, 2), -2);
        TRecFile r;
        EXPECT_EQ(r.Open(p, 5), -2);
        TStreamFile s;
        EXPECT_EQ(s.Open(p, 2), -1);
    }
    // Nothing outside the roots was changed or created.
    EXPECT_EQ(kvtest::ReadBytes(other.path() + u"/keep.txt"_qs), QByteArray("old"));
    EXPECT_FALSE(QFile::exists(other.path() + u"/new.txt"_qs));
    EXPECT_FALSE(QFile::exists(root + u"/x.txt"_qs));

    // Reading is not confined; writing inside is allowed.
    TRecFile reader;
    // The first two arguments are the same for both opens; only the last one differs, and the open
    // with 0 is refused.
    EXPECT_EQ(reader.Open(other.path() + u"/keep.txt"_qs, 1, -2), 1);
    TRecFile outsideWriter;
    EXPECT_EQ(outsideWriter.Open(other.path() + u"/keep.txt"_qs, 1, 0), -2);
    EXPECT_TRUE(AtomicWriter::WriteFile(inst + u"/lessons/b.cnt"_qs, "x"));

    // A file the user picked in a save dialog may be written where it is.
    kvtest::ExpectDialogs dialogs;
    dialogs.ExpectSaveFile(other.path() + u"/new.txt"_qs);
    // Picking that path in the dialog makes it writable, while keep.txt in the same folder stays
    // refused.
    ASSERT_EQ(ChooseSaveFile(u"Save"_qs, inst, u"*.txt"_qs), other.path() + u"/new.txt"_qs);
    EXPECT_TRUE(AtomicWriter::WriteFile(other.path() + u"/new.txt"_qs, "chosen"));
    EXPECT_FALSE(PathResolver::MayWrite(other.path() + u"/keep.txt"_qs));
}

// The second opener succeeds only if the first holder's share allows its access and its own share
// allows the first holder's access. After both release, the second request on its own always
// succeeds.
TEST(ShareLock, WindowsSharingRules)
{
    QTemporaryDir dir;
    const QString p = dir.path() + u"/store.wks"_qs;
    struct Case {
        Access a1;
        Share s1;
        Access a2;
        Share s2;
        bool second;
    } cases[] = {
        {Access::ReadWrite, Share::Read, Access::Read, Share::ReadWrite, true},
        {Access::ReadWrite, Share::Read, Access::Read, Share::Read, false},  // we deny the holder's write
        {Access::ReadWrite, Share::Read, Access::ReadWrite, Share::Read, false},
        {Access::Read, Share::ReadWrite, Access::ReadWrite, Share::ReadWrite, true},
        {Access::ReadWrite, Share::None, Access::Read, Share::ReadWrite, false},
        {Access::Read, Share::Read, Access::Read, Share::Read, true},
    };
    for (const Case &c : cases) {
        ShareLock first, second;
        ASSERT_TRUE(first.Acquire(p, c.a1, c.s1));
        // The four enum values are streamed so a failing case names itself.
        EXPECT_EQ(second.Acquire(p, c.a2, c.s2), c.second) << int(c.a1) << int(c.s1) << int(c.a2) << int(c.s2);
        first.Release();
        second.Release();
        // Succeeding again after both releases shows that Release really frees the lock.
        EXPECT_TRUE(second.Acquire(p, c.a2, c.s2));
    }
}

TEST(ShareLock, LockFilesLiveInTheLockFolderNeverBesideTheData)
{
    QTemporaryDir dir;
    const QString inst = dir.path() + u"/inst"_qs;
    const QString runtime = dir.path() + u"/run"_qs;
    ASSERT_TRUE(QDir().mkpath(runtime));
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    // The runtime folder is pointed into the temporary folder, and the old value is put back at
    // the end of the test.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    ASSERT_TRUE(ShareLock::PrepareInstallation(inst));
    const QString inside = inst + u"/lessons/a.cnt"_qs, outside = dir.path() + u"/b.txt"_qs;
    kvtest::WriteBytes(inside, "x");
    kvtest::WriteBytes(outside, "x");
    // The link gives a second way to reach the same data file.
    ASSERT_TRUE(QFile::link(inst, dir.path() + u"/link"_qs));

    ShareLock a, b;
    EXPECT_TRUE(a.Acquire(inside, Access::Read, Share::ReadWrite));
    EXPECT_TRUE(b.Acquire(outside, Access::Read, Share::ReadWrite));
    EXPECT_TRUE(a.Held());
    EXPECT_TRUE(b.Held());
    const QString lockIn = ShareLock::LockPathFor(inside);
    // Files inside a prepared installation keep their locks in its .kvlocks folder, and files
    // elsewhere keep theirs under the runtime folder.
    EXPECT_TRUE(lockIn.startsWith(inst + u"/.kvlocks/"_qs)) << lockIn.toStdString();
    EXPECT_TRUE(ShareLock::LockPathFor(outside).startsWith(runtime + u"/kestrova-locks/"_qs));
    EXPECT_TRUE(QFile::exists(lockIn));
    // Every way to the same file meets the same lock.
    for (const QString &other : {inst + u"/lessons/../lessons/a.cnt"_qs, dir.path() + u"/link/lessons/a.cnt"_qs}) {
        // The lock path comes from the resolved file, so ".." steps and the link both give lockIn.
        EXPECT_EQ(ShareLock::LockPathFor(other), lockIn);
        ShareLock c;
        // a holds a read lock sharing ReadWrite, so an exclusive request fails, which shows this
        // path met the same lock.
        EXPECT_FALSE(c.Acquire(other, Access::ReadWrite, Share::None));
    }
    // The lessons folder holds nothing but the data file.
    EXPECT_EQ(QDir(inst + u"/lessons"_qs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"a.cnt"_qs});
    // The last holder takes its lock file away; the next opener makes a new one.
    a.Release();
    // a was the only holder of this lock, so its file goes away. b's lock belongs to a different
    // file.
    EXPECT_FALSE(QFile::exists(lockIn));
    EXPECT_TRUE(a.Acquire(inside, Access::ReadWrite, Share::None));
    EXPECT_TRUE(QFile::exists(lockIn));
    if (savedRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
}

// The child takes the lock with ReadWrite access shared for Read, reports '1' or '0' over one
// pipe, then blocks reading the other. So it holds the lock for the whole time the parent is
// testing.
TEST(ShareLock, AnotherProcessIsRefusedUntilTheHolderExits)
{
    QTemporaryDir dir;
    const QString p = dir.path() + u"/profile"_qs;
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ShareLock held;
        const char ok = held.Acquire(p, Access::ReadWrite, Share::Read) ? '1' : '0';
        (void)!write(toParent[1], &ok, 1);
        char c;
        (void)!read(toChild[0], &c, 1);
        // _exit leaves the child without running the test framework's teardown.
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(toParent[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    ShareLock mine;
    // The holder's Read share refuses a writer but admits a reader that shares ReadWrite.
    EXPECT_FALSE(mine.Acquire(p, Access::ReadWrite, Share::Read));
    EXPECT_TRUE(mine.Acquire(p, Access::Read, Share::ReadWrite));
    mine.Release();
    (void)!write(toChild[1], "x", 1);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(mine.Acquire(p, Access::ReadWrite, Share::Read));
}

// FakeClock moves virtual time forward and fires each due timer in time order. A running timer
// fires once per period, and a timer stopped inside another's callback fires no more.
TEST(FakeClock, FiresTimersInDueOrder)
{
    FakeClock clock;
    std::vector<QString> fired;
    auto fast = clock.CreateTimer();
    auto slow = clock.CreateTimer();
    fast->OnTimeout = [&] { fired.push_back(u"fast@"_qs + QString::number(clock.TickMs())); };
    slow->OnTimeout = [&] {
        fired.push_back(u"slow@"_qs + QString::number(clock.TickMs()));
        fast->Stop();
    };
    fast->Start(100);
    slow->Start(250);
    // Advance(1000) passes due times 100, 200, 250, 500, 750 and 1000. Fast would have fired at
    // 300, but slow stopped it at 250.
    clock.Advance(1000);
    EXPECT_EQ(fired, (std::vector<QString>{u"fast@100"_qs, u"fast@200"_qs, u"slow@250"_qs, u"slow@500"_qs,
                                           u"slow@750"_qs, u"slow@1000"_qs}));
    EXPECT_EQ(clock.TickMs(), 1000);
    // fast is stopped and slow is destroyed, so the clock counts no active timer.
    slow.reset();
    EXPECT_EQ(clock.ActiveTimers(), 0);
}

// Lock files come and go with their last holder; exclusive holders in several processes must
// still never overlap (each makes a marker file that must not exist yet).
TEST(ShareLock, ExclusiveHoldersNeverOverlapWhileLockFilesComeAndGo)
{
    // Four processes each take the lock 200 times, as a shared reader one time in three and
    // exclusively otherwise. While exclusive, each creates the marker with O_EXCL, which fails if
    // another exclusive holder still has it.
    QTemporaryDir dir;
    const QString p = dir.path() + u"/data"_qs;
    kvtest::WriteBytes(p, "x");
    const QByteArray marker = QFile::encodeName(dir.path() + u"/marker"_qs);
    std::vector<pid_t> kids;
    for (int k = 0; k < 4; ++k) {
        const pid_t pid = fork();
        if (pid == 0) {
            int bad = 0;
            for (int i = 0; i < 200; ++i) {
                ShareLock l;
                // The request is retried every 50 microseconds until it is granted.
                while (!l.Acquire(p, i % 3 ? Access::ReadWrite : Access::Read, i % 3 ? Share::None : Share::Read))
                    usleep(50);
                if (i % 3) {
                    const int fd = ::open(marker.constData(), O_CREAT | O_EXCL | O_WRONLY, 0600);
                    if (fd < 0)
                        ++bad;
                    else
                        ::close(fd);
                    // Holding the lock briefly gives any overlap time to show.
                    usleep(20);
                    ::unlink(marker.constData());
                }
                l.Release();
            }
            // The exit code reports overlaps, and the parent expects 0 from every child.
            _exit(bad ? 1 : 0);
        }
        kids.push_back(pid);
    }
    for (pid_t pid : kids) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}
