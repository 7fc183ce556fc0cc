/*
 * Exercises the settings store of name=value lines through TDynamicSettings and the TDynamicFile
 * it holds. Each test writes raw bytes into a temporary folder, opens them in a numbered mode with
 * SetFileSettings or Open, reads and writes values through the typed getters and setters, and
 * compares the file's bytes after Close or SaveSettings. The mode decides sharing and whether
 * changes reach disk: modes -4, -3, -2 and 0 leave an existing file's bytes and time untouched,
 * and only modes from -1 up create a missing file. GermanNumbers swaps the process locales for one
 * test, and ScriptRandom feeds fixed numbers to the signature maker through SetRandom.
 */
#include "Clock.h"
#include "DynamicSettings.h"
#include "SettingsTestUtil.h"

#include <QBuffer>
#include <QDateTime>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <deque>
#include <sys/wait.h>
#include <unistd.h>

using namespace kv;
using kvtest::ReadBytes;
using kvtest::WriteBytes;

namespace {

// Each test gets its own temporary folder, so stores and lock files never meet across tests; Path
// names a file in it, "store.dyn" unless told otherwise.
class StoreTest : public ::testing::Test {
protected:
    QString Path(const QString &name = QStringLiteral("store.dyn")) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

// The file mixes CRLF, LF and lone CR endings and holds a line without "="; all are read, the odd
// line is written back untouched, and every line comes out with CRLF.
TEST_F(StoreTest, LinesKeepTheirOrderAndAnEmptyValueRemovesTheName)
{
    WriteBytes(Path(), "first=1\r\ncolor=red\r\nA=dup1\nnote without equals\ra=dup2\r\nlast=2\r\n");
    TDynamicSettings s;
    // Mode 2 opens the file for writing; SetFileSettings answers 1 when the store is open.
    ASSERT_EQ(s.SetFileSettings(Path(), 2), 1);
    EXPECT_EQ(s.GetSettingSS(QStringLiteral("COLOR")), u"red");
    EXPECT_EQ(s.GetSettingSS(QStringLiteral("a")), u"dup1");  // the first line of a name wins

    // An empty value removes every line of the name in any case, here both "A=dup1" and "a=dup2".
    EXPECT_EQ(s.SetSetting(QStringLiteral("Color"), QString()), 1);
    EXPECT_EQ(s.SetSetting(QStringLiteral("a"), QString()), 1);
    // r starts at -9 so the test proves the getter wrote it; a removed name reports 0, as a
    // missing one does.
    int r = -9;
    EXPECT_EQ(s.GetSettingSS(QStringLiteral("color"), &r), QString());
    EXPECT_EQ(r, 0);
    EXPECT_EQ(s.GetSettingSS(QStringLiteral("A"), &r), QString());  // no older line shows through
    EXPECT_EQ(r, 0);
    // A changed value keeps its line's place, while a new name is appended at the end; a value may
    // hold "=", since only the first one splits name from value.
    EXPECT_EQ(s.SetSetting(QStringLiteral("first"), "x"), 1);
    EXPECT_EQ(s.SetSetting(QStringLiteral("new"), "p=q"), 1);
    EXPECT_EQ(s.GetSettingSS(QStringLiteral("NEW")), u"p=q");

    // Close answers 2 here after writing the pending changes.
    ASSERT_EQ(s.DynamicFile->Close(), 2);
    EXPECT_EQ(ReadBytes(Path()), QByteArray("first=x\r\nnote without equals\r\nlast=2\r\nnew=p=q\r\n"));
}

TEST_F(StoreTest, RemovingNamesTakesEveryLineOfThemInAnyCase)
{
    // The same name appears twice with different case ("Re0", "re0"), so removal must take both
    // lines.
    WriteBytes(Path(), "Re0=a\r\nkeep=1\r\nRE1=b\r\nre0=old\r\nRe2=c\r\n");
    TDynamicSettings s;
    ASSERT_EQ(s.SetFileSettings(Path(), 2), 1);
    EXPECT_EQ(s.GetSettingSS(QStringLiteral("re1")), u"b");  // look-ups index the names first
    // The look-up just before builds the name index, so this removal must also keep that index
    // right: "Re2" is still found and "Re0" is gone. The call answers 3 with three lines of two
    // names removed and one name absent.
    EXPECT_EQ(s.DynamicFile->RemoveValues({QStringLiteral("re0"), QStringLiteral("Re1"), QStringLiteral("none")}), 3);
    EXPECT_EQ(s.GetSettingSS(QStringLiteral("Re2")), u"c");
    EXPECT_EQ(s.GetSettingSS(QStringLiteral("Re0")), QString());
    // A re-added name goes to the end in the case it was given, "RE0", not in any earlier case.
    EXPECT_EQ(s.SetSetting(QStringLiteral("RE0"), "d"), 1);
    EXPECT_EQ(s.GetSettingSS(QStringLiteral("re0")), u"d");
    ASSERT_EQ(s.DynamicFile->Close(), 2);
    EXPECT_EQ(ReadBytes(Path()), QByteArray("keep=1\r\nRe2=c\r\nRE0=d\r\n"));
}

// The facade and the store's ReadValue read the same text differently: the facade takes "1", "yes"
// and "True" as true and "7" as false, while ReadValue takes any nonzero number as true and
// answers 255 for words.
TEST_F(StoreTest, BooleansReadByFacadeAndStoreRules)
{
    struct Case {
        const char *stored;
        bool facade;
        int storeResult;
        bool store;
    };
    const Case cases[] = {
        {"1", true, 1, true},      {"0", false, 1, false},    {"7", false, 1, true},
        {"yes", true, 255, false}, {"True", true, 255, false}, {"no", false, 255, false},
    };
    QByteArray content;
    for (size_t i = 0; i < std::size(cases); ++i)
        content += "b" + QByteArray::number(qulonglong(i)) + "=" + cases[i].stored + "\r\n";
    WriteBytes(Path(), content);
    TDynamicSettings s;
    ASSERT_EQ(s.SetFileSettings(Path(), 1), 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString key = QStringLiteral("b%1").arg(i);
        SCOPED_TRACE(cases[i].stored);
        EXPECT_EQ(s.GetSettingBo(key), cases[i].facade);
        // v starts as the opposite of the expected result, so each case proves ReadValue wrote it,
        // even for words where it answers 255 and still leaves false.
        bool v = !cases[i].store;
        EXPECT_EQ(s.DynamicFile->ReadValue(key, v), cases[i].storeResult);
        EXPECT_EQ(v, cases[i].store);
    }
    // A boolean is stored as "1", which both readers take as true.
    EXPECT_EQ(s.SetSetting(QStringLiteral("flag"), true), 1);
    EXPECT_EQ(s.GetSettingSS(QStringLiteral("flag")), u"1");
    bool v = false;
    EXPECT_EQ(s.DynamicFile->ReadValue(QStringLiteral("flag"), v), 1);
    EXPECT_TRUE(v);
    EXPECT_TRUE(s.GetSettingBo(QStringLiteral("flag")));
}

TEST_F(StoreTest, IntegersAndArrays)
{
    WriteBytes(Path(), "n=abc\r\nbig=9000000000\r\nthree=3,4,5\r\nseven=1,2,3,4,5,6,7\r\nbad=1,x\r\nbits=1,0,5\r\n");
    TDynamicSettings s;
    ASSERT_EQ(s.SetFileSettings(Path(), -3), 1);

    // n starts at 42 so the test can see that the failed read of "abc" leaves it alone.
    int n = 42;
    EXPECT_EQ(s.DynamicFile->ReadValue(QStringLiteral("n"), n), 255);
    EXPECT_EQ(n, 42);  // an unreadable number sets nothing
    int r = 0;
    // An unreadable value reports 255 through r, while a missing name reports 0.
    EXPECT_EQ(s.GetSettingIn(QStringLiteral("n"), &r), 0);
    EXPECT_EQ(r, 255);
    // 9000000000 is beyond the 32-bit range, so only the 64-bit getter reads it whole.
    EXPECT_EQ(s.GetSettingI64(QStringLiteral("big")), Q_INT64_C(9000000000));
    EXPECT_EQ(s.GetSettingIn(QStringLiteral("missing"), &r), 0);
    EXPECT_EQ(r, 0);

    int a[5] = {9, 9, 9, 9, 9};
    // ReadArray fills the span at most to its size and answers the count taken: "3,4,5" gives 3
    // and zeros the rest, and the seven items of "seven" are cut to the five places.
    EXPECT_EQ(s.DynamicFile->ReadArray(QStringLiteral("three"), std::span<int>(a)), 3);
    EXPECT_EQ(std::vector<int>(a, a + 5), (std::vector<int>{3, 4, 5, 0, 0}));
    EXPECT_EQ(s.DynamicFile->ReadArray(QStringLiteral("seven"), std::span<int>(a)), 5);
    EXPECT_EQ(std::vector<int>(a, a + 5), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(s.DynamicFile->ReadArray(QStringLiteral("bad"), std::span<int>(a)), -1);
    EXPECT_EQ(std::vector<int>(a, a + 5), (std::vector<int>{1, 2, 3, 4, 5}));  // left as it was
    // A missing name answers 0 and clears the whole span, unlike the bad item before, which
    // answers -1 and writes nothing.
    EXPECT_EQ(s.DynamicFile->ReadArray(QStringLiteral("missing"), std::span<int>(a)), 0);
    EXPECT_EQ(std::vector<int>(a, a + 5), (std::vector<int>(5, 0)));

    // GetSettingBoA answers the array's size and reports the items taken through taken; "1,0,5"
    // sets the first three and clears bits[3], which started true.
    bool bits[4] = {false, true, false, true};
    int taken = -1;
    EXPECT_EQ(s.GetSettingBoA(QStringLiteral("bits"), bits, &taken), 4);  // the array's size
    EXPECT_EQ(taken, 3);
    EXPECT_TRUE(bits[0] && !bits[1] && bits[2] && !bits[3]);

    // Ints are written comma-joined with no spaces, the extremes of the sign and of int's range
    // included.
    const int out[3] = {-1, 0, 2147483647};
    EXPECT_EQ(s.SetSettingInA(QStringLiteral("arr"), out), 1);
    EXPECT_EQ(s.GetSettingSS(QStringLiteral("arr")), u"-1,0,2147483647");
}

// Switches the process to German number formats for one test.
class GermanNumbers {
public:
    // Sets both the Qt default locale and the C library's LC_NUMERIC, trying three usual names of
    // the German locale and keeping the first the system accepts. If none exists, the C numeric
    // locale stays as it was. The old name is copied into a std::string first, because the pointer
    // setlocale returns may be overwritten by later calls.
    GermanNumbers()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_old = std::setlocale(LC_NUMERIC, nullptr);
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
            if (std::setlocale(LC_NUMERIC, name))
                break;
    }
    // Puts back both locales so tests run later are not affected by the comma decimal separator.
    ~GermanNumbers()
    {
        std::setlocale(LC_NUMERIC, m_old.c_str());
        QLocale::setDefault(QLocale::c());
    }

private:
    std::string m_old;
};

TEST_F(StoreTest, RealsRoundTripWhateverTheLocale)
{
    GermanNumbers german;
    // The values cover a fraction with no exact binary form, tiny and huge exponents, and
    // 16777216, which is 2 to the power of 24, so the round trip must keep every bit of the float.
    const float values[] = {0.1f, 1234.5f, -3.25e-7f, 46000.5f, 1e20f, 16777216.0f};
    {
        TDynamicSettings s;
        ASSERT_EQ(s.SetFileSettings(Path(), 2), 1);
        for (size_t i = 0; i < std::size(values); ++i)
            EXPECT_EQ(s.SetSetting(QStringLiteral("r%1").arg(i), values[i]), 1);
        EXPECT_EQ(s.SetSettingSiA(QStringLiteral("arr"), values), 1);
        // The inner block destroys the writing store before the file is read back and reopened.
        ASSERT_EQ(s.SaveSettings(), 1);
    }
    const QByteArray bytes = ReadBytes(Path());
    // Under the German locale the file still holds a dot and the shortest form, "0.1", not a
    // comma.
    EXPECT_TRUE(bytes.contains("r0=0.1\r\n")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("r1=1234.5\r\n")) << bytes.constData();

    TDynamicSettings s;
    ASSERT_EQ(s.SetFileSettings(Path(), -3), 1);
    float arr[std::size(values)] = {};
    int taken = 0;
    s.GetSettingSiA(QStringLiteral("arr"), arr, &taken);
    EXPECT_EQ(taken, int(std::size(values)));
    for (size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(s.GetSettingSi(QStringLiteral("r%1").arg(i)), values[i]);
        EXPECT_EQ(arr[i], values[i]);
    }

    struct Case {
        const char *text;
        float value;
    };
    // ParseReal takes an exponent, a plus sign and surrounding spaces, and gives 0 for a comma
    // decimal, for text, for "nan" and for "1e99", which is beyond float's range.
    const Case parsed[] = {{"2.5E3", 2500.0f}, {"+1.5", 1.5f}, {" 0.25 ", 0.25f}, {"1,5", 0.0f}, {"abc", 0.0f},
                           {"nan", 0.0f},      {"1e99", 0.0f}};
    for (const Case &c : parsed)
        EXPECT_EQ(TDynamicFile::ParseReal(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST_F(StoreTest, UnicodeTextIsStoredAsUtf8BytesInTheCodePage)
{
    const QString name = QStringLiteral("\u0141ukasz J\u00f6rg");
    {
        TDynamicSettings s;
        ASSERT_EQ(s.SetFileSettings(Path(), 2), 1);
        // SetSettingUnicode writes the value's UTF-8 bytes with no byte order mark, as the exact
        // file contents below show.
        EXPECT_EQ(s.SetSettingUnicode(QStringLiteral("UserName.Unicode"), name), 1);
    }
    EXPECT_EQ(ReadBytes(Path()), "UserName.Unicode=" + name.toUtf8() + "\r\n");

    // Beside it, hand-written code-page text: the file must not be taken for UTF-8 text.
    QFile f(Path());
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("Plain=J\xf6rg\r\n");
    f.close();
    TDynamicSettings s;
    ASSERT_EQ(s.SetFileSettings(Path(), -3), 1);
    EXPECT_EQ(s.GetSettingUnicode(QStringLiteral("username.unicode")), name);
    // The lone byte 0xF6 is not valid UTF-8, so both getters read it through the code page and
    // agree.
    EXPECT_EQ(s.GetSettingSS(QStringLiteral("Plain")), QStringLiteral("J\u00f6rg"));
    EXPECT_EQ(s.GetSettingUnicode(QStringLiteral("Plain")), QStringLiteral("J\u00f6rg"));
}

TEST_F(StoreTest, Utf8BytesAloneAreNotMistakenForUtf8Text)
{
    WriteBytes(Path(), "Name=J\xc3\xb6rg\r\n");  // valid UTF-8, written by the Unicode setter
    TDynamicSettings s;
    ASSERT_EQ(s.SetFileSettings(Path(), -3), 1);
    // Without a byte order mark the file is a code-page file, so GetSettingSS reads the two UTF-8
    // bytes as two characters while GetSettingUnicode joins them into one.
    EXPECT_EQ(s.GetSettingSS(QStringLiteral("Name")), QStringLiteral("J\u00c3\u00b6rg"));
    EXPECT_EQ(s.GetSettingUnicode(QStringLiteral("Name")), QStringLiteral("J\u00f6rg"));
}

TEST_F(StoreTest, EncodingOfTheFileIsKept)
{
    // The file opens with the UTF-8 byte order mark, which makes the whole file UTF-8 text for
    // both reading and writing.
    WriteBytes(Path(), "\xef\xbb\xbfName=J\xc3\xb6rg\r\n");
    {
        TDynamicSettings s;
        ASSERT_EQ(s.SetFileSettings(Path(), 2), 1);
        EXPECT_EQ(s.GetSettingSS(QStringLiteral("Name")), QStringLiteral("J\u00f6rg"));
        s.SetSetting(QStringLiteral("City"), QStringLiteral("K\u00f6ln"));
    }
    // The mark is kept and the new value is encoded as UTF-8 beside the old line.
    EXPECT_EQ(ReadBytes(Path()), QByteArray("\xef\xbb\xbfName=J\xc3\xb6rg\r\nCity=K\xc3\xb6ln\r\n"));

    // A code-page file that must hold a character the code page lacks turns UTF-8 with a mark.
    const QString other = Path(QStringLiteral("cp.dyn"));
    WriteBytes(other, "A=\xe9\r\n");
    {
        TDynamicSettings s;
        ASSERT_EQ(s.SetFileSettings(other, 2), 1);
        s.SetSetting(QStringLiteral("B"), QStringLiteral("\u0141"));
    }
    // The earlier code-page byte 0xE9 is rewritten as its UTF-8 pair, so the whole file changes
    // encoding, not just the new line.
    EXPECT_EQ(ReadBytes(other), QByteArray("\xef\xbb\xbf" "A=\xc3\xa9\r\nB=\xc5\x81\r\n"));
    TDynamicSettings s;
    ASSERT_EQ(s.SetFileSettings(other, -3), 1);
    EXPECT_EQ(s.GetSettingSS(QStringLiteral("B")), QStringLiteral("\u0141"));
}

TEST_F(StoreTest, StringListsUseCommaText)
{
    TDynamicSettings s;
    ASSERT_EQ(s.SetFileSettings(Path(), 2), 1);
    const QStringList list = {QStringLiteral("a b"), QStringLiteral("c,d"), QStringLiteral("say \"hi\""),
                              QStringLiteral("plain")};
    EXPECT_EQ(s.SetSetting(QStringLiteral("list"), list), 1);
    // Items holding a space, a comma or a quote are quoted with inner quotes doubled; "plain"
    // needs none and stays bare.
    EXPECT_EQ(s.GetSettingSS(QStringLiteral("list")), QStringLiteral("\"a b\",\"c,d\",\"say \"\"hi\"\"\",plain"));
    // back starts with an item so the test proves GetSettingSL replaces the list rather than
    // appending to it.
    QStringList back = {QStringLiteral("old")};
    EXPECT_EQ(s.GetSettingSL(QStringLiteral("LIST"), back), 1);
    EXPECT_EQ(back, list);
    // A missing name answers 0 and leaves the list empty.
    EXPECT_EQ(s.GetSettingSL(QStringLiteral("none"), back), 0);
    EXPECT_TRUE(back.isEmpty());
}

TEST_F(StoreTest, DamagedListsEndAtANul)
{
    // A NUL inside a value once stalled the list reader for good.
    static const char bytes[] = "list=a,b\0c\r\narr=1,2\0,9\r\n";
    // sizeof minus one drops only the literal's closing NUL; building from the pointer alone would
    // stop at the first embedded NUL and never write the damaged lines.
    WriteBytes(Path(), QByteArray(bytes, sizeof bytes - 1));
    TDynamicSettings s;
    ASSERT_EQ(s.SetFileSettings(Path(), -3), 1);
    QStringList list;
    EXPECT_EQ(s.GetSettingSL(QStringLiteral("list"), list), 1);
    EXPECT_EQ(list, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    int arr[3] = {7, 7, 7};
    int taken = -9;
    // The getter answers the array's size, 3, with two items taken before the NUL; the third place
    // is cleared, not left at 7.
    EXPECT_EQ(s.GetSettingInA(QStringLiteral("arr"), arr, &taken), 3);
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(arr[0], 1);
    EXPECT_EQ(arr[1], 2);
    EXPECT_EQ(arr[2], 0);
}

TEST_F(StoreTest, ValuesThatWouldBreakTheFileAreRefused)
{
    WriteBytes(Path(), "a=1\r\n");
    TDynamicSettings s;
    ASSERT_EQ(s.SetFileSettings(Path(), 2), 1);
    // A value with a line break, a name holding "=" and an empty name each answer 255, since each
    // would add or split lines of the file; nothing becomes dirty and "a" keeps 1.
    EXPECT_EQ(s.SetSetting(QStringLiteral("a"), "x\r\nb=2"), 255);
    EXPECT_EQ(s.SetSetting(QStringLiteral("k=v"), "x"), 255);
    EXPECT_EQ(s.SetSetting(QString(), "x"), 255);
    EXPECT_FALSE(s.DynamicFile->Dirty());
    EXPECT_EQ(s.GetSettingIn(QStringLiteral("a")), 1);
}

TEST_F(StoreTest, ReadOnlyModesNeverWriteTheFile)
{
    const QByteArray original = "keep=1\r\nother=2\r\n";
    for (int mode : {-4, -3, -2, 0}) {
        SCOPED_TRACE(mode);
        WriteBytes(Path(), original);
        // The file's time is set three days back, so a rewrite would show in the time even if it
        // wrote the same bytes.
        const QDateTime past = QDateTime::currentDateTime().addDays(-3);
        {
            QFile f(Path());
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(past, QFileDevice::FileModificationTime));
        }
        const QDateTime before = QFileInfo(Path()).lastModified();
        TDynamicSettings s;
        ASSERT_EQ(s.SetFileSettings(Path(), mode), 1);
        // The mode makes the store either read-only or read into memory only.
        EXPECT_TRUE(s.DynamicFile->readonly || s.DynamicFile->ReadToMemoryOnly());
        EXPECT_EQ(s.SetSetting(QStringLiteral("keep"), 5), 1);
        EXPECT_EQ(s.SetSetting(QStringLiteral("added"), "x"), 1);
        EXPECT_EQ(s.GetSettingIn(QStringLiteral("keep")), 5);  // changes live on in memory
        EXPECT_EQ(s.DestroySettings(), 1);
        EXPECT_EQ(s.SaveSettings(), 1);
        EXPECT_EQ(s.DynamicFile->Close(), 2);
        // Every save call answers success, yet the bytes and the time are those written before the
        // store opened.
        EXPECT_EQ(ReadBytes(Path()), original);
        EXPECT_EQ(QFileInfo(Path()).lastModified(), before);
    }
}

TEST_F(StoreTest, MissingFileIsCreatedOnlyByWritingModes)
{
    for (int mode : {-4, -3, -2, -1, 0, 1, 2}) {
        SCOPED_TRACE(mode);
        // Mode plus 10 gives each mode its own positive file name, so no case finds a file left by
        // another.
        const QString p = Path(QStringLiteral("m%1.dyn").arg(mode + 10));
        TDynamicFile f;
        const bool creates = mode >= -1;
        // A writing mode answers 1 with Status 1 and leaves the file behind; the others answer 255
        // with Status 2 and create nothing.
        EXPECT_EQ(f.Open(p, mode), creates ? 1 : 255);
        EXPECT_EQ(f.Status, creates ? 1 : 2);
        EXPECT_EQ(QFileInfo::exists(p), creates);
    }
}

TEST_F(StoreTest, FailedFlushKeepsTheChangesPending)
{
    WriteBytes(Path(), "a=1\r\n");
    TDynamicSettings s;
    ASSERT_EQ(s.SetFileSettings(Path(), 2), 1);
    s.SetSetting(QStringLiteral("a"), 2);
    // The file's place is taken by a folder: the rewrite cannot land.
    ASSERT_TRUE(QFile::remove(Path()));
    // A folder under the file's name makes the rewrite fail where a missing file would simply be
    // created.
    ASSERT_TRUE(QDir().mkdir(Path()));
    EXPECT_EQ(s.SaveSettings(), -1);
    EXPECT_TRUE(s.DynamicFile->Dirty());
    // Close fails too and the store stays open, so the pending changes are not lost.
    EXPECT_EQ(s.DynamicFile->Close(), -1);
    EXPECT_TRUE(s.DynamicFile->Opened());
    EXPECT_EQ(s.GetSettingIn(QStringLiteral("a")), 2);

    ASSERT_TRUE(QDir().rmdir(Path()));
    // Once the folder is gone the same pending change is written, and the store is clean again.
    EXPECT_EQ(s.SaveSettings(), 1);
    EXPECT_FALSE(s.DynamicFile->Dirty());
    EXPECT_EQ(ReadBytes(Path()), QByteArray("a=2\r\n"));
    EXPECT_EQ(s.DynamicFile->Close(), 2);
}

TEST_F(StoreTest, SharingModesHoldBetweenProcesses)
{
    struct Case {
        int held;
        int wanted;
        bool opens;
    };
    // Each case holds the file in one mode and tries another from a second process: mode 2 refuses
    // modes 2 and 1 but lets -3 in; -1 refuses -3; -3 lets 2 in; -2 refuses 1.
    const Case cases[] = {{2, 2, false}, {2, -3, true}, {2, 1, false}, {-1, -3, false}, {-3, 2, true}, {-2, 1, false}};
    WriteBytes(Path(), "a=1\r\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " then " << c.wanted);
        TDynamicFile held;
        ASSERT_EQ(held.Open(Path(), c.held), 1);
        // The open is tried in a forked child, so the test checks sharing between processes and
        // not only between objects of one process.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            TDynamicFile other;
            const int r = other.Open(Path(), c.wanted);
            other.Close();
            // _exit leaves the child without running exit handlers or flushing stdio inherited
            // from the parent; the exit code carries only whether the open answered 1.
            _exit(r == 1 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status) == 0, c.opens);
    }
    // The lock goes with the store.
    TDynamicFile first;
    ASSERT_EQ(first.Open(Path(), 2), 1);
    first.Close();
    TDynamicFile second;
    EXPECT_EQ(second.Open(Path(), 2), 1);
}

TEST_F(StoreTest, SharingHoldsFromTheFirstOpenOfAFreshFile)
{
    // A store nobody opened before has no lock file yet; a fully shared first holder must
    // still refuse a later exclusive one.
    struct Case {
        int held, wanted;
        bool opens;
    };
    // Here both stores live in one process on a fresh file per case: a first holder in mode -3, 0
    // or 1 refuses mode -1, mode 1 also refuses mode 2, and -3 lets 2 in.
    const Case cases[] = {{-3, -1, false}, {0, -1, false}, {1, -1, false}, {1, 2, false}, {-3, 2, true}};
    QStringList files;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " then " << c.wanted);
        const QString name = QStringLiteral("fresh%1.dyn").arg(files.size());
        files.append(name);
        WriteBytes(Path(name), "a=1\r\n");
        TDynamicFile held, other;
        ASSERT_EQ(held.Open(Path(name), c.held), 1);
        EXPECT_EQ(other.Open(Path(name), c.wanted) == 1, c.opens);
    }
    // Nothing is left beside the stores.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), files);
}

TEST_F(StoreTest, StoreWithoutFileReadsAsMissing)
{
    // The store has never been given a file.
    TDynamicSettings s;
    try {
        s.DynamicFile->LoadCache();
        ADD_FAILURE() << "no error raised";
    } catch (const TSettingsError &e) {
        EXPECT_EQ(e.Message(), u"File not opened!");
    }
    int r = 0;
    EXPECT_EQ(s.GetSettingIn(QStringLiteral("x"), &r), 0);
    // With no file, the getter reports 255 through r, not the 0 of a missing name.
    EXPECT_EQ(r, 255);
    EXPECT_EQ(s.LoadSetting(), -1);
    EXPECT_EQ(s.SaveSettings(), -1);
    EXPECT_EQ(s.SetSetting(QStringLiteral("x"), 1), 255);
    // No file gives no list of names at all, rather than an empty one.
    EXPECT_FALSE(s.DynamicFile->GetAllValueNames().has_value());

    // Mode -4 lets the file go after loading; a second load has nothing to read.
    WriteBytes(Path(), "x=1\r\n");
    ASSERT_EQ(s.SetFileSettings(Path(), -4), 1);
    EXPECT_EQ(s.LoadSetting(), 1);
    // Mode -4 has let the stream go after loading the values.
    EXPECT_FALSE(s.DynamicFile->HasStream());
    // Turning the cache off makes LoadCache go back to the stream, which is no longer there, so it
    // throws.
    s.SetCached(false);
    try {
        s.DynamicFile->LoadCache();
        ADD_FAILURE() << "no error raised";
    } catch (const TSettingsError &e) {
        EXPECT_EQ(e.Message(), u"Stream no longer available (FReadToMemoryOnly mode)");
    }

    // Mode -7: a store in memory only.
    TDynamicSettings mem;
    // Mode -7 with no path keeps the store in memory; saving then answers 1 with nothing to write.
    ASSERT_EQ(mem.SetFileSettings(QString(), -7), 1);
    EXPECT_EQ(mem.SetSetting(QStringLiteral("k"), 3), 1);
    EXPECT_EQ(mem.GetSettingIn(QStringLiteral("k")), 3);
    EXPECT_EQ(mem.SaveSettings(), 1);
}

TEST_F(StoreTest, MigrateTakesTheStreamWithoutSectionMarkers)
{
    QByteArray data = "skip me\r\n[Core_Vendor]\r\nlesson_status=passed\r\n[student_data]\r\nscore=5\r\n";
    QBuffer buf(&data);
    ASSERT_TRUE(buf.open(QIODevice::ReadOnly));
    TDynamicSettings s;
    // The line before the first section header and both bracketed section lines are dropped; only
    // the name=value lines are kept, in their order.
    EXPECT_EQ(s.Migrate(buf, 9), 1);
    EXPECT_EQ(s.DynamicFile->GetAllValues().value(),
              (QStringList{QStringLiteral("lesson_status=passed"), QStringLiteral("score=5")}));
    EXPECT_EQ(s.GetSettingIn(QStringLiteral("score")), 5);
}

// Returns the queued numbers in turn, reduced modulo n, and 0 once the queue is empty or n is not
// positive; NextReal is always 0.
class ScriptRandom : public IRandom {
public:
    explicit ScriptRandom(std::deque<int> v) : values(std::move(v)) {}
    int Next(int n) override
    {
        const int v = values.empty() ? 0 : values.front();
        if (!values.empty())
            values.pop_front();
        return n > 0 ? v % n : 0;
    }
    double NextReal() override { return 0; }
    std::deque<int> values;
};

TEST_F(StoreTest, RandomSignatureDiffersFromTheStoredOne)
{
    TDynamicSettings s;
    ASSERT_EQ(s.SetFileSettings(Path(), 2), 1);
    {
        ScriptRandom rnd({2, 10, 11, 12});  // length 3: "ABC"
        // SetRandom answers the generator it replaces; it is put back before rnd leaves scope, so
        // the global never points at a destroyed object.
        IRandom *old = SetRandom(&rnd);
        EXPECT_EQ(s.AddRandomSignature(8), u"ABC");
        SetRandom(old);
    }
    {
        ScriptRandom rnd({2, 10, 11, 12, 0});  // "ABC" again, so one more character
        IRandom *old = SetRandom(&rnd);
        // The second signature draws the same "ABC" as the one already stored under "Signature",
        // so it grows by one character to differ from it.
        EXPECT_EQ(s.AddRandomSignature(8), u"ABC1");
        SetRandom(old);
    }
    EXPECT_EQ(s.GetSettingSS(QStringLiteral("Signature")), u"ABC1");
}

}  // namespace
