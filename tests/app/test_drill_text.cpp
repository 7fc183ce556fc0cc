// Drill text files and course backups on their own: what the editing area's lines become in
// the file, which bytes survive a read and a write, and what a backup keeps.
#include "CourseSaver.h"
#include "DrillTextFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv::app;
using kvtest::ReadBytes;
using kvtest::WriteBytes;

namespace {

QString L1(const char *s)
{
    return QString::fromUtf8(s);
}

TEST(DrillTextTest, NormalisesLinesForTheDrillType)
{
    const QString marker = kSourceMarker;
    struct Case {
        const char *what;
        QStringList shown;
        bool key2, wraps;
        QStringList file;
    } cases[] = {
        {"wrapped text: single blanks, one trailing blank",
         {L1("one  two"), L1("three four")}, false, true, {L1("one two "), L1("three four ")}},
        {"hyphen at the end joins directly", {L1("well-"), L1("known")}, false, true, {L1("well-"), L1("known ")}},
        {"next line begins with a hyphen", {L1("a b"), L1("  -c")}, false, true, {L1("a b"), L1("-c ")}},
        {"KEY2: $loop$ ends without blank", {L1("asdf  $loop$"), L1("jkl")}, true, true, {L1("asdf $loop$"), L1("jkl ")}},
        {"KEY2: a hyphen keeps its blank", {L1("a-"), L1("b")}, true, true, {L1("a- "), L1("b ")}},
        {"word drill: no trailing blanks", {L1(" alpha  beta "), L1("gamma")}, false, false, {L1("alpha beta"), L1("gamma")}},
        {"tabs are ordinary characters", {L1("a\tb  c")}, false, false, {L1("a\tb c")}},
        {"blank-only lines at the end go", {L1("a"), L1(""), L1("   ")}, false, true, {L1("a ")}},
        {"an empty line inside stays", {L1("a"), L1(" "), L1("b")}, false, true, {L1("a "), L1(""), L1("b ")}},
        {"all blank is an empty file", {L1("   "), L1("")}, false, true, {L1("(empty file)")}},
        {"nothing is an empty file", {}, false, false, {L1("(empty file)")}},
        {"display prefix becomes the marker", {L1("(C) Text  by me")}, false, true, {marker + L1("Text by me ")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NormaliseDrillLines(c.shown, c.key2, c.wraps), c.file) << c.what;
}

class DrillFileTest : public ::testing::Test {
protected:
    QString Path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

TEST_F(DrillFileTest, SourceNoticeIsStoredWithItsMarkerBytes)
{
    const QString path = Path("notice.txt");
    DrillTextFile none;
    ASSERT_TRUE(WriteDrillText(path, NormaliseDrillLines({L1("(C) Kestrova"), L1("text")}, false, true), none));
    EXPECT_EQ(ReadBytes(path), QByteArray("\x22\xA4\x7C\x77\x22Kestrova \r\ntext \r\n"));

    DrillTextFile read;
    ASSERT_TRUE(ReadDrillText(path, &read));
    EXPECT_EQ(ShowDrillLines(read.lines), (QStringList{L1("(C) Kestrova "), L1("text ")}));
}

TEST_F(DrillFileTest, DollarLinesAndCharactersOutsideTheCodePageSurvive)
{
    // A code-page file ("ä" is E4) whose first line begins with "$".
    const QString path = Path("shop.txt");
    WriteBytes(path, QByteArray("$25 & save 10%!\r\nK\xE4se\r\n"));
    DrillTextFile read;
    ASSERT_TRUE(ReadDrillText(path, &read));
    EXPECT_EQ(read.head, QStringList{L1("$25 & save 10%!")});
    EXPECT_EQ(read.lines, QStringList{L1("Käse")});

    // Unchanged characters: the same bytes come back.
    ASSERT_TRUE(WriteDrillText(path, read.lines, read));
    EXPECT_EQ(ReadBytes(path), QByteArray("$25 & save 10%!\r\nK\xE4se\r\n"));

    // "zażółć" does not fit the code page: the file turns UTF-8 rather than losing it.
    ASSERT_TRUE(WriteDrillText(path, {L1("Käse zażółć")}, read));
    DrillTextFile again;
    ASSERT_TRUE(ReadDrillText(path, &again));
    EXPECT_EQ(again.head, QStringList{L1("$25 & save 10%!")});
    EXPECT_EQ(again.lines, QStringList{L1("Käse zażółć")});
}

TEST_F(DrillFileTest, Utf8PageWithoutMarkIsReadAndWrittenAsUtf8)
{
    const QString path = Path("page.htm");
    WriteBytes(path, QByteArray("<p>\xC5\xBC\xC3\xB3\xC5\x82w</p>\r\n"));
    DrillTextFile read;
    ASSERT_TRUE(ReadDrillText(path, &read));
    EXPECT_EQ(read.lines, QStringList{L1("<p>żółw</p>")});
    ASSERT_TRUE(WriteDrillText(path, {L1("<p>żółw ä</p>")}, read));
    DrillTextFile again;
    ASSERT_TRUE(ReadDrillText(path, &again));
    EXPECT_EQ(again.lines, QStringList{L1("<p>żółw ä</p>")});
}

TEST_F(DrillFileTest, MissingAndUnreadableFilesDiffer)
{
    DrillTextFile read;
    EXPECT_TRUE(ReadDrillText(Path("none.txt"), &read));
    EXPECT_FALSE(read.exists);
    // A folder under the name cannot be read (as root too).
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("folder.txt/x")));
    QString error;
    EXPECT_FALSE(ReadDrillText(Path("folder.txt"), &read, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(DrillFileTest, BackupKeepsTheFirstCopyAndNeverAHalfOne)
{
    const QString course = Path("c.cnt");
    WriteBytes(course, "first");
    ASSERT_TRUE(MakeBackup(course));
    WriteBytes(course, "second");
    ASSERT_TRUE(MakeBackup(course));
    EXPECT_EQ(ReadBytes(course + QStringLiteral(".bak")), QByteArray("first"));
    // No temporary copies are left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // A ".bak" that is no file is no backup: the save must not go on.
    const QString other = Path("d.cnt");
    WriteBytes(other, "data");
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("d.cnt.bak/x")));
    QString error;
    EXPECT_FALSE(MakeBackup(other, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadBytes(other), QByteArray("data"));
}

} // namespace
