/*
 * Tests the .DTA statistics file of TUserStatistics, the TWordList word ring, the TTypedTexts file
 * of word pairs, and how a TUser reads statistics when a profile opens. The .DTA file is a 28-byte
 * header of seven little-endian 32-bit values, two 1338-byte key sets, then, when words are kept,
 * a 32-bit word count and word records whose words are scrambled with a key taken from the file's
 * path. The helpers build such files byte by byte; ProfileStatistics installs a fake clock and a
 * text source in SetUp and clears both in TearDown.
 */
#include "Clock.h"
#include "Services.h"
#include "TestSupport.h"
#include "UTypedTexts.h"
#include "User.h"
#include "UserStatistics.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace kv;
using kvtest::ReadBytes;
using kvtest::WriteBytes;

namespace {

const QString kPath = QStringLiteral("/home/u/.local/share/kestrova/data/KVEditor.DTA");

// Reads a little-endian 32-bit value at a byte offset; at least four bytes must follow the offset
// in b.
qint32 IntAt(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<qint32>(b.constData() + at);
}

QByteArray Int32(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(v, b.data());
    return b;
}

// Six values of 255 and the version make the 28-byte header.
QByteArray Header(qint32 version)
{
    QByteArray h;
    for (int i = 0; i < 6; ++i)
        h += Int32(255);
    return h + Int32(version);
}

// One plain word record.
QByteArray Record(const QByteArray &word, qint16 ringPos = 1, qint16 usage = 0, qint16 problem = 0)
{
    // A record is kRecordBytes long: byte 2 holds the word length, the word starts at byte 3, and
    // offsets 258, 260 and 262 hold the ring position, usage and problem value as 16-bit values.
    QByteArray r(TWordList::kRecordBytes, '\0');
    r[2] = char(word.size());
    std::copy(word.begin(), word.end(), r.begin() + 3);
    qToLittleEndian<qint16>(ringPos, r.data() + 258);
    qToLittleEndian<qint16>(usage, r.data() + 260);
    qToLittleEndian<qint16>(problem, r.data() + 262);
    return r;
}

TEST(UserStatistics, EmptyStoreFileIs2708BytesEndingInCountZero)
{
    TUserStatistics s;
    const QByteArray dta = *s.Save(kPath, true, 1500);
    // 28 header bytes, two 1338-byte key sets and a 4-byte word count make 2708; without words the
    // count is left off, giving 2704.
    ASSERT_EQ(dta.size(), 2708);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(IntAt(dta, 4 * i), 255);
    EXPECT_EQ(IntAt(dta, 24), 110);
    EXPECT_EQ(IntAt(dta, 2704), 0);
    EXPECT_EQ(s.Save(kPath, false, 1500)->size(), 2704);
}

TEST(UserStatistics, KeySetsAndWordsRoundTrip)
{
    TUserStatistics s;
    // Set2 gets an error hit before Set1 is chosen, so reading back shows the two sets are kept
    // apart; true counts an error hit, false a sample hit.
    s.Set2().AddErrorInfo(u'a', true);
    s.SelectKeySet(1);
    EXPECT_EQ(&s.ActiveKeys(), &s.Set1());
    s.ActiveKeys().AddErrorInfo(u'b', false);
    s.Words().AddOrUpdate("Haus", 3, false, 4);
    s.Words().AddOrUpdate("tree", 1, false, 4);
    const QByteArray dta = *s.Save(kPath, true, 0);

    TUserStatistics back;
    ASSERT_EQ(back.Load(dta, kPath, true, nullptr), IUserStatistics::LoadResult::Loaded);
    EXPECT_EQ(back.Set2().Counters(u'a').ErrorHits, 1);
    EXPECT_EQ(back.Set1().Counters(u'b').SampleHits, 1);
    ASSERT_EQ(back.Words().Count(), 2);
    // Stored lower-case, in the order of the problem value as text: "25" before "8".
    EXPECT_EQ(back.Words().At(1).word, QByteArray("haus"));
    EXPECT_EQ(back.Words().At(2).word, QByteArray("tree"));
    // Saving the loaded copy gives the same bytes.
    EXPECT_EQ(*back.Save(kPath, true, 0), dta);

    // The words are scrambled with the file's name: another name reads other words.
    TUserStatistics elsewhere;
    elsewhere.Load(dta, QStringLiteral("/tmp/Other.DTA"), true, nullptr);
    EXPECT_NE(elsewhere.Words().At(1).word, QByteArray("haus"));
}

TEST(UserStatistics, ScrambleKeyIsThePathInWindowsForm)
{
    // PathKey turns slashes into backslashes and keeps the last 12 characters: the short path fits
    // whole, the long one leaves only the file name.
    EXPECT_EQ(TWordList::PathKey(QStringLiteral("/data/ab.DTA")), QByteArray("\\data\\ab.DTA"));
    EXPECT_EQ(TWordList::PathKey(kPath), QByteArray("KVEditor.DTA"));
    // The word is lowered first, so "Word" scrambles like "word", which Unscramble gives back as
    // hex digits turn into bytes again.
    const QByteArray hex = TWordList::Scramble("Word", "key");
    EXPECT_EQ(hex, QByteArray("1c0a0b0f"));  // w^k o^e r^y d^k
    EXPECT_EQ(TWordList::Unscramble(hex, "key"), QByteArray("word"));
    // An empty key leaves the bytes as they are.
    EXPECT_EQ(TWordList::Scramble("ab", QByteArray()), QByteArray("6162"));
}

TEST(UserStatistics, CutShortFilesAreCorrupt)
{
    TUserStatistics s;
    const QByteArray good = *s.Save(kPath, true, 0);
    // The cuts fall inside the header, one byte into the second key set, and two bytes into the
    // word count.
    const qsizetype cuts[] = {10, 28 + 1338, 28 + 2 * 1338 + 2};
    for (qsizetype n : cuts) {
        QString why;
        EXPECT_EQ(s.Load(good.left(n), kPath, true, &why), IUserStatistics::LoadResult::Corrupt) << n;
        EXPECT_FALSE(why.isEmpty());
    }
    // Without collected words the word count is not needed.
    EXPECT_EQ(s.Load(good.left(2704), kPath, false, nullptr), IUserStatistics::LoadResult::Loaded);
}

TEST(UserStatistics, WordCountBeyondTheStoreIsCapped)
{
    // 2500 records announced and present: only the store's 2000 slots are filled.
    QByteArray dta = Header(110) + QByteArray(2 * 1338, '\0') + Int32(2500);
    QByteArray key = TWordList::PathKey(kPath);
    // Each word is scrambled with the previous word in plain form as its key, the first with the
    // path key.
    for (int i = 0; i < 2500; ++i) {
        const QByteArray w = "w" + QByteArray::number(i);
        dta += Record(TWordList::Scramble(w, key), qint16(i % 13));  // ring positions 0..12
        key = w;
    }
    TUserStatistics s;
    ASSERT_EQ(s.Load(dta, kPath, true, nullptr), IUserStatistics::LoadResult::Loaded);
    EXPECT_EQ(s.Words().Count(), 2000);
    // Int_Counter follows the slots filled, not the 2500 announced.
    EXPECT_EQ(s.Words().Int_Counter, 2000);
    EXPECT_EQ(s.Words().At(2000).word, QByteArray("w1999"));
    // Slot n holds record n − 1: positions 0 and 11 come out as 1, while 10 is kept.
    EXPECT_EQ(s.Words().At(1).ringPos, 1);   // 0 is out of range
    EXPECT_EQ(s.Words().At(12).ringPos, 1);  // 11 too
    EXPECT_EQ(s.Words().At(11).ringPos, 10);
}

TEST(UserStatistics, OlderFilesReadTheirPlainWordRecords)
{
    // These records are read without unscrambling; the trailing 100 bytes are shorter than a
    // record and end the list without making the file corrupt.
    const QByteArray v10 = Header(10) + QByteArray(2 * 1338, '\0') + Record("alpha", 2, 5, 3) + Record("beta") +
                           QByteArray(100, 'x');  // a short record ends the list
    TUserStatistics s;
    ASSERT_EQ(s.Load(v10, kPath, true, nullptr), IUserStatistics::LoadResult::Loaded);
    ASSERT_EQ(s.Words().Count(), 2);
    EXPECT_EQ(s.Words().At(1).word, QByteArray("alpha"));
    EXPECT_EQ(s.Words().At(1).usage, 5);
    EXPECT_EQ(s.Words().Int_Counter, 2);

    // A full V10 store carries its ring counters after the 2000 records.
    QByteArray full = Header(5) + QByteArray(1338, '\0');
    for (int i = 0; i < 2000; ++i)
        full += Record("w" + QByteArray::number(i));
    full += Int32(17) + Int32(3);
    ASSERT_EQ(s.Load(full, kPath, true, nullptr), IUserStatistics::LoadResult::Loaded);
    EXPECT_EQ(s.Words().Int_Counter, 17);
    EXPECT_EQ(s.Words().WentOverRing, 3);
    QByteArray missing = full.left(full.size() - 8);
    // Without those last 8 bytes the file is corrupt.
    EXPECT_EQ(s.Load(missing, kPath, true, nullptr), IUserStatistics::LoadResult::Corrupt);
}

TEST(WordList, ProblemValuesAndTheRing)
{
    TWordList l;
    // AddOrUpdate returns the word's slot; the same word keeps its slot and each repeat raises
    // usage by one, from 0 on the first add.
    const int slot = l.AddOrUpdate("key", 3, false, 4);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(l.AddOrUpdate("key", 3, false, 4), slot);
    EXPECT_EQ(l.GetProblemPercentage(slot), 100);  // seven values of 3
    EXPECT_EQ(l.At(slot).usage, 6);
    // The flag argument is added to the word's flags.
    l.AddOrUpdate("key", 0, false, 8);  // hiding changes no value
    EXPECT_EQ(l.At(slot).flags, 4 | 8);
    EXPECT_EQ(l.GetProblemPercentage(slot), 100);
    // With true the flags end as 4 alone, and the 0 counts as a new problem value.
    l.AddOrUpdate("key", 0, true, 4);
    EXPECT_EQ(l.At(slot).flags, 4);
    EXPECT_EQ(l.GetProblemPercentage(slot), 75);  // 0·7 + 3·(6+5+...+1) = 63 of 84

    // Once wrapped, words met often survive.
    TWordList ring;
    for (int i = 0; i < 2000; ++i)
        ring.Add("w" + QByteArray::number(i), 0, 1);
    // Meeting w0 twice more gives it usage that the next add after a full ring respects.
    ring.AddOrUpdate("w0", 1, false, 1);
    ring.AddOrUpdate("w0", 1, false, 1);
    // The add past 2000 wraps the ring and lands in slot 2, not w0's slot 1.
    EXPECT_EQ(ring.Add("new", 0, 1), 2);
    EXPECT_EQ(ring.WentOverRing, 1);
    EXPECT_EQ(ring.At(1).word, QByteArray("w0"));
}

TEST(TypedTexts, FileLayoutAndRefusedCounts)
{
    TTypedTexts t;
    t.AddWords(QStringLiteral("mir"), QStringLiteral("mir"));
    t.AddWords(QStringLiteral("\u043c\u0438\u0440"), QStringLiteral("\u043c\u043e\u0440"));
    const QByteArray b = t.ToBytes();
    // The sixth value is the number of word pairs, two here; the test below writes 1000000 there,
    // at offset 20, and the file is refused.
    const qint32 head[] = {3, 5, 5, 5, 5, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(IntAt(b, 4 * i), head[i]);
    // Equal words store the code-11 marker as the typed word.
    EXPECT_EQ(IntAt(b, 24 + 4 + 6), 1);
    EXPECT_EQ(qFromLittleEndian<quint16>(b.constData() + 24 + 4 + 6 + 4), 11);

    TTypedTexts back;
    ASSERT_TRUE(back.FromBytes(b));
    // Reading the marker back gives the expected word as the typed one.
    EXPECT_EQ(back.TextOutput(0)->typed, QStringLiteral("mir"));
    EXPECT_EQ(back.TextOutput(1)->typed, QStringLiteral("\u043c\u043e\u0440"));
    // An index past the list gives no value.
    EXPECT_FALSE(back.TextOutput(2).has_value());

    QByteArray huge = b;
    qToLittleEndian<qint32>(1000000, huge.data() + 20);
    EXPECT_FALSE(back.FromBytes(huge));
    QByteArray longText = b;
    qToLittleEndian<qint32>(0x7fffffff, longText.data() + 24);
    EXPECT_FALSE(back.FromBytes(longText));
    // A refused file leaves WordList empty.
    EXPECT_TRUE(back.WordList.isEmpty());

    // The older layout: 16-bit lengths and one byte more.
    QByteArray old;
    for (qint32 v : {3, 5, 5, 5, 4, 1})
        old += Int32(v);
    // Each word here is a 16-bit length, its bytes and one byte more.
    old += QByteArray("\x02\x00" "ab\0" "\x02\x00" "ax\0", 10);
    ASSERT_TRUE(back.FromBytes(old));
    EXPECT_EQ(back.TextOutput(0)->typed, QStringLiteral("ax"));
}

TEST(TypedTexts, FailedSaveKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("u.TT3"));
    TTypedTexts t;
    t.AddWords(QStringLiteral("a"), QStringLiteral("b"));
    ASSERT_TRUE(t.Save(file));
    const QByteArray before = ReadBytes(file);
    // A folder in the way of the file makes the write fail.
    const QString blocked = dir.filePath(QStringLiteral("u.TT4"));
    // A folder with a subfolder under the target name keeps the file from being written.
    QDir().mkpath(blocked + QStringLiteral("/x"));
    QString error;
    EXPECT_FALSE(t.Save(blocked, &error));
    // The error text names the method that failed.
    EXPECT_TRUE(error.contains(QStringLiteral("TypedText.Save")));
    // The file saved earlier is untouched by the failed save.
    EXPECT_EQ(ReadBytes(file), before);
    TTypedTexts back;
    EXPECT_TRUE(back.Load(file));
    EXPECT_EQ(back.WordList.size(), 1);
}

// The profile loads the dictionary after the key sets, so clearing them keeps it.
class ProfileStatistics : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTextSource([](int n) { return QStringLiteral("T%1").arg(n); });
        SetClock(&clock);
        ctx.DataPath = dir.path();
        ctx.RootPath = dir.path();
        ctx.Statistics = &stats;
        // Each logged error is kept as "code text", so a test can count the errors.
        ctx.LogError = [this](int code, const QString &text) { logged.append(QStringLiteral("%1 %2").arg(code).arg(text)); };
    }
    void TearDown() override
    {
        // The clock and the text source are process-wide, so both are reset after each test.
        SetClock(nullptr);
        SetTextSource({});
    }
    FakeClock clock;
    QTemporaryDir dir;
    TUserStatistics stats;
    TUserContext ctx;
    QStringList logged;
};

// The profile holds key-set data in unicodediffkeys and there is no .DTA file; opening must read
// that set, and saving must keep the line and write a new statistics file.
TEST_F(ProfileStatistics, DictionarySurvivesAnOpenWithoutStatisticsFile)
{
    WriteBytes(dir.filePath(QStringLiteral("KVEditor.usr")),
               "UserName=KVEditor\r\nDateStarted=1.1.2026\r\nunicodediffkeys=1078,40,8,2,0,40,8,2,0,0\r\n");
    auto user = TUser::CreateUser(ctx, QStringLiteral("KVEditor"), -1, TUser::LockShareRead, false);
    EXPECT_EQ(stats.Set2().Counters(u'\u0436').ErrorHits, 2);
    ASSERT_TRUE(user->updateToDatabase());
    EXPECT_TRUE(ReadBytes(user->SettingsPath()).contains("unicodediffkeys=1078,40,8,2,0,40,8,2,0,0"));
    // 2708 bytes is the size of a store with no words.
    EXPECT_EQ(ReadBytes(user->StatisticsPath()).size(), 2708);
}

// A read-only open of a profile whose .DTA is too short must leave the file as it is, make no
// ".bad" copy, and log exactly one error.
TEST_F(ProfileStatistics, ReadOnlyOpenLeavesADamagedFileInPlace)
{
    WriteBytes(dir.filePath(QStringLiteral("KVEditor.usr")), "UserName=KVEditor\r\nDateStarted=1.1.2026\r\n");
    const QString dta = dir.filePath(QStringLiteral("KVEditor.DTA"));
    WriteBytes(dta, "short");
    auto user = TUser::CreateUser(ctx, QStringLiteral("KVEditor"), -1, TUser::LockReadOnly, false);
    EXPECT_EQ(ReadBytes(dta), QByteArray("short"));
    EXPECT_FALSE(QFile::exists(dta + QStringLiteral(".bad")));
    ASSERT_EQ(logged.size(), 1);
}

}  // namespace
