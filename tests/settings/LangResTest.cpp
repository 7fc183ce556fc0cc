/*
 * Checks TLocalize, the numbered text table. The tests cover how language files are parsed, when a
 * file is refused, and the load modes Replace, Complete and Overlay. Each test writes or copies
 * language files into a temporary folder, builds a TLocalize on that folder, and reads texts back
 * through T, with max_items as the table size. Later tests drive LoadAuto, which reads
 * KVLangs.ini, picks the active language, fills gaps from English and applies a local override.
 * The last test checks that a live table is what the program-wide kv::T reads.
 */
#include "LangRes.h"
#include "Services.h"
#include "SettingsTestUtil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;
using kvtest::WriteBytes;

namespace {

// Text that T returns for a number outside 0..max_items-1, as 17, -1 and 41 show below. A slot
// inside the table that got no text, such as 5, gives an empty string instead.
const QString kMissing = QStringLiteral("(Localization error - string missing)");

class TextTableTest : public ::testing::Test {
protected:
    // Writes raw bytes, so each test controls line endings and encoding exactly, into the folder
    // every TLocalize here is built on.
    void Write(const QString &name, const QByteArray &bytes) { WriteBytes(dir.filePath(name), bytes); }
    QTemporaryDir dir;
};

TEST_F(TextTableTest, LinesEscapesAndComments)
{
    // Lines starting with // or / are comments, and lines without a number before = are skipped.
    // Text after the first = is kept whole, so 14 gets x=y, with \n turned into a newline and \+
    // into a blank. The highest number is 16, giving 17 slots, and the blank lines at the end are
    // not treated as invalid rows.
    Write(QStringLiteral("language.TST"), "// header = not a text\r\n"
                                          "0=LANGUAGE\r\n"
                                          "/5=slash comment\r\n"
                                          "12=Hello\\nWorld\r\n"
                                          "13=A\\+B\r\n"
                                          "14=x=y\r\n"
                                          "15=Lesson \r\n"
                                          "16=\tTab\t\n"
                                          "word=ignored\r\n"
                                          "\r\n"
                                          "// trailing comment\r\n"
                                          "\r\n\r\n");
    kvtest::ExpectDialogs dialogs;
    TLocalize t(dir.path());
    EXPECT_EQ(t.Load(QStringLiteral("language.TST"), TLocalize::Replace), 0);
    EXPECT_EQ(t.max_items, 17);
    EXPECT_EQ(t.T(12), QStringLiteral("Hello\nWorld"));
    EXPECT_EQ(t.T(13), u"A B");
    EXPECT_EQ(t.T(14), u"x=y");
    // Trailing blanks belong to the text ("Lesson " + number).
    EXPECT_EQ(t.T(15), u"Lesson ");
    // Tabs at both ends survive too, and a line ending in a bare LF reads the same as one ending
    // in CR LF.
    EXPECT_EQ(t.T(16), u"\tTab\t");
    EXPECT_EQ(t.T(5), QString());
    EXPECT_EQ(t.T(17), kMissing);
    EXPECT_EQ(t.T(-1), kMissing);
    // Each valid number adds a newline followed by its text and -1 adds nothing, so 12, -1, 13
    // gives newline, Hello\nWorld, newline, A B.
    EXPECT_EQ(t.TWithCRLF(12, -1, 13), QStringLiteral("\nHello\nWorld\nA B"));
}

TEST_F(TextTableTest, TableIsSizedByTheHighestNumber)
{
    // Numbers need not be in order, and the size follows the highest one: 40 gives 41 slots. Text
    // 0 still matches the file name despite its trailing blank.
    Write(QStringLiteral("language.TST"), "0=LANGUAGE \r\n40=forty\r\n3=three\r\n");
    TLocalize t(dir.path());
    EXPECT_EQ(t.Load(QStringLiteral("language.TST"), TLocalize::Replace), 0);
    EXPECT_EQ(t.max_items, 41);
    EXPECT_EQ(t.T(40), u"forty");
    EXPECT_EQ(t.T(41), kMissing);
}

TEST_F(TextTableTest, RefusedFilesLeaveTheTableAsItWas)
{
    struct Case {
        const char *content;
        const char *message;
    };
    // A repeated number, a file with no numbered line, and a file whose only numbered line is 0
    // are each refused with a message naming the file.
    const Case cases[] = {
        {"0=LANGUAGE\r\n3=a\r\n3=b\r\n", "Duplicate string resource with id #3 in language.BAD"},
        {"// nothing numbered\r\nx=y\r\n", "The last rows of the string resource file not valid in language.BAD"},
        {"0=LANGUAGE\r\n", "The last rows of the string resource file not valid in language.BAD"},
    };
    Write(QStringLiteral("language.TST"), "0=LANGUAGE\r\n1=kept\r\n");
    TLocalize t(dir.path());
    ASSERT_EQ(t.Load(QStringLiteral("language.TST"), TLocalize::Replace), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        Write(QStringLiteral("language.BAD"), c.content);
        kvtest::ExpectDialogs dialogs;
        dialogs.ExpectMessage(QString::fromLatin1(c.message));
        // A refused load returns -1 and leaves the texts and size from language.TST as they were.
        EXPECT_EQ(t.Load(QStringLiteral("language.BAD"), TLocalize::Replace), -1);
        EXPECT_EQ(t.T(1), u"kept");
        EXPECT_EQ(t.max_items, 2);
    }
}

TEST_F(TextTableTest, TextZeroMustNameTheFile)
{
    // Text 0 must match the file's base name, so OTHER makes Load return -1. Unlike the refused
    // files above, the table already holds this file's texts, so T(1) is x.
    Write(QStringLiteral("language.ENG"), "0=OTHER\r\n1=x\r\n");
    TLocalize t(dir.path());
    EXPECT_EQ(t.Load(QStringLiteral("language.ENG"), TLocalize::Replace), -1);
    EXPECT_EQ(t.T(1), u"x");
}

TEST_F(TextTableTest, CompletingTakesOnlyTheGaps)
{
    const QString lang = kvtest::CopyFixture(dir, QStringLiteral("settings/lang"));
    TLocalize t(lang);
    ASSERT_EQ(t.Load(QStringLiteral("language.FIN"), TLocalize::Replace), 0);
    EXPECT_EQ(t.max_items, 31);  // 30 is the highest, though 7 is the last line
    // Complete keeps every text already present and fills only empty slots, growing the table to
    // the new file's size. old_maxitems records 31 and max_items becomes 41, so 5 and 30 stay
    // Finnish while 12 and 40 come from English.
    EXPECT_EQ(t.Load(QStringLiteral("language.eng"), TLocalize::Complete), 0);  // found whatever its case
    EXPECT_EQ(t.old_maxitems, 31);
    EXPECT_EQ(t.max_items, 41);
    EXPECT_EQ(t.T(5), u"viisi");
    EXPECT_EQ(t.T(30), QStringLiteral("kolmekymment\u00e4"));
    EXPECT_EQ(t.T(12), QStringLiteral("Hello\nWorld"));
    EXPECT_EQ(t.T(40), u"forty");

    // A shorter file never shrinks the table.
    WriteBytes(lang + QStringLiteral("/language.SHORT"), "0=LANGUAGE\r\n2=two\r\n");
    // The highest number here is 2, so the size stays 41 while slot 2 is filled.
    EXPECT_EQ(t.Load(QStringLiteral("language.SHORT"), TLocalize::Complete), 0);
    EXPECT_EQ(t.max_items, 41);
    EXPECT_EQ(t.T(2), u"two");
    EXPECT_EQ(t.T(40), u"forty");
}

TEST_F(TextTableTest, OverlaySkipsNumbersBeyondTheTable)
{
    const QString lang = kvtest::CopyFixture(dir, QStringLiteral("settings/lang"));
    kvtest::ExpectDialogs dialogs;
    TLocalize t(lang);
    ASSERT_EQ(t.Load(QStringLiteral("language.ENG"), TLocalize::Replace), 0);
    // Overlay replaces texts at numbers inside the table, so 1 takes the local name, but the size
    // stays 41 and 500 remains missing.
    t.Load(QStringLiteral("language.icr"), TLocalize::Overlay);
    EXPECT_EQ(t.T(1), u"Kestrova Local");
    EXPECT_EQ(t.max_items, 41);
    EXPECT_EQ(t.T(500), kMissing);
}

TEST_F(TextTableTest, MissingFilesAreReportedExceptOverrides)
{
    kvtest::ExpectDialogs dialogs;
    dialogs.ExpectMessage(QStringLiteral("language.zzz not found"));
    TLocalize t(dir.path());
    EXPECT_EQ(t.Load(QStringLiteral("language.zzz"), TLocalize::Replace), -1);
    // An Overlay file that is absent returns -1 without a box, so only the Replace failure is
    // shown.
    EXPECT_EQ(t.Load(QStringLiteral("course.ICR"), TLocalize::Overlay), -1);
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}

TEST_F(TextTableTest, AutomaticLoadUsesTheLanguageList)
{
    const QString lang = kvtest::CopyFixture(dir, QStringLiteral("settings/lang"));
    kvtest::ExpectDialogs dialogs;
    TLocalize t(lang);
    // In the copied folder, KVLangs.ini makes Finnish active. Languages holds name=code pairs, and
    // languageKeys holds just their names.
    ASSERT_EQ(t.LoadAuto(QStringLiteral("language"), TLocalize::Replace), 0);
    EXPECT_EQ(t.ActiveLanguage(), u"FIN");
    EXPECT_EQ(t.Languages, (QStringList{QStringLiteral("English=ENG"), QStringLiteral("Suomi=FIN")}));
    EXPECT_EQ(t.languageKeys, (QStringList{QStringLiteral("English"), QStringLiteral("Suomi")}));
    EXPECT_EQ(t.T(5), u"viisi");                  // Finnish
    EXPECT_EQ(t.T(40), u"forty");                 // filled from English
    EXPECT_EQ(t.T(1), u"Kestrova Local");         // local override
    EXPECT_EQ(t.LanguageName(QStringLiteral("fin")), u"Suomi");
    // LanguageCodeStr gives the position of a code in Languages, matched regardless of case, and 0
    // for a code not listed. Without an argument it uses the active language, FIN at position 1.
    EXPECT_EQ(t.LanguageCodeStr(), 1);
    EXPECT_EQ(t.LanguageCodeStr(QStringLiteral("eng")), 0);
    EXPECT_EQ(t.LanguageCodeStr(QStringLiteral("xx")), 0);
    // LanguageCode maps a position back to its code, and gives an empty string outside 0..1.
    EXPECT_EQ(t.LanguageCode(1), u"FIN");
    EXPECT_EQ(t.LanguageCode(-1), QString());
    EXPECT_EQ(t.LanguageCode(2), QString());

    // Picking the active language in any case, or an empty code, changes nothing and returns
    // false. A new code reloads the table, after which the override still sits on text 1.
    EXPECT_FALSE(t.CheckLanguageChanged(QStringLiteral("fin")));
    EXPECT_FALSE(t.CheckLanguageChanged(QString()));
    EXPECT_TRUE(t.CheckLanguageChanged(QStringLiteral("ENG")));
    EXPECT_EQ(t.T(5), u"five");
    EXPECT_EQ(t.T(1), u"Kestrova Local");
}

TEST_F(TextTableTest, WithoutLanguageListEnglishIsTheOnlyLanguage)
{
    const QString lang = kvtest::CopyFixture(dir, QStringLiteral("settings/lang"));
    ASSERT_TRUE(QFile::remove(lang + QStringLiteral("/KVLangs.ini")));
    kvtest::ExpectDialogs dialogs;
    TLocalize t(lang);
    EXPECT_EQ(t.LoadAuto(QStringLiteral("language"), TLocalize::Replace), 0);
    EXPECT_EQ(t.Languages, QStringList{QStringLiteral("English=ENG")});
    EXPECT_EQ(t.ActiveLanguage(), u"ENG");
    EXPECT_EQ(t.T(5), u"five");
}

TEST_F(TextTableTest, EmptyLanguageListFallsBackToEnglish)
{
    const QString lang = kvtest::CopyFixture(dir, QStringLiteral("settings/lang"));
    // The only listed language has no file, so after the not-found box Languages is empty and
    // LoadAuto still succeeds with English.
    WriteBytes(lang + QStringLiteral("/KVLangs.ini"), "[Languages]\r\nlanguage=SWE\r\n");
    kvtest::ExpectDialogs dialogs;
    dialogs.ExpectMessage(QStringLiteral("language.SWE not found"));
    TLocalize t(lang);
    EXPECT_EQ(t.LoadAuto(QStringLiteral("language"), TLocalize::Replace), 0);
    EXPECT_TRUE(t.Languages.isEmpty());
    EXPECT_EQ(t.ActiveLanguage(), u"ENG");
    EXPECT_EQ(t.T(5), u"five");
}

TEST_F(TextTableTest, TableIsTheProgramsTextSourceWhileItLives)
{
    {
        // xS gives built-in texts without any file being loaded.
        TLocalize t;
        EXPECT_EQ(t.xS(1), u"Kestrova");
        EXPECT_EQ(t.xS(2), u"Kestrova 12");
        // While this table exists, kv::T reads from it, so a text set here is what the rest of the
        // program sees.
        t.SetString(3, QStringLiteral("three"));
        EXPECT_EQ(kv::T(3), u"three");
        EXPECT_EQ(kv::T(4), kMissing);
        EXPECT_EQ(t.xS(3), u"three");
    }
    // Once the table is gone, kv::T answers an empty string rather than the missing text.
    EXPECT_EQ(kv::T(3), QString());
}

}  // namespace
