// Top-ten lists: the file format, the place of a score, and the lock around reading and writing.
#include "AtomicFile.h"
#include "FileLock.h"
#include "GameTestSupport.h"
#include "TestSupport.h"
#include "TopTen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

using namespace kv;

namespace {

// Builds one raw list entry of TtopTen::kEntryBytes zero bytes, then writes little-endian fields:
// the stored name length at offset 0, the name as UTF-16 code units from offset 4 (at most 128, so
// bytes 4 to 259), the score at 260 and the day at 264. The length is written as given and not
// taken from the name, so a test can store a length that disagrees with the name it holds.
QByteArray Entry(const QString &name, qint32 score, qint32 day = 46000, qint32 length = 128)
{
    // The zero fill leaves every unused name unit NUL, which the loader reads as the end of the
    // name (see NamesReadClampedAndEndAtNul).
    QByteArray b(TtopTen::kEntryBytes, '\0');
    qToLittleEndian<qint32>(length, b.data());
    // The loop stops at 128 code units, so a longer name is cut here by units, with no care for
    // surrogate pairs.
    for (int i = 0; i < name.size() && i < 128; ++i)
        qToLittleEndian<quint16>(name.at(i).unicode(), b.data() + 4 + 2 * i);
    qToLittleEndian<qint32>(score, b.data() + 260);
    qToLittleEndian<qint32>(day, b.data() + 264);
    return b;
}

// Gives count entries named P1, P2 and so on, with scores falling by 10 from best: Entries(3)
// holds 5000, 4990 and 4980, and the hundredth entry of Entries(101) holds 5000 - 990 = 4010.
QByteArray Entries(int count, int best = 5000)
{
    QByteArray b;
    for (int i = 0; i < count; ++i)
        b += Entry(QStringLiteral("P%1").arg(i + 1), best - 10 * i);
    return b;
}

// Each test gets its own temporary folder, and every TtopTen is built on it. The clock, logged and
// errors used below come from kvtest::GameWorld.
class TopTenTest : public kvtest::GameWorld {
protected:
    // Maps a list name, in the case given, to its file in the test folder.
    QString FileOf(const QString &name) const { return dir.filePath(name + QStringLiteral(".kvtopten")); }
    QTemporaryDir dir;
};

// Golden folders: tests/golden/topten/<case>/ holds input.kvtopten (none: no file yet); the
// view's set-up (load, the defaults written when there is no file) gives expected.kvtopten.
class GoldenTopTen : public kvtest::GameWorld, public ::testing::WithParamInterface<QString> {};

// When the case has an input, it is copied as "Bubbles.kvtopten" but loaded as "bubbles", so
// loading must find the file whatever its case. A load that does not return 1 is followed by
// SaveTop10List(10), which writes the defaults; a good load is saved with 0.
TEST_P(GoldenTopTen, LoadAndSaveGiveExpectedBytes)
{
    const QString folder = kvtest::GoldenPath(QStringLiteral("topten/") + GetParam());
    QTemporaryDir dir;
    const QString input = folder + QStringLiteral("/input.kvtopten");
    if (QFile::exists(input))
        kvtest::WriteBytes(dir.filePath(QStringLiteral("Bubbles.kvtopten")), kvtest::ReadBytes(input));
    TtopTen list(dir.path());
    if (list.LoadTop10List(QStringLiteral("bubbles")) != 1)
        ASSERT_EQ(list.SaveTop10List(10), 1);
    else
        ASSERT_EQ(list.SaveTop10List(0), 1);
    // The list's name is found without regard to case; a new one is named as asked.
    EXPECT_EQ(QFileInfo(list.Name).fileName(),
              QFile::exists(input) ? QStringLiteral("Bubbles.kvtopten") : QStringLiteral("bubbles.kvtopten"));
    // Reads back the file the list reports in Name, which is the file it actually wrote.
    const QByteArray saved = kvtest::ReadBytes(list.Name);
    EXPECT_EQ(saved, kvtest::GoldenExpected(folder + QStringLiteral("/expected.kvtopten"), saved));
}

// One test runs for each case folder that GoldenCases finds, named by GoldenTestName.
INSTANTIATE_TEST_SUITE_P(Folders, GoldenTopTen, ::testing::ValuesIn(kvtest::GoldenCases(QStringLiteral("topten"))),
                         [](const auto &info) { return kvtest::GoldenTestName(info.param); });

// A missing file loads as -1 and logs nothing. Saving with 10 then writes the defaults, and a
// fresh object reads them back as ten "Kestrova" rows scored 930, 860, … 300, all on day 46000.
TEST_F(TopTenTest, DefaultsAreWrittenOnlyForAMissingFileAndReadBack)
{
    TtopTen list(dir.path());
    EXPECT_EQ(list.LoadTop10List(QStringLiteral("Bubbles")), -1);
    EXPECT_EQ(list.SaveTop10List(10), 1);
    EXPECT_EQ(QFileInfo(FileOf(QStringLiteral("Bubbles"))).size(), 2680);

    TtopTen again(dir.path());
    ASSERT_EQ(again.LoadTop10List(QStringLiteral("Bubbles")), 1);
    EXPECT_EQ(again.MaxRecords, 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(again.TopTableList[i].Name, "Kestrova");
        EXPECT_EQ(again.TopTableList[i].Score, 930 - 70 * i);
        EXPECT_EQ(again.TopTableList[i].Date, 46000);
    }
    EXPECT_TRUE(logged.isEmpty());
}

// The default tenth score is 930 - 9 * 70 = 300. A score of 299 misses the list, while 300 and 301
// take place 10. A score of 931 takes place 1. A score of 860 ties the second row, so it goes
// below that row and lands third.
TEST_F(TopTenTest, ScoreAgainstTheTenthEntry)
{
    // One point below the tenth leaves the file as it was; the tenth's score replaces it; an
    // equal score goes below the older ones.
    const struct {
        qint32 score;
        int place;
        bool written;
    } cases[] = {{299, 0, false}, {300, 10, true}, {301, 10, true}, {931, 1, true}, {860, 3, true}};
    for (const auto &c : cases) {
        // Every case starts from freshly saved defaults, so no case sees what an earlier case
        // inserted.
        TtopTen fresh(dir.path());
        QFile::remove(FileOf(QStringLiteral("Wordtris")));
        fresh.LoadTop10List(QStringLiteral("Wordtris"));
        ASSERT_EQ(fresh.SaveTop10List(10), 1);
        const QByteArray before = kvtest::ReadBytes(FileOf(QStringLiteral("Wordtris")));
        // A second, unloaded object is used: ConfirmScore gets only the list name and works from
        // the file.
        TtopTen list(dir.path());
        const TtopTen::Confirmed done = list.ConfirmScore(QStringLiteral("Wordtris"), c.score, QStringLiteral("Anna"));
        EXPECT_EQ(done.place, c.place) << c.score;
        EXPECT_EQ(done.written, c.written) << c.score;
        const QByteArray after = kvtest::ReadBytes(FileOf(QStringLiteral("Wordtris")));
        // Whether or not the score gets in, the file keeps ten entries.
        ASSERT_EQ(after.size(), 2680);
        if (!c.written) {
            EXPECT_EQ(after, before);
            continue;
        }
        TtopTen read(dir.path());
        ASSERT_EQ(read.LoadTop10List(QStringLiteral("Wordtris")), 1);
        EXPECT_EQ(read.TopTableList[c.place - 1].Name, "Anna");
        EXPECT_EQ(read.TopTableList[c.place - 1].Score, c.score);
        // After an insert above place 10, every lower row moves down one place. The old tenth
        // (300) drops off, and the old ninth (930 - 8 * 70 = 370) becomes the tenth.
        EXPECT_EQ(read.TopTableList[9].Score, c.place == 10 ? c.score : 370) << "the old tenth leaves";
    }
}

// SetName counts places from 1, so place 1 is TopTableList[0]. A name of 200 units is cut to 128.
// A name whose 128th and 129th units form one surrogate pair is cut to 127 units, so the pair is
// not split. This list is never loaded, yet row 3 shows the default score 790, so the defaults are
// already in place after construction.
TEST_F(TopTenTest, NamesAreCutAndSemicolonsShowAsTheWinner)
{
    TtopTen list(dir.path());
    const QString longName = QString(127, u'x') + QStringLiteral("\U0001F600") + QStringLiteral("tail");
    list.SetName(1, QString(200, u'n'));
    list.SetName(2, longName);
    list.SetName(3, QStringLiteral("a;b"));
    EXPECT_EQ(list.TopTableList[0].Name, QString(128, u'n'));
    EXPECT_EQ(list.TopTableList[1].Name, QString(127, u'x')) << "a surrogate pair is never split";
    // A name holding ";" would break the ";"-joined rows, so GetTop10List shows "the Winner" in
    // its place. TopTableList[2] reads "the Winner" afterwards, which shows the replacement is
    // stored and not only displayed.
    const QStringList rows = list.GetTop10List(3);
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("the Winner;790;")));
    EXPECT_EQ(list.TopTableList[2].Name, "the Winner");

    // The same 128-unit cut also applies to names that ConfirmScore writes to a file.
    TtopTen viaFile(dir.path());
    viaFile.ConfirmScore(QStringLiteral("Bubbles"), 5000, QString(200, u'z'));
    TtopTen read(dir.path());
    ASSERT_EQ(read.LoadTop10List(QStringLiteral("Bubbles")), 1);
    EXPECT_EQ(read.TopTableList[0].Name, QString(128, u'z'));
}

// 101 entries load as 100 rows, the last scoring 4010. A file of 3 entries is filled out to ten
// rows with "Nobody" rows scored 1. A trailing 262-byte piece of an eleventh entry is ignored, so
// the tenth full entry (4910) stays last. An empty file loads as 1 with ten rows, not as a missing
// file (-1).
TEST_F(TopTenTest, EntryCountsOfTheFile)
{
    const struct {
        const char *what;
        QByteArray bytes;
        int maxRecords;
        qint32 lastScore;
    } cases[] = {
        {"101 entries: the first 100", Entries(101), 100, 5000 - 990},
        {"3 entries: ten rows, Nobody below", Entries(3), 10, 1},
        {"a short entry keeps its whole fields", Entries(10) + Entry(QStringLiteral("Cut"), 1).left(262), 10, 4910},
        {"empty file", QByteArray(), 10, 1},
    };
    for (const auto &c : cases) {
        kvtest::WriteBytes(FileOf(QStringLiteral("Bubbles")), c.bytes);
        TtopTen list(dir.path());
        ASSERT_EQ(list.LoadTop10List(QStringLiteral("Bubbles")), 1) << c.what;
        EXPECT_EQ(list.MaxRecords, c.maxRecords) << c.what;
        EXPECT_EQ(list.TopTableList[list.MaxRecords - 1].Score, c.lastScore) << c.what;
    }
    // Beating a shown "Nobody" row takes its place.
    kvtest::WriteBytes(FileOf(QStringLiteral("Bubbles")), Entries(3));
    TtopTen list(dir.path());
    const TtopTen::Confirmed done = list.ConfirmScore(QStringLiteral("Bubbles"), 2, QStringLiteral("Low"));
    EXPECT_EQ(done.place, 4);
    EXPECT_EQ(QFileInfo(FileOf(QStringLiteral("Bubbles"))).size(), 2680);
}

// A stored length of 500 is clamped to 128, and the name then stops at the NUL placed in its third
// unit, giving "An". A length of -3 gives an empty name. A length of 3 takes the first three units
// of "Carla".
TEST_F(TopTenTest, NamesReadClampedAndEndAtNul)
{
    QByteArray bytes = Entry(QStringLiteral("Anna"), 900, 46000, 500) + Entry(QStringLiteral("Bo"), 800, 46000, -3)
                       + Entry(QStringLiteral("Carla"), 700, 46000, 3);
    // Offset 4 + 2 * 2 is the third name unit of the first entry.
    qToLittleEndian<quint16>(0, bytes.data() + TtopTen::kEntryBytes * 0 + 4 + 2 * 2);  // "An\0a"
    kvtest::WriteBytes(FileOf(QStringLiteral("Bubbles")), bytes);
    TtopTen list(dir.path());
    ASSERT_EQ(list.LoadTop10List(QStringLiteral("Bubbles")), 1);
    EXPECT_EQ(list.TopTableList[0].Name, "An");
    EXPECT_EQ(list.TopTableList[1].Name, "");
    EXPECT_EQ(list.TopTableList[2].Name, "Car");
}

// Each Wait call advances the fake clock and releases the other holder's exclusive lock once
// releaseAt is reached. With 2000 ms the lock is freed within the tries. With 3000 ms the tries
// run out, AskRetry is asked once and declines, and the load returns -2 and logs -802.
TEST_F(TopTenTest, LockedFileWaitsThenAsks)
{
    // Fifteen tries 200 ms apart cover 2.8 s: a lock held 2 s needs no question, 3 s does.
    for (const int heldMs : {2000, 3000}) {
        TtopTen seed(dir.path());
        QFile::remove(FileOf(QStringLiteral("Bubbles")));
        seed.LoadTop10List(QStringLiteral("Bubbles"));
        ASSERT_EQ(seed.SaveTop10List(10), 1);
        const QByteArray before = kvtest::ReadBytes(FileOf(QStringLiteral("Bubbles")));

        ShareLock other;
        ASSERT_TRUE(other.Acquire(FileOf(QStringLiteral("Bubbles")), Access::ReadWrite, Share::None));
        // The release time is measured on the fake clock, so the test never really sleeps.
        const qint64 releaseAt = clock.TickMs() + heldMs;
        TtopTen list(dir.path());
        list.Wait = [&](int ms) {
            clock.Advance(ms);
            if (clock.TickMs() >= releaseAt)
                other.Release();
        };
        int questions = 0;
        list.AskRetry = [&] { ++questions; return false; };
        // Cleared so that only the codes from this load are compared.
        logged.clear();
        const int loaded = list.LoadTop10List(QStringLiteral("Bubbles"));
        if (heldMs == 2000) {
            EXPECT_EQ(loaded, 1);
            EXPECT_EQ(questions, 0);
            continue;
        }
        EXPECT_EQ(loaded, -2);
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(logged, QList<int>{-802});
        // The defaults show, but they never go over the real list.
        EXPECT_EQ(list.SaveTop10List(10), -3);
        EXPECT_EQ(kvtest::ReadBytes(FileOf(QStringLiteral("Bubbles"))), before);
    }
}

// Another holder has the file open for reading, shared only with readers, so writing the new best
// score cannot get its lock. With QuestionsAllowed returning false, the retry question must not be
// asked. The result is status -2 with -801 logged, and the file is unchanged.
TEST_F(TopTenTest, NoQuestionWhileQuestionsAreBarredAndNothingWritten)
{
    kvtest::WriteBytes(FileOf(QStringLiteral("Bubbles")), Entries(12));
    const QByteArray before = kvtest::ReadBytes(FileOf(QStringLiteral("Bubbles")));
    ShareLock reader;
    ASSERT_TRUE(reader.Acquire(FileOf(QStringLiteral("Bubbles")), Access::Read, Share::Read));
    TtopTen list(dir.path());
    list.Wait = [&](int ms) { clock.Advance(ms); };
    list.AskRetry = [] { ADD_FAILURE() << "asked during a forced exit"; return true; };
    list.QuestionsAllowed = [] { return false; };
    const TtopTen::Confirmed done = list.ConfirmScore(QStringLiteral("Bubbles"), 99999, QStringLiteral("Anna"));
    EXPECT_EQ(done.status, -2);
    EXPECT_FALSE(done.written);
    EXPECT_EQ(logged, QList<int>{-801});
    EXPECT_EQ(kvtest::ReadBytes(FileOf(QStringLiteral("Bubbles"))), before);
}

// A folder with the list's file name cannot be read as a list. The load returns -7 and shows the
// defaults (930 on top). Saving returns -3, and ConfirmScore returns -7 without writing. The log
// holds -802 from the load, then -801 from the refused write, and the folder is still there
// afterwards.
TEST_F(TopTenTest, UnreadableListIsNeverWrittenOver)
{
    // A folder where the list should be cannot be read: the defaults show, nothing is written.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Bubbles.kvtopten")));
    // Gives the folder some content, so it is not empty.
    kvtest::WriteBytes(dir.filePath(QStringLiteral("Bubbles.kvtopten/keep")), "x");
    TtopTen list(dir.path());
    EXPECT_EQ(list.LoadTop10List(QStringLiteral("Bubbles")), -7);
    EXPECT_EQ(list.TopTableList[0].Score, 930);
    EXPECT_EQ(list.SaveTop10List(10), -3);
    const TtopTen::Confirmed done = list.ConfirmScore(QStringLiteral("Bubbles"), 5000, QStringLiteral("Anna"));
    EXPECT_EQ(done.status, -7);
    EXPECT_FALSE(done.written);
    EXPECT_EQ(logged, (QList<int>{-802, -801}));
    EXPECT_TRUE(QFileInfo(FileOf(QStringLiteral("Bubbles"))).isDir());
}

// WriteFault makes every write to a ".kvtopten" path fail. It is reset right after the call so
// that later tests write normally. The place is still worked out (1), but nothing is written, -801
// goes to errors, and the old list stays byte for byte.
TEST_F(TopTenTest, FailedWriteKeepsTheOldList)
{
    kvtest::WriteBytes(FileOf(QStringLiteral("Bubbles")), Entries(10));
    const QByteArray before = kvtest::ReadBytes(FileOf(QStringLiteral("Bubbles")));
    WriteFault::Set([](const QString &path) { return path.endsWith(QStringLiteral(".kvtopten")); });
    TtopTen list(dir.path());
    const TtopTen::Confirmed done = list.ConfirmScore(QStringLiteral("Bubbles"), 99999, QStringLiteral("Anna"));
    WriteFault::Set(nullptr);
    EXPECT_EQ(done.place, 1);
    EXPECT_FALSE(done.written);
    EXPECT_EQ(errors, QList<int>{-801});
    EXPECT_EQ(kvtest::ReadBytes(FileOf(QStringLiteral("Bubbles"))), before);
}

}  // namespace
