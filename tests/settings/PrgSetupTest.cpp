/*
 * Checks TProgramSettings: how it finds its folders from the installation root and KVNPath.ini,
 * and how it expands Windows-style environment names. It also checks which keyboard file it picks
 * from KVKeyb.ini for a layout id or a profile choice, and how it reports errors in a box and in
 * Errors.log. Each test copies an installation folder into a temporary folder, may rewrite its ini
 * files, and builds TProgramSettings with a fixed layout id from Layout. The fixture's TLocalize
 * supplies the numbered texts used in messages, captions and the default keyboard name. While a
 * settings object lives it owns the program-wide error hook and the folders PathResolver lets the
 * program write to.
 */
#include "DynamicSettings.h"
#include "LangRes.h"
#include "PathResolver.h"
#include "PrgSetup.h"
#include "SettingsTestUtil.h"

#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;
using kvtest::ReadBytes;
using kvtest::WriteBytes;

namespace {

LayoutIdSource Layout(const char *id)
{
    // Returns the same id on every call, so the result never depends on the machine's layout. The
    // captured pointer is a string literal at every call here, so it outlives the function.
    return [id] { return QString::fromLatin1(id); };
}

// Answers layered settings from a hash, empty for absent keys, and treats a key as locked only if
// it is in the locked set, so each case can set both freely.
class FakeProfile : public IProfileSettings {
public:
    QString LayeredSetting(const QString &key) override { return values.value(key); }
    bool isSettingLocked(const QString &key) override { return locked.contains(key); }
    QHash<QString, QString> values;
    QSet<QString> locked;
};

class ProgramSettingsTest : public ::testing::Test {
protected:
    // These texts must exist before any TProgramSettings is built, because the constructor can
    // already report errors using them.
    void SetUp() override
    {
        texts.SetString(1, QStringLiteral("Kestrova"));
        texts.SetString(126, QStringLiteral("File is in use"));
        texts.SetString(358, QStringLiteral("Data folder missing."));
        texts.SetString(359, QStringLiteral("Please reinstall."));
        texts.SetString(360, QStringLiteral("Installation error"));
        texts.SetString(1107, QStringLiteral("Default keyboard"));
        root = kvtest::CopyFixture(dir, QStringLiteral("settings/install"));
    }
    // Replaces KVNPath.ini with a [Path] section holding the given lines.
    void WriteIni(const QByteArray &body) { WriteBytes(root + QStringLiteral("/KVNPath.ini"), "[Path]\r\n" + body); }

    TLocalize texts;
    QTemporaryDir dir;
    QString root;
};

TEST_F(ProgramSettingsTest, FoldersWithoutPathFile)
{
    // Without KVNPath.ini, root, executable root and data folder are all the installation folder
    // with a trailing slash.
    TProgramSettings ps(root, Layout("00000409"));
    ASSERT_FALSE(ps.QuitRequested());
    EXPECT_EQ(ps.RootPath, root + u'/');
    EXPECT_EQ(ps.ExeRootPath, root + u'/');
    EXPECT_EQ(ps.DataPath, root + u'/');
    EXPECT_EQ(ps.CrsPath, root + QStringLiteral("/Lessons/"));  // the folder as it is spelt on disk
    EXPECT_EQ(ps.kbdPath, root + QStringLiteral("/keyboards/"));
    EXPECT_EQ(ps.CustomStoryPath, root + QStringLiteral("/Texts/"));
    // For 00000409 the last two characters give the language 09, and the fifth and sixth give the
    // sub-language 004. The keyboard search matches list entries against these.
    EXPECT_EQ(ps.langid, u"09");
    EXPECT_EQ(ps.sublangid, u"004");
    EXPECT_EQ(ps.keybtypeid, u"000004");
    EXPECT_EQ(ps.vKeyboardLayouts, (QStringList{QStringLiteral("English (US)"), QStringLiteral("Deutsch"),
                                                QStringLiteral("Deutsch (Schweiz)")}));
    // KeyboardLayoutValues keeps whole name=file;language;sub-language lines, while
    // vKeyboardLayouts holds only the names, in file order.
    EXPECT_EQ(ps.KeyboardLayoutValues.value(0), u"English (US)=qwerty.kbd;09;XX0");

    // Without a folder named, the course folder still lies below the root.
    QTemporaryDir bare;
    // In a folder without a lessons folder, CrsPath still points below the root, spelt lessons.
    TProgramSettings plain(bare.path(), Layout("00000409"));
    EXPECT_EQ(plain.CrsPath, bare.path() + QStringLiteral("/lessons/"));
}

TEST_F(ProgramSettingsTest, DataPathExpandsEnvironmentAndIsNotCut)
{
    QString deep = dir.path() + QStringLiteral("/target");
    // Grows the path past 300 characters; the expected RootPath below keeps every character of it.
    while (deep.size() < 300)
        deep += QStringLiteral("/a-rather-long-folder-name");
    ASSERT_TRUE(QDir().mkpath(deep + QStringLiteral("/inner")));
    qputenv("KV_SETTINGS_TEST_ROOT", deep.toLocal8Bit());
    // %NAME% is replaced by the variable's value and backslashes become slashes. The variable is
    // removed right after construction, so the expansion must happen inside the constructor.
    WriteIni("DataPath=%KV_SETTINGS_TEST_ROOT%\\inner\r\n");
    TProgramSettings ps(root, Layout("00000407"));
    qunsetenv("KV_SETTINGS_TEST_ROOT");
    ASSERT_FALSE(ps.QuitRequested());
    EXPECT_EQ(ps.RootPath, deep + QStringLiteral("/inner/"));
    EXPECT_EQ(ps.DataPath, ps.RootPath);
    EXPECT_EQ(ps.CrsPath, deep + QStringLiteral("/inner/lessons/"));
}

TEST_F(ProgramSettingsTest, WindowsEnvironmentNamesMapToLinuxFolders)
{
    const QString home = QDir::homePath();
    // HOMEDRIVE and HOMEPATH together, and USERPROFILE, give the home folder, and the
    // application-data names give XdgDataHome; names match regardless of case. An unknown name and
    // a lone percent stay as written, and 50% is left while the later name still expands.
    // Backslashes are kept here, unlike in DataPath.
    const QString data = TProgramSettings::XdgDataHome();
    struct Case {
        QString in, out;
    };
    const Case cases[] = {
        {QStringLiteral("%USERPROFILE%\\k"), home + QStringLiteral("\\k")},
        {QStringLiteral("%HOMEDRIVE%%HOMEPATH%"), home},
        {QStringLiteral("%appdata%\\Kestrova11"), data + QStringLiteral("\\Kestrova11")},
        {QStringLiteral("%LOCALAPPDATA%"), data},
        {QStringLiteral("%KV_NO_SUCH_NAME%\\x"), QStringLiteral("%KV_NO_SUCH_NAME%\\x")},
        {QStringLiteral("50% of %USERPROFILE%"), QStringLiteral("50% of ") + home},
        {QStringLiteral("100%"), QStringLiteral("100%")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TProgramSettings::ExpandEnvironment(c.in), c.out) << c.in.toStdString();
}

TEST_F(ProgramSettingsTest, StartFailuresAskToQuit)
{
    struct Case {
        QByteArray ini;
        QString message;
    };
    // A DataPath that does not exist gives texts 358 and 359 joined by a newline. In file sync
    // mode the teacher message comes when no input path is set, and the student message when the
    // output path does not exist.
    const Case cases[] = {
        {"DataPath=" + (dir.path() + QStringLiteral("/nowhere")).toUtf8() + "\r\n",
         QStringLiteral("Data folder missing.\nPlease reinstall.")},
        {"Syncmode=file\r\nSyncOutpath=.\r\n", QStringLiteral("valid teacher synd data path")},
        {"Syncmode=file\r\nSyncInpath=Texts\r\nSyncOutpath=missing\r\n", QStringLiteral("valid student synd data path")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ini.constData());
        WriteIni(c.ini);
        kvtest::ExpectDialogs dialogs;
        dialogs.ExpectMessage(c.message);
        TProgramSettings ps(root, Layout("00000409"));
        // A failed start does not throw. It shows one box captioned with text 360 and sets
        // QuitRequested for the caller to act on.
        EXPECT_TRUE(ps.QuitRequested());
        ASSERT_EQ(dialogs.Shown().size(), 1u);
        EXPECT_EQ(dialogs.Shown()[0].caption, u"Installation error");
    }
}

TEST_F(ProgramSettingsTest, SynchronisedDataFolderIsCreated)
{
    const QString base = dir.path() + QStringLiteral("/base");
    // With both sync paths existing, RootPath becomes DataBase joined with SyncIn, backslash
    // turned to slash, and the constructor creates that folder. The executable root and the layout
    // list still come from the installation folder.
    WriteIni("Syncmode=file\r\nSyncInpath=Texts\r\nSyncOutpath=keyboards\r\nDataBase=" + base.toUtf8() +
             "\r\nSyncIn=teacher\\in\r\n");
    TProgramSettings ps(root, Layout("00000409"));
    ASSERT_FALSE(ps.QuitRequested());
    EXPECT_EQ(ps.RootPath, base + QStringLiteral("/teacher/in/"));
    EXPECT_TRUE(QFileInfo(ps.RootPath).isDir());
    EXPECT_EQ(ps.DataPath, ps.RootPath);
    EXPECT_EQ(ps.ExeRootPath, root + u'/');
    EXPECT_EQ(ps.vKeyboardLayouts.size(), 3);
}

TEST_F(ProgramSettingsTest, AutoDetectionPrefersTheExactSubLanguage)
{
    struct Case {
        const char *id;
        QByteArray list;
        const char *file;
        const char *name;
    };
    const QByteArray anyUs = "English=qwerty.kbd;09;XX0\r\n";
    const QByteArray exactUs = "English (US)=us.kbd;09;004\r\n";
    const QByteArray uk = "English (UK)=uk.kbd;09;008\r\n";
    // An entry whose sub-language equals the id's wins over one matching only the language, in
    // either order. A variant id, another language, or an empty id gets the default file named by
    // text 1107. An entry with no sub-language field is taken for an id whose sub-language is 000.
    const Case cases[] = {
        {"00000409", anyUs + exactUs + uk, "us.kbd", "English (US)"},
        {"00000409", exactUs + anyUs + uk, "us.kbd", "English (US)"},
        {"00000809", anyUs + exactUs + uk, "uk.kbd", "English (UK)"},
        {"00010409", uk + anyUs, "default.kbd", "Default keyboard"},  // a variant is not the main layout
        {"0000040c", anyUs + exactUs, "default.kbd", "Default keyboard"},
        {"00000009", "Plain=plain.kbd;09\r\n" + exactUs, "plain.kbd", "Plain"},  // "000": no sub-language
        {"", anyUs, "default.kbd", "Default keyboard"},
    };
    // With the keyboards folder gone, KVKeyb.ini is the only source of layouts.
    QDir(root + QStringLiteral("/keyboards")).removeRecursively();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list.constData());
        WriteBytes(root + QStringLiteral("/KVKeyb.ini"), "[Keyboards]\r\n" + c.list);
        TProgramSettings ps(root, Layout(c.id));
        // With 1, GetKeyboard gives the display name of the layout it picked; with 0, it gives the
        // file. The file passed in is the fallback.
        EXPECT_EQ(ps.GetKeyboard(QStringLiteral("default.kbd"), 0), QString::fromLatin1(c.file));
        EXPECT_EQ(ps.GetKeyboard(QStringLiteral("default.kbd"), 1), QString::fromLatin1(c.name));
    }
}

TEST_F(ProgramSettingsTest, ShippedListGivesEachSystemLayoutItsOwnFileOrTheDefault)
{
    ASSERT_TRUE(QFile::remove(root + QStringLiteral("/KVKeyb.ini")));
    // Puts the shipped KVKeyb.ini in place of the copied one, so each system id is checked against
    // the real list.
    ASSERT_TRUE(QFile::copy(kvtest::DataPath(QStringLiteral("KVKeyb.ini")), root + QStringLiteral("/KVKeyb.ini")));
    QDir(root + QStringLiteral("/keyboards")).removeRecursively();
    struct Case {
        const char *id;
        const char *file;  // empty: none of its own, the default with a note in the log
    };
    const Case cases[] = {
        {"00000409", "qwerty.kbd"}, {"00010409", "dvorak.kbd"}, {"00000809", "uk.kbd"},
        {"00000407", "qwertz.kbd"}, {"00000807", "swissgerman.kbd"}, {"0000040C", "azerty.kbd"},
        {"0000041D", "nordic.kbd"}, {"0000040A", "spanish.kbd"}, {"00000410", "italian.kbd"},
        {"0000100C", "swissfrench.kbd"}, {"0000080C", "belgian.kbd"}, {"0000040B", "finnish.kbd"},
        {"0000080A", "latam.kbd"},
        {"00000401", ""},  // Arabic: no file of its own
        {"0001040C", ""},  // French BEPO: not the AZERTY file
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const bool own = *c.file != 0;
        TProgramSettings ps(root, Layout(c.id));
        EXPECT_EQ(ps.GetKeyboard(QStringLiteral("default.kbd"), 0), own ? QString::fromLatin1(c.file) : QStringLiteral("default.kbd"));
        // A second call for the same layout must not add another log note.
        ps.GetKeyboard(QStringLiteral("default.kbd"), 0);  // noted once
        const QByteArray log = ReadBytes(root + QStringLiteral("/Errors.log"));
        EXPECT_EQ(log.count(QByteArray("system layout ") + c.id + "; using default.kbd"), own ? 0 : 1) << log.constData();
    }
}

TEST_F(ProgramSettingsTest, CustomLayoutsComeFirst)
{
    // The constructor lists only the three KVKeyb.ini names, as the first test shows.
    // LoadKeyboardLayouts puts the custom layouts from the keyboards folder first, valued
    // name=file. For 00000407 the automatic choice gives qwertz.kbd, not the file passed in.
    TProgramSettings ps(root, Layout("00000407"));
    ps.LoadKeyboardLayouts();
    ASSERT_EQ(ps.vKeyboardLayouts.size(), 5);
    EXPECT_EQ(ps.vKeyboardLayouts.mid(0, 3), (QStringList{QStringLiteral("A (Custom)"), QStringLiteral("B (Custom)"),
                                                          QStringLiteral("English (US)")}));
    EXPECT_EQ(ps.KeyboardLayoutValues.mid(0, 2),
              (QStringList{QStringLiteral("A (Custom)=a.mykbd"), QStringLiteral("B (Custom)=b.mykbd")}));
    EXPECT_EQ(ps.GetKeyboard(QStringLiteral("qwerty.kbd"), 0), u"qwertz.kbd");
}

TEST_F(ProgramSettingsTest, ManualChoiceComesFromTheProfile)
{
    const QString detect = QStringLiteral("KeyboardAutoDetect"), layout = QStringLiteral("KeyboardLayout");
    struct Case {
        const char *autoDetect, *layout;
        QSet<QString> locked;
        const char *file, *name;  // the display name belongs to the file answered
    };
    // With detection off, the profile's layout name is matched regardless of case, custom layouts
    // included. An unknown name gives the passed-in file with the default name. With detection on,
    // the system id decides.
    const Case cases[] = {
        {"0", "b (custom)", {}, "b.mykbd", "B (Custom)"},
        {"0", "Nothing like it", {}, "x.kbd", "Default keyboard"},
        {"1", "English (US)", {}, "qwertz.kbd", "Deutsch"},
        // A policy that locks the layout but not the detection turns detection off.
        {"1", "English (US)", {layout}, "qwerty.kbd", "English (US)"},
        {"1", "English (US)", {layout, detect}, "qwertz.kbd", "Deutsch"},
    };
    FakeProfile profile;
    TProgramSettings ps(root, Layout("00000407"));
    // Values and locks change per case without rebuilding the settings, so GetKeyboard must read
    // the profile on each call; the profile must outlive these calls.
    ps.SetProfile(&profile);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.layout);
        profile.values = {{detect, QString::fromLatin1(c.autoDetect)}, {layout, QString::fromLatin1(c.layout)}};
        profile.locked = c.locked;
        EXPECT_EQ(ps.GetKeyboard(QStringLiteral("x.kbd"), 0), QString::fromLatin1(c.file));
        EXPECT_EQ(ps.GetKeyboard(QStringLiteral("x.kbd"), 1), QString::fromLatin1(c.name));
    }
}

TEST_F(ProgramSettingsTest, ReportErrorShowsOneBoxAndAppendsToTheLog)
{
    TProgramSettings ps(root, Layout("00000409"));
    // These fields appear in each entry's build line in the log below.
    ps.vKVVersion = QStringLiteral("12.00");
    ps.vKVBuild = QStringLiteral("900");
    ps.vKVCompiled = QStringLiteral("2025-10-28");
    ps.vKVPlatForm = QStringLiteral("KVEditor");
    kvtest::ExpectDialogs dialogs;
    // The box shows #, the code, its message, and the detail on a new line. For ReportErrorCode
    // the detail is the message for the second code, here File not found.
    dialogs.ExpectMessage(QStringLiteral("#-500 Error in Main-procedure\nx"));
    dialogs.ExpectMessage(QStringLiteral("#-6123 Contents file(s) *.CNT not available, program halted\nFile not found"));

    // Both calls return the code they were given, so a caller can pass it on.
    EXPECT_EQ(kv::ReportError(-500, QStringLiteral("x")), -500);  // through the program-wide hook
    EXPECT_EQ(kv::ReportErrorCode(-6123, -1), -6123);
    ASSERT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(dialogs.Shown()[0].caption, u"Kestrova");
    EXPECT_EQ(dialogs.Shown()[0].icon, DlgIcon::Error);

    // The log uses CR LF endings and starts with a two-line header. Each report adds a dashed line
    // of 58 characters, a build and system line, the code with its message after two blanks, and
    // the detail after " - ". ReportErrorCode writes released instead of compiled, and adds = and
    // the second code.
    const QList<QByteArray> lines = ReadBytes(root + QStringLiteral("/Errors.log")).split('\n');
    ASSERT_EQ(lines.size(), 11);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(lines[i].endsWith('\r')) << i;
    EXPECT_EQ(lines[0], "Kestrova 12.00 error file.  \r");
    EXPECT_EQ(lines[1], "Please send this file to technical support. \r");
    EXPECT_EQ(lines[2], QByteArray(58, '-') + '\r');
    EXPECT_TRUE(lines[3].contains(" Build 900 (KVEditor) compiled 2025-10-28 - OS ")) << lines[3].constData();
    EXPECT_EQ(lines[4], "#-500  Error in Main-procedure\r");
    EXPECT_EQ(lines[5], " - x\r");
    EXPECT_EQ(lines[6], QByteArray(58, '-') + '\r');
    EXPECT_TRUE(lines[7].contains(" Build 900 (KVEditor) released 2025-10-28 OS ")) << lines[7].constData();
    EXPECT_EQ(lines[8], "#-6123  Contents file(s) *.CNT not available, program halted\r");
    EXPECT_EQ(lines[9], " - File not found = -1\r");
    EXPECT_EQ(lines[10], "");
}

TEST_F(ProgramSettingsTest, LogKeepsEveryCharacterOfTheDetail)
{
    TProgramSettings ps(root, Layout("00000409"));
    kvtest::ExpectDialogs dialogs;
    dialogs.ExpectMessage(QStringLiteral("#-2 File open failed\nC:\\\u0141\u00f3d\u017a.txt\nsecond"));
    // Newlines inside the detail become CR LF in the log, and non-Latin characters are written as
    // UTF-8.
    kv::ReportError(-2, QStringLiteral("C:\\\u0141\u00f3d\u017a.txt\nsecond"));
    const QByteArray log = ReadBytes(root + QStringLiteral("/Errors.log"));
    EXPECT_TRUE(log.endsWith(" - C:\\" + QStringLiteral("\u0141\u00f3d\u017a").toUtf8() + ".txt\r\nsecond\r\n"))
        << log.constData();
}

TEST_F(ProgramSettingsTest, ErrorMessages)
{
    // Codes with no text give Unknown error followed by the number. -801 takes text 126, and 0
    // gives the number in brackets.
    EXPECT_EQ(TProgramSettings::ErrorMessage(-77), u"Unknown error -77");
    EXPECT_EQ(TProgramSettings::ErrorMessage(3), u"Unknown error 3");
    EXPECT_EQ(TProgramSettings::ErrorMessage(-801), u"File is in use");
    EXPECT_EQ(TProgramSettings::ErrorMessage(0), u"(0)");
}

TEST_F(ProgramSettingsTest, LoadSettingsChecksLayoutsAndTakesThePolicyTextsFolder)
{
    ASSERT_TRUE(QFile::remove(root + QStringLiteral("/KVKeyb.ini")));
    TProgramSettings ps(root, Layout("00000409"));
    EXPECT_TRUE(ps.vKeyboardLayouts.isEmpty());
    TDynamicSettings policy;
    // A policy with no file behind it, holding only CustomStoryPath.
    ASSERT_EQ(policy.SetFileSettings(QString(), -7), 1);
    policy.SetSetting(QStringLiteral("CustomStoryPath"), "Stories\\Mine");

    kvtest::ExpectDialogs dialogs;
    dialogs.ExpectMessage(QStringLiteral("#0 (0)\nNo keyboard layouts defined in INI"));
    // loadSettings reports the empty layout list as code 0 with a detail line. It takes
    // CustomStoryPath from the policy, resolved below the root with slashes and a trailing slash.
    ps.loadSettings(&policy);
    EXPECT_EQ(ps.CustomStoryPath, root + QStringLiteral("/Stories/Mine/"));
}

TEST_F(ProgramSettingsTest, HooksStayWithTheSettingsStillAlive)
{
    // Whoever reported before the first settings object gets the reports back after the last.
    QStringList before;
    // Records codes instead of showing boxes, so the test can see when no settings object holds
    // the hook any more.
    SetErrorReporter([&before](int code, const QString &) { return before << QString::number(code), code; },
                     [&before](int code, int) { return before << QString::number(code), code; });
    QTemporaryDir otherDir;
    const QString other = kvtest::CopyFixture(otherDir, QStringLiteral("settings/install"));
    kvtest::ExpectDialogs dialogs;
    const auto reportsTo = [&dialogs](const QString &folder, int code) {
        dialogs.ExpectMessage(QStringLiteral("#%1 ").arg(code));
        kv::ReportError(code, QStringLiteral("x"));
        // Entries put two blanks after the code, so this finds exactly this code's entry in that
        // folder's Errors.log.
        return ReadBytes(folder + QStringLiteral("/Errors.log")).contains("#" + QByteArray::number(code) + "  ");
    };
    const auto writesOnlyIn = [](const QString &inside, const QString &outside) {
        // Writes are allowed below the live settings' root and refused below the other
        // installation.
        return PathResolver::MayWrite(inside + QStringLiteral("/x.txt")) &&
               !PathResolver::MayWrite(outside + QStringLiteral("/x.txt"));
    };

    auto editor = std::make_unique<TProgramSettings>(root, Layout("00000409"));
    {
        // A command run inside the editor's process, on another installation.
        TProgramSettings command(other, Layout("00000409"));
        // While the inner object lives, reports and write roots belong to it, the one made last.
        EXPECT_TRUE(reportsTo(other, -1));
        EXPECT_TRUE(writesOnlyIn(other, root));
    }
    // Destroying the inner object hands both back to the editor's settings.
    EXPECT_TRUE(reportsTo(root, -2));
    EXPECT_TRUE(writesOnlyIn(root, other));

    // Destroyed out of order: the one left keeps its hooks.
    auto command = std::make_unique<TProgramSettings>(other, Layout("00000409"));
    editor.reset();
    EXPECT_TRUE(reportsTo(other, -3));
    EXPECT_TRUE(writesOnlyIn(other, root));
    command.reset();
    // With the last object gone, no write roots remain and the first reporter gets code -4 without
    // a box, so only three boxes were shown.
    EXPECT_TRUE(PathResolver::WriteRoots().isEmpty());
    kv::ReportError(-4, QStringLiteral("x"));
    EXPECT_EQ(before, QStringList{QStringLiteral("-4")});
    EXPECT_EQ(dialogs.Shown().size(), 3u);
    // Clears the reporter so later tests do not send reports to this test's list.
    SetErrorReporter(nullptr, nullptr);
}

TEST_F(ProgramSettingsTest, ReporterIsReleasedWithTheSettings)
{
    {
        TProgramSettings ps(root, Layout("00000409"));
    }
    kvtest::ExpectDialogs dialogs;
    // With the settings gone, the report still shows its detail in a box, but nothing is written
    // to the root's Errors.log.
    dialogs.ExpectMessage(QStringLiteral("x"));
    kv::ReportError(-500, QStringLiteral("x"));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/Errors.log")));
}

}  // namespace
