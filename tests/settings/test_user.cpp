/*
 * Tests user profiles in a temporary data folder: file names derived from display names, password
 * digests, file locks seen from the same and from another process, statistics files and the
 * statistics interface, key levels, and the order in which policy, group and profile values win.
 * UserTest gives each test the context a profile needs, a message source, an in-memory policy
 * store and a fixed clock, and clears the global text source and clock afterwards. MemStore builds
 * settings held only in memory, and FakeStats records the calls a profile makes to its statistics
 * store.
 */
#include "Clock.h"
#include "Group.h"
#include "PrgSetup.h"
#include "Ripemd160.h"
#include "Services.h"
#include "SettingsTestUtil.h"
#include "SystemKeyboard.h"
#include "User.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kv;
using kvtest::ReadBytes;
using kvtest::WriteBytes;

namespace {

// Message source for SetTextSource: the ids the profile code asks for get fixed English texts and
// any other id n gives "T<n>", so errors and defaults can be compared literally.
QString Text(int n)
{
    switch (n) {
    case 1: return QStringLiteral("Kestrova");
    case 12: return QStringLiteral("asdfjkl");
    case 208: return QStringLiteral("WPM");
    case 209: return QStringLiteral("CPM");
    case 528: return QStringLiteral("The user file cannot be opened.");
    case 1376: return QStringLiteral("Same name, other capitals:");
    case 1377: return QStringLiteral("No usable characters.");
    case 1390: return QStringLiteral("min");
    case 1391: return QStringLiteral("Data folder write-protected.");
    default: return QStringLiteral("T%1").arg(n);
    }
}

// A store held in memory only, filled with name=value pairs.
std::unique_ptr<TDynamicSettings> MemStore(std::initializer_list<std::pair<const char *, const char *>> values)
{
    auto s = std::make_unique<TDynamicSettings>();
    // An empty path gives a store with no file behind it; the call must answer 1.
    EXPECT_EQ(s->SetFileSettings(QString(), -7), 1);
    for (const auto &[k, v] : values)
        s->SetSetting(QString::fromUtf8(k), QString::fromUtf8(v));
    return s;
}

// A statistics double that records what the profile asks and answers as told.
class FakeStats : public IUserStatistics {
public:
    // Each interface call is recorded in a public field, and Load and Save answer from corrupt and
    // toSave as the test sets them.
    void Clear() override { ++clears; }
    LoadResult Load(QByteArrayView data, const QString &, bool, QString *why) override
    {
        loaded = data.toByteArray();
        if (corrupt && why)
            *why = QStringLiteral("bad bytes");
        return corrupt ? LoadResult::Corrupt : LoadResult::Loaded;
    }
    std::optional<QByteArray> Save(const QString &, bool, int limit) override
    {
        // The limit is kept so the interface test can check it equals the profile's WordCollLimit.
        savedLimit = limit;
        return toSave;
    }
    void LoadUnicode(const QString &text) override { unicode = text; }
    std::optional<QString> SaveUnicode() const override { return unicode; }
    bool LoadDefaultWordList(const QString &path, int kind) override
    {
        // Records "kind:file name" so a test can compare the requested lists without their folder.
        wordLists << QStringLiteral("%1:%2").arg(kind).arg(QFileInfo(path).fileName());
        return true;
    }
    void SelectKeySet(int set) override { keySet = set; }

    bool corrupt = false;
    int clears = 0;
    QByteArray loaded;
    std::optional<QByteArray> toSave;
    int savedLimit = -1;
    QString unicode;
    QStringList wordLists;
    int keySet = 0;
};

class UserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Installed before any profile is built, because defaults and error texts are read through
        // it; TearDown clears it again since it is global.
        SetTextSource(Text);
        policy = MemStore({});
        ctx.DataPath = dir.path();
        ctx.RootPath = dir.path();
        ctx.PolicySettings = policy.get();
        // Each logged error becomes "code text", which tests count and match.
        ctx.LogError = [this](int code, const QString &text) { logged << QStringLiteral("%1 %2").arg(code).arg(text); };
        // New profiles take their creation date from this fixed clock value.
        SetClock(&clock);
    }
    void TearDown() override
    {
        SetClock(nullptr);
        SetTextSource({});
    }
    QString Path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    std::unique_ptr<TDynamicSettings> policy;
    TUserContext ctx;
    QStringList logged;
    FakeClock clock{46000.25};
};

TEST(Ripemd160Test, PublishedVectors)
{
    // Each case pairs a message with its expected hex digest, from the empty message up to a
    // million bytes.
    const std::pair<QByteArray, const char *> cases[] = {
        {"", "9c1185a5c5e9fc54612808977ee8f548b2258d31"},
        {"a", "0bdc9d2d256b3ee9daae347be6f4dc835a467ffe"},
        {"abc", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
        {"message digest", "5d0689ef49d2fae572b881b123a85ffa21595f36"},
        {"abcdefghijklmnopqrstuvwxyz", "f71c27109c692c1b56bbdceb5b9d2865b3708dbc"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "12a053384a9c0c88e405a06c27dcf49ada62eb2b"},
        {QByteArray(1000000, 'a'), "52783243c1697bdbe16d37f97f68f08325dc1528"},
    };
    for (const auto &[message, digest] : cases)
        EXPECT_EQ(Ripemd160::Hash(message).toHex(), QByteArray(digest)) << message.left(20).constData();

    // Fed in pieces that straddle the 64-byte blocks, the digest is the same.
    Ripemd160 r;
    const QByteArray million(1000000, 'a');
    // 37-byte pieces never line up with 64-byte blocks, so partial blocks are carried across Add
    // calls; 1000000 = 27027*37 + 1 leaves a last piece of one byte.
    for (qsizetype i = 0; i < million.size(); i += 37)
        r.Add(QByteArrayView(million).sliced(i, std::min<qsizetype>(37, million.size() - i)));
    EXPECT_EQ(r.Final().toHex(), QByteArray("52783243c1697bdbe16d37f97f68f08325dc1528"));
}

TEST_F(UserTest, PasswordIsStoredAsSevenDigestBytes)
{
    // The stored form is the first seven digest bytes in upper-case hex: "abc" hashes to
    // 8eb208f7e05d987a..., cut to 8EB208F7E05D98.
    EXPECT_EQ(TUser::PasswordHash(QStringLiteral("abc")), u"8EB208F7E05D98");

    auto user = TUser::createNewUser(ctx, QStringLiteral("Anna"));
    // With no Password stored only the empty string verifies; once one is set, the empty string
    // fails as well.
    EXPECT_TRUE(user->verifyPassword(QString()));  // none stored yet
    EXPECT_FALSE(user->verifyPassword(QStringLiteral("abc")));
    user->setPassword(QStringLiteral("abc"));
    EXPECT_EQ(user->GetSettingSS(QStringLiteral("Password")), u"8EB208F7E05D98");
    EXPECT_TRUE(user->verifyPassword(QStringLiteral("abc")));
    EXPECT_FALSE(user->verifyPassword(QStringLiteral("abd")));
    EXPECT_FALSE(user->verifyPassword(QString()));
}

TEST(UserFileNameTest, Transliteration)
{
    // Letters outside the kept set become u plus four hex digits of their code point, ß and æ
    // become two letters, Ñ becomes n, and slashes, backslashes, colons, dots and outer spaces are
    // dropped while hyphens, digits and inner spaces stay.
    const std::pair<const char *, const char *> cases[] = {
        {"Øyvind", "u00D8yvind"},  // Ø lies outside the kept vowels
        {"Jörg", "Jörg"},
        {"Ñandú", "nandú"},
        {"Zoë Straße", "Zoë Strasse"},
        {"Cæcilie Œuvre", "Caecilie u0152uvre"},
        {"  ../a\\b/c:d  ", "abcd"},  // nothing that could leave the data folder
        {"Mary-Ann 2", "Mary-Ann 2"},
    };
    for (const auto &[name, file] : cases)
        EXPECT_EQ(TUser::UserFileName(QString::fromUtf8(name)), QString::fromUtf8(file)) << name;

    // A name with no usable characters gets User_ and eight hex digits, the same each time for the
    // same name and different for another.
    const QString punct = TUser::UserFileName(QStringLiteral("!!!"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^User_[0-9A-F]{8}$")).match(punct).hasMatch()) << punct.toStdString();
    EXPECT_EQ(TUser::UserFileName(QStringLiteral("!!!")), punct);  // found again next time
    EXPECT_NE(TUser::UserFileName(QStringLiteral("???")), punct);
}

TEST_F(UserTest, NewProfileGetsItsDefaultsAndItsNames)
{
    // The policy's value is copied into the new profile; DarkMode, unset in the policy, stays
    // empty.
    policy->SetSetting(QStringLiteral("Sounds"), 1);
    auto user = TUser::createNewUser(ctx, QStringLiteral("Øyvind"));
    // File name, settings path and stored UserName all use the transliterated form; the original
    // spelling is kept only under UserName.Unicode.
    EXPECT_EQ(user->userFileName, u"u00D8yvind");
    EXPECT_EQ(user->SettingsPath(), Path(QStringLiteral("u00D8yvind.usr")));
    EXPECT_EQ(user->getUserName(), u"u00D8yvind");
    EXPECT_EQ(user->GetSettingUnicode(QStringLiteral("UserName.Unicode")), u"Øyvind");
    EXPECT_EQ(user->GetSettingIn(QStringLiteral("WordCollLimit")), 1500);
    EXPECT_EQ(user->GetSettingIn(QStringLiteral("InfoWinTop")), -1);
    EXPECT_EQ(user->GetSettingIn(QStringLiteral("FileVersion")), 600);
    // The default's unit comes from text 1390.
    EXPECT_EQ(user->GetSettingSS(QStringLiteral("StoryTime")), u"10 min");
    EXPECT_EQ(user->GetSettingSS(QStringLiteral("Sounds")), u"1");
    EXPECT_EQ(user->GetSettingSS(QStringLiteral("DarkMode")), QString());
    // The clock's 46000.25 is stored without its fraction.
    EXPECT_EQ(user->GetSettingSi(QStringLiteral("Date.Created")), 46000.0f);
    EXPECT_FALSE(user->GetSettingSS(QStringLiteral("DateStarted")).isEmpty());
    EXPECT_EQ(user->vKeyLevelGoing, 1);
    EXPECT_TRUE(user->updateToDatabase());
    EXPECT_TRUE(ReadBytes(Path(QStringLiteral("u00D8yvind.usr"))).contains("UserName=u00D8yvind\r\n"));
}

TEST_F(UserTest, NamesOutsideAsciiOpenAgainAndCapitalsAreTold)
{
    // Each name is created, saved and released, then reopened by its display name, which must lead
    // to the same file.
    for (const char *name : {"Øyvind", "Ñandú", "Anna"}) {
        const QString n = QString::fromUtf8(name);
        {
            auto user = TUser::createNewUser(ctx, n);
            ASSERT_TRUE(user->updateToDatabase());
        }
        std::unique_ptr<TUser> again;
        ASSERT_NO_THROW(again = TUser::FindUser(ctx, n, false, -1, TUser::LockShareRead)) << name;
        ASSERT_TRUE(again) << name;
        EXPECT_EQ(again->GetSettingUnicode(QStringLiteral("UserName.Unicode")), n);
    }
    // An unknown name answers null instead of throwing.
    EXPECT_EQ(TUser::FindUser(ctx, QStringLiteral("Nobody"), false, -1, TUser::LockShareRead), nullptr);

    // The same name with other capitals finds the file (as on Windows) and is refused.
    try {
        // "ANNA" reaches Anna.usr, but the stored spelling differs, so FindUser throws NameCase
        // with text 1376 followed by the stored name.
        TUser::FindUser(ctx, QStringLiteral("ANNA"), false, -1, TUser::LockShareRead);
        ADD_FAILURE() << "opened";
    } catch (const TUserError &e) {
        EXPECT_EQ(e.kind(), TUserError::NameCase);
        EXPECT_EQ(e.text(), u"Same name, other capitals: Anna");
    }

    // A profile from before the Unicode name: its stored name is the file-name form.
    WriteBytes(Path(QStringLiteral("u00D8ystein.usr")), "UserName=u00D8ystein\r\nDateStarted=1.1.2020\r\n");
    std::unique_ptr<TUser> old;
    // With no UserName.Unicode line the profile reports the name it was opened with, and
    // DateStarted shows the file was read rather than replaced.
    ASSERT_NO_THROW(old = TUser::FindUser(ctx, QStringLiteral("Øystein"), true, -1, TUser::LockShareRead));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->GetSettingUnicode(QStringLiteral("UserName.Unicode")), u"Øystein");
    EXPECT_EQ(old->GetSettingSS(QStringLiteral("DateStarted")), u"1.1.2020");  // not created anew
}

TEST_F(UserTest, LockModesInOneProcess)
{
    // editor stays open for the whole test, so each FindUser below meets its lock from the same
    // process.
    auto editor = TUser::createNewUser(ctx, QStringLiteral("KVEditor"));
    ASSERT_TRUE(editor->updateToDatabase());

    const struct {
        int lockMode;
        bool opens;
    } cases[] = {{TUser::LockShareRead, false}, {TUser::LockExclusive, false}, {TUser::LockReadOnly, true}};
    for (const auto &c : cases) {
        try {
            auto other = TUser::FindUser(ctx, QStringLiteral("KVEditor"), true, -1, c.lockMode);
            EXPECT_TRUE(c.opens) << c.lockMode;
            // Read-only: nothing is written, and saving is no failure.
            EXPECT_TRUE(other->updateToDatabase());
        } catch (const TUserError &e) {
            EXPECT_FALSE(c.opens) << c.lockMode;
            EXPECT_EQ(e.kind(), TUserError::Locked) << c.lockMode;
            EXPECT_EQ(e.text(), u"The user file cannot be opened.");
        }
    }
    try {
        // Mode 3 is refused as an internal error, not as a lock failure.
        TUser::FindUser(ctx, QStringLiteral("KVEditor"), true, -1, 3);
        ADD_FAILURE() << "opened";
    } catch (const TUserError &e) {
        EXPECT_EQ(e.kind(), TUserError::Internal);
        EXPECT_EQ(e.text(), u"Internal lockmode error in user class");
    }
}

// Runs fn in a child process and answers its exit code.
int InChild(const std::function<int()> &fn)
{
    // The child runs fn and leaves through _exit, skipping the destructors and exit handlers of
    // the copied process; a throw leaves code 99. The parent answers the exit code, or -1 if the
    // child did not exit normally.
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 99;
        try {
            code = fn();
        } catch (...) {
        }
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Packs the outcome of opening KVEditor into an exit code: 0 opened, 50 not found, 10 plus the
// error kind if it threw.
int OpenKind(const TUserContext &ctx)
{
    try {
        auto user = TUser::FindUser(ctx, QStringLiteral("KVEditor"), false, -1, TUser::LockShareRead);
        return user ? 0 : 50;
    } catch (const TUserError &e) {
        return 10 + e.kind();
    }
}

TEST_F(UserTest, EditorProfileKeepsASecondProcessOut)
{
    TUser::createNewUser(ctx, QStringLiteral("KVEditor"))->updateToDatabase();
    {
        // held keeps the lock while the child tries, so the child is refused with Locked from
        // another process.
        auto held = TUser::FindUser(ctx, QStringLiteral("KVEditor"), false, -1, TUser::LockShareRead);
        ASSERT_TRUE(held);
        EXPECT_EQ(InChild([&] { return OpenKind(ctx); }), 10 + TUserError::Locked);
    }

    // The first editor is another process; once it is gone, the profile opens.
    int up[2], down[2];
    // up carries the child's result to the parent; down keeps the child, and so its lock, alive
    // until the parent has checked it.
    ASSERT_EQ(pipe(up), 0);
    ASSERT_EQ(pipe(down), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        char c = 'x';
        try {
            auto user = TUser::FindUser(ctx, QStringLiteral("KVEditor"), false, -1, TUser::LockShareRead);
            // '1' opened, '0' not found, and 'x' if FindUser threw.
            c = user ? '1' : '0';
            (void)!write(up[1], &c, 1);
            (void)!read(down[0], &c, 1);
        } catch (...) {
            (void)!write(up[1], &c, 1);
        }
        _exit(0);  // no destructors: the locks go with the process
    }
    char c = 0;
    ASSERT_EQ(read(up[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    // While the child holds the profile, this process is refused.
    EXPECT_EQ(OpenKind(ctx), 10 + TUserError::Locked);
    (void)!write(down[1], &c, 1);
    waitpid(pid, nullptr, 0);
    // Once the child has exited its lock is gone and the open succeeds.
    EXPECT_EQ(OpenKind(ctx), 0);
    for (int fd : {up[0], up[1], down[0], down[1]})
        close(fd);
}

TEST_F(UserTest, WriteProtectedFolderIsNotTakenForASecondEditor)
{
    TUser::createNewUser(ctx, QStringLiteral("KVEditor"))->updateToDatabase();
    // The folder becomes read and execute only, so neither the existing file nor a new one can be
    // written.
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0555), 0);
    // A child without the right to write there: root gives it up first.
    const int result = InChild([&] {
        // Root ignores permissions, so it changes to a non-zero id first; 98 marks a failed
        // change.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            return 98;
        const int existing = OpenKind(ctx);
        int created = 0;
        try {
            TUser::createNewUser(ctx, QStringLiteral("Fresh"));
        } catch (const TUserError &e) {
            created = 10 + e.kind();
        }
        // Each result is capped at 15, so both fit in one byte: existing in the high four bits,
        // created in the low four.
        return std::min(existing, 15) * 16 + std::min(created, 15);  // fits an exit code
    });
    // Write access is restored so the temporary folder can be removed.
    chmod(QFile::encodeName(dir.path()).constData(), 0700);
    // Both opens must fail with NotWritable: k*16 + k = 17k with k = 10 + NotWritable, which a
    // Locked result would not give.
    EXPECT_EQ(result, (10 + TUserError::NotWritable) * 17);
}

TEST_F(UserTest, CorruptStatisticsAreSetAsideAndTheProfileOpens)
{
    TUser::createNewUser(ctx, QStringLiteral("KVEditor"))->updateToDatabase();
    const QByteArray corrupt = ReadBytes(kvtest::FixturePath(QStringLiteral("user/corrupt.DTA")));
    ASSERT_FALSE(corrupt.isEmpty());
    WriteBytes(Path(QStringLiteral("KVEditor.DTA")), corrupt);

    std::unique_ptr<TUser> user;
    ASSERT_NO_THROW(user = TUser::FindUser(ctx, QStringLiteral("KVEditor"), false, -1, TUser::LockShareRead));
    ASSERT_TRUE(user);
    // The bad file is renamed to KVEditor.DTA.bad with its bytes intact, and exactly one error is
    // logged naming the new file.
    EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("KVEditor.DTA"))));
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("KVEditor.DTA.bad"))), corrupt);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith(u"-1517 File error in LoadStatistics: ")) << logged[0].toStdString();
    EXPECT_TRUE(logged[0].contains(u"KVEditor.DTA.bad"));
}

TEST_F(UserTest, StatisticsFilesAreKeptUntilTheStatisticsStoreTakesThem)
{
    // Header, two key sets, an empty word store: sound, so it stays as it is.
    QByteArray sound;
    for (int i = 0; i < 6; ++i)
        sound.append("\xff\0\0\0", 4);
    sound.append("\x6e\0\0\0", 4);
    sound.append(QByteArray(2 * 3 * 223 * 2, '\1'));
    sound.append(QByteArray(4, '\0'));
    // An empty answer means the data passes; with the flag true the last four bytes are required,
    // with false the shortened data passes, but a 100-byte prefix fails either way.
    EXPECT_EQ(TKeptStatistics::CheckStructure(sound, true), QString());
    EXPECT_NE(TKeptStatistics::CheckStructure(sound.left(sound.size() - 4), true), QString());
    EXPECT_EQ(TKeptStatistics::CheckStructure(sound.left(sound.size() - 4), false), QString());
    EXPECT_NE(TKeptStatistics::CheckStructure(sound.left(100), false), QString());

    // Word lists it cannot take in: they are offered again to the later statistics store.
    WriteBytes(Path(QStringLiteral("top1000wordlist.txt")), "the\r\n");
    {
        auto user = TUser::createNewUser(ctx, QStringLiteral("Anna"));
        user->SetSetting(QStringLiteral("unicodediffkeys"), QStringLiteral("8364,1,1,0,0,1,1,0,0,0"));
        ASSERT_TRUE(user->updateToDatabase());
    }
    WriteBytes(Path(QStringLiteral("Anna.DTA")), sound);
    {
        auto user = TUser::FindUser(ctx, QStringLiteral("Anna"), false, -1, TUser::LockShareRead);
        ASSERT_TRUE(user);
        // With no statistics store in the context Top1000loaded stays empty, so the list is
        // offered again later.
        EXPECT_TRUE(user->GetSettingSS(QStringLiteral("Top1000loaded")).isEmpty());
        ASSERT_TRUE(user->updateToDatabase());
        EXPECT_EQ(user->GetSettingSS(QStringLiteral("unicodediffkeys")), u"8364,1,1,0,0,1,1,0,0,0");
    }
    // Saving rewrote nothing in Anna.DTA, and nothing was logged.
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("Anna.DTA"))), sound);
    EXPECT_TRUE(logged.isEmpty());
}

TEST_F(UserTest, StatisticsStoreIsServedThroughTheInterface)
{
    FakeStats stats;
    stats.toSave = QByteArray("new statistics");
    // Opening Bo now routes its statistics through this object.
    ctx.Statistics = &stats;
    ctx.ProgramPath = Path(QStringLiteral("prog"));
    // The word list is looked up under ProgramPath, not the data folder.
    WriteBytes(Path(QStringLiteral("prog/top1000wordlist.txt")), "the\r\nand\r\n");
    WriteBytes(Path(QStringLiteral("Bo.DTA")), "old statistics");
    WriteBytes(Path(QStringLiteral("Bo.usr")), "unicodediffkeys=8364,1\r\nWordCollLimit=700\r\nDateStarted=x\r\n");
    {
        // A full open passes Bo.DTA's bytes to Load, the unicodediffkeys value to LoadUnicode and
        // the top-1000 list as kind 1, then marks Top1000loaded.
        auto user = TUser::FindUser(ctx, QStringLiteral("Bo"), false, -1, TUser::LockShareRead);
        ASSERT_TRUE(user);
        EXPECT_EQ(stats.loaded, QByteArray("old statistics"));
        EXPECT_EQ(stats.unicode, u"8364,1");
        EXPECT_EQ(stats.wordLists, QStringList{QStringLiteral("1:top1000wordlist.txt")});
        EXPECT_EQ(user->GetSettingSS(QStringLiteral("Top1000loaded")), u"1");
        // getDiffKeys forwards its key set to SelectKeySet.
        user->getDiffKeys(1);
        EXPECT_EQ(stats.keySet, 1);
        // Changing the answer of SaveUnicode shows that saving writes it back into the profile.
        stats.unicode = QStringLiteral("8364,2");
        ASSERT_TRUE(user->updateToDatabase());
        // Save receives WordCollLimit 700 from Bo.usr as its limit, and the bytes it returns
        // replace Bo.DTA.
        EXPECT_EQ(stats.savedLimit, 700);
    }
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("Bo.DTA"))), QByteArray("new statistics"));
    EXPECT_TRUE(ReadBytes(Path(QStringLiteral("Bo.usr"))).contains("unicodediffkeys=8364,2\r\n"));

    // A quick profile neither reads nor writes the statistics file.
    stats.loaded.clear();
    stats.toSave = QByteArray("never");
    {
        // The true argument opens the quick way; toSave "never" would appear in Bo.DTA if it were
        // written.
        auto user = TUser::FindUser(ctx, QStringLiteral("Bo"), true, -1, TUser::LockShareRead);
        ASSERT_TRUE(user->updateToDatabase());
    }
    EXPECT_TRUE(stats.loaded.isEmpty());
    EXPECT_EQ(ReadBytes(Path(QStringLiteral("Bo.DTA"))), QByteArray("new statistics"));
}

TEST_F(UserTest, KeyLevels)
{
    auto user = TUser::createNewUser(ctx, QStringLiteral("KVEditor"));
    // With no levels the default keys of text 12 answer for any level.
    EXPECT_EQ(user->StudiedKeys(3), u"asdfjkl");  // no levels yet: the default keys
    for (const char *keys : {"fj", "dk", "sl"})
        user->AddKeyLevel(QString::fromLatin1(keys));

    // StudiedKeys joins levels 1 to n and NewKeys gives level n alone; levels below 1 give empty,
    // and levels past the last give all studied keys and no new ones.
    const struct {
        int level;
        const char *studied;
        const char *fresh;
    } cases[] = {{-1, "", ""}, {0, "", ""}, {1, "fj", "fj"}, {2, "fjdk", "dk"}, {3, "fjdksl", "sl"}, {5, "fjdksl", ""}};
    for (const auto &c : cases) {
        EXPECT_EQ(user->StudiedKeys(c.level), QLatin1String(c.studied)) << c.level;
        EXPECT_EQ(user->NewKeys(c.level), QLatin1String(c.fresh)) << c.level;
    }

    // SetKeyLevelGoing only raises the level, so 3 after 7 leaves 7; ResetKeyLevel sets 1, and
    // DeleteKeyLevels brings back the default keys.
    user->SetKeyLevelGoing(7);
    user->SetKeyLevelGoing(3);
    EXPECT_EQ(user->vKeyLevelGoing, 7);
    user->ResetKeyLevel();
    EXPECT_EQ(user->vKeyLevelGoing, 1);
    user->DeleteKeyLevels();
    EXPECT_EQ(user->StudiedKeys(1), u"asdfjkl");
}

class FakeKeyboard : public IKeyLevelKeyboard {
public:
    QString GetKeysByScanCodes(const QList<int> &codes) override
    {
        // The scan codes asked for are kept, and every request answers "qw".
        asked = codes;
        return QStringLiteral("qw");
    }
    QString HomeRow() override { return homeRow; }
    QChar SemicolonReplacement() override { return semicolon; }
    QList<int> asked;
    QString homeRow;
    QChar semicolon;
};

TEST_F(UserTest, NamedKeyLevelsComeFromTheActiveKeyboard)
{
    FakeKeyboard kb;
    IKeyLevelKeyboard *active = nullptr;
    // The callback is read when AddKeyLevel needs a keyboard, so changing active later takes
    // effect.
    ctx.Keyboard = [&] { return active; };
    auto user = TUser::createNewUser(ctx, QStringLiteral("KVEditor"));

    // Without key data: scan codes through the system keyboard, no home row, plain ";".
    FakeSystemKeyboard us(QStringLiteral("us"));
    ScopedSystemKeyboard scoped(&us);
    // The prefix is read in any case, spaces around numbers are ignored and "x" is skipped, so
    // codes 30, 31, 32 give "asd" through the system keyboard; AddKeyLevel answers the number of
    // levels.
    EXPECT_EQ(user->AddKeyLevel(QStringLiteral("scan: 30, 31 ,x,32")), 1);
    EXPECT_EQ(user->NewKeys(1), u"asd");
    // With no active keyboard there is no home row, so no level is added, and SEMICOLON falls back
    // to ";".
    EXPECT_EQ(user->AddKeyLevel(QStringLiteral("HOMEROW")), 1);  // nothing added
    EXPECT_EQ(user->AddKeyLevel(QStringLiteral("SEMICOLON")), 2);
    EXPECT_EQ(user->NewKeys(2), u";");

    active = &kb;
    kb.homeRow = QStringLiteral("asdfjklö");
    kb.semicolon = QChar(0xF6);
    // With an active keyboard its GetKeysByScanCodes answers instead of the system keyboard.
    EXPECT_EQ(user->AddKeyLevel(QStringLiteral("SCAN:16,17")), 3);
    EXPECT_EQ(kb.asked, (QList<int>{16, 17}));
    EXPECT_EQ(user->AddKeyLevel(QStringLiteral("HOMEROW")), 4);
    EXPECT_EQ(user->AddKeyLevel(QStringLiteral("SEMICOLON")), 5);
    EXPECT_EQ(user->AddKeyLevel(QStringLiteral("homerow")), 6);  // only the exact word stands for the row
    // Levels 1 to 6 joined: asd, ;, qw, asdfjklö, ö and homerow.
    EXPECT_EQ(user->StudiedKeys(6), u"asd;qwasdfjklööhomerow");
}

TEST(GroupLookupTest, PolicyThenGroupLocksThenMode)
{
    // Rules shown by the rows: a policy lock wins, then a group lock; otherwise mode 0 takes the
    // profile, mode 1 the first non-empty of profile, policy and group, and mode 2 the group even
    // when empty. With zero set to 1 an empty result reads "0".
    const struct {
        bool policyLocked, groupLocked;
        int mode;
        const char *profile, *policy, *group;
        int zero;
        const char *expected;
    } cases[] = {
        {true, true, 0, "p", "P", "G", 0, "P"},   // a policy lock wins over everything
        {true, false, 2, "p", "", "G", 1, "0"},   // even when it holds nothing
        {false, true, 0, "p", "P", "G", 0, "G"},  // then a group lock
        {false, false, 0, "p", "P", "G", 0, "p"},
        {false, false, 0, "", "P", "G", 0, ""},
        {false, false, 0, "", "P", "G", 1, "0"},
        {false, false, 1, "p", "P", "G", 0, "p"},
        {false, false, 1, "", "P", "G", 0, "P"},
        {false, false, 1, "", "", "G", 0, "G"},
        {false, false, 1, "", "", "", 1, "0"},
        {false, false, 2, "p", "P", "G", 0, "G"},
        {false, false, 2, "p", "P", "", 0, ""},
    };
    for (const auto &c : cases) {
        auto profile = MemStore({{"Sounds", c.profile}});
        auto policy = MemStore({{"Sounds", c.policy}, {"Sounds.locked", c.policyLocked ? "1" : "0"}});
        // "1" in the policy and "yes" in the group count as locked; "0" and "" do not, and
        // IsLocked is true if either layer locks.
        auto group = MemStore({{"Sounds", c.group}, {"Sounds.locked", c.groupLocked ? "yes" : ""}});
        const QString got = Group::Lookup(*profile, group.get(), policy.get(), QStringLiteral("Sounds"), c.mode, c.zero);
        EXPECT_EQ(got, QLatin1String(c.expected))
            << c.policyLocked << c.groupLocked << " mode " << c.mode << " " << c.profile << c.policy << c.group;
        EXPECT_EQ(Group::IsLocked(group.get(), policy.get(), QStringLiteral("Sounds")), c.policyLocked || c.groupLocked);
    }

    // Without a group a policy lock still holds, else the profile's value counts in every
    // mode; without a policy store only the group's layer remains.
    auto profile = MemStore({{"Sounds", "p"}});
    auto group = MemStore({{"Sounds", "G"}});
    for (const bool policyLocked : {true, false}) {
        auto policy = MemStore({{"Sounds", "P"}, {"Sounds.locked", policyLocked ? "1" : "0"}});
        for (int mode = 0; mode <= 2; ++mode)
            EXPECT_EQ(Group::Lookup(*profile, nullptr, policy.get(), QStringLiteral("Sounds"), mode, 0),
                      policyLocked ? u"P" : u"p")
                << policyLocked << " mode " << mode;
    }
    EXPECT_EQ(Group::Lookup(*profile, group.get(), nullptr, QStringLiteral("Sounds"), 2, 0), u"G");
}

TEST_F(UserTest, PolicyLockedLayoutHoldsForTheUngroupedEditorProfile)
{
    auto user = TUser::createNewUser(ctx, QStringLiteral("KVEditor"));
    // The editor profile has no group, so only the policy and profile layers apply.
    ASSERT_EQ(user->GroupSettings(), nullptr);
    user->SetSetting(QStringLiteral("KeyboardAutoDetect"), 1);
    user->SetSetting(QStringLiteral("KeyboardLayout"), "English (US)");
    policy->SetSetting(QStringLiteral("KeyboardLayout"), "Deutsch");
    policy->SetSetting(QStringLiteral("KeyboardLayout.locked"), 1);

    const QString install = kvtest::CopyFixture(dir, QStringLiteral("settings/install"));
    TProgramSettings settings(install, [] { return QStringLiteral("00000409"); });
    settings.SetProfile(user.get());
    // The policy's locked "Deutsch" beats the profile's layout and its auto-detection: argument 0
    // answers that layout's keyboard file, 1 its name.
    EXPECT_EQ(settings.GetKeyboard(QStringLiteral("qwerty.kbd"), 0), u"qwertz.kbd");
    EXPECT_EQ(settings.GetKeyboard(QStringLiteral("qwerty.kbd"), 1), u"Deutsch");
}

TEST_F(UserTest, GroupFileForcesItsLockedValues)
{
    // Group files go into a separate root folder, away from the profiles.
    kvtest::CopyTree(kvtest::FixturePath(QStringLiteral("user/groups")), Path(QStringLiteral("root")));
    ctx.RootPath = Path(QStringLiteral("root"));
    const struct {
        int group;
        const char *theme;
        const char *sounds;
    } cases[] = {{3, "group3", "0"}, {7, "group0", "1"}, {-2, "group0", "1"}};
    for (const auto &c : cases) {
        // The profile is rewritten each round so earlier rounds leave nothing behind.
        WriteBytes(Path(QStringLiteral("Anna.usr")), "Sounds=1\r\nTheme=mine\r\nDateStarted=x\r\n");
        auto user = TUser::CreateUser(ctx, QStringLiteral("Anna"), c.group, TUser::LockShareRead, true);
        ASSERT_TRUE(user->GroupSettings()) << c.group;
        EXPECT_EQ(user->GetGSettingSS(QStringLiteral("Sounds")), QLatin1String(c.sounds)) << c.group;
        EXPECT_EQ(user->GetGSettingSS(QStringLiteral("Theme"), 2), QLatin1String(c.theme)) << c.group;
        EXPECT_EQ(user->isSettingLocked(QStringLiteral("Sounds")), c.group == 3);
    }
    QFile::remove(Path(QStringLiteral("root/0.grp")));
    auto user = TUser::CreateUser(ctx, QStringLiteral("Anna"), 7, TUser::LockShareRead, true);
    // Without 0.grp, group 7 gets no group settings at all.
    EXPECT_EQ(user->GroupSettings(), nullptr);
    EXPECT_EQ(user->GetGSettingSS(QStringLiteral("Sounds"), 2), u"1");  // no group: the profile's own
}

TEST_F(UserTest, SpeedUnitsAndConversion)
{
    const struct {
        // Each row gives the policy's wpm_length and ErrorFactor, the profile's cpm, a raw value,
        // and the expected shown value and unit.
        const char *wpmLength, *errorFactor, *cpm;
        double value;
        int shown;
        const char *unit;
    } cases[] = {
        {"", "", "", 237, 47, "WPM"},     {"4", "", "", 237, 59, "WPM"},   {"0", "6", "", 237, 39, "WPM"},
        {"-3", "", "", 237, 47, "WPM"},   {"", "", "1", 237.9, 237, "CPM"}, {"", "", "0", 4.9, 0, "WPM"},
        {"", "", "", -12, -2, "WPM"},
    };
    for (const auto &c : cases) {
        auto pol = MemStore({{"wpm_length", c.wpmLength}, {"ErrorFactor", c.errorFactor}});
        // A copy of the context lets each row use its own policy store.
        TUserContext local = ctx;
        local.PolicySettings = pol.get();
        WriteBytes(Path(QStringLiteral("Sam.usr")), QByteArray("DateStarted=x\r\ncpm=") + c.cpm + "\r\n");
        auto user = TUser::CreateUser(local, QStringLiteral("Sam"), -1, TUser::LockShareRead, true);
        // 237 shows as 47 by default, 59 with wpm_length 4 (59.25) and 39 with length 0 and
        // ErrorFactor 6; a negative length acts as unset. cpm=1 switches to CPM, and fractions are
        // dropped toward zero: 237.9 gives 237, -12 gives -2 and 4.9 gives 0.
        EXPECT_EQ(user->ConvertSpeedValue(c.value), c.shown) << c.wpmLength << "/" << c.errorFactor << "/" << c.cpm;
        EXPECT_EQ(user->GetSpeedUnit(), QLatin1String(c.unit));
    }
}

}  // namespace
