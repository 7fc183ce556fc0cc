// Review databases: the two record files, the reader's checks, the writer's failure paths and
// the build from a course. Golden folders: tests/golden/review-db/<case>/ holds a course file
// (named after the case) with its texts, expected.tsv (written by hand: the groups as the
// build rules give them) and expected.hdr/.wzd; KV_REGENERATE_GOLDEN=1 rewrites the last two.
#include "AtomicFile.h"
#include "Contents.h"
#include "CourseEnv.h"
#include "KeyDataLevels.h"
#include "ReviewBuild.h"
#include "ReviewDb.h"
#include "StrUtils.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace {

using kv::TReviewBuild;

// Everything one run of TReviewBuild leaves behind, copied out so that tests can check it after
// the build object is gone.
struct Built {
    TReviewBuild::State state;
    QStringList log;
    kv::TReviewDatabase db;
    QString status, header, data, error;
    int dropped = 0;
    bool wizardChanged = false;
};

// Runs a build to its end on the calling thread; each log line the build reports is appended to
// b.log as it comes.
Built BuildCourse(const QString &course, kv::TReviewBuildSetup setup = {})
{
    Built b;
    TReviewBuild build(std::move(setup), course, [&b](const QString &line) { b.log << line; });
    build.Run();
    b.state = build.GetState();
    b.db = build.Database();
    b.status = build.Status();
    b.header = build.HeaderPath();
    b.data = build.DataPath();
    b.error = build.Error();
    b.dropped = build.DroppedWords();
    b.wizardChanged = build.WizardChanged();
    return b;
}

kv::TReviewBuildSetup QwertySetup(const QString &out = QString())
{
    // The keyboard layouts are read once and shared by every test that asks for the QWERTY setup.
    static kv::TTypableLayouts layouts(kvtest::DataPath(QStringLiteral("keyboards")));
    kv::TReviewBuildSetup s;
    s.layout = kv::KeyLevelLayout(layouts.Layout(QStringLiteral("qwerty.kbd")));
    s.hasKeyData = true;
    s.installFolder = kvtest::DataPath();
    s.outFolder = out;
    return s;
}

class ReviewGolden : public ::testing::TestWithParam<QString> {};

// Each case is copied to a temporary folder and built twice, into out0 and out1. The first run is
// compared with the golden files and read back for the hand-written TSV. The second run must give
// the same bytes, and the course file must be left unchanged.
TEST_P(ReviewGolden, BuildsTheExpectedFilesTwiceAlike)
{
    const QString folder = kvtest::GoldenPath(QStringLiteral("review-db/") + GetParam());
    QTemporaryDir dir;
    kvtest::CopyTree(folder, dir.path());
    const QString course = dir.filePath(GetParam() + QStringLiteral(".cnt"));
    const QByteArray courseBytes = kvtest::ReadBytes(course);
    QByteArray first[2];
    for (int run = 0; run < 2; ++run) {
        // A default setup has no layout and no key data; only the output folder is set.
        kv::TReviewBuildSetup setup;
        setup.outFolder = dir.filePath(QStringLiteral("out%1").arg(run));
        QDir().mkpath(setup.outFolder);
        const Built b = BuildCourse(course, setup);
        ASSERT_EQ(b.state, TReviewBuild::Completed) << b.error.toStdString();
        EXPECT_FALSE(b.wizardChanged);
        const QByteArray hdr = kvtest::ReadBytes(b.header), wzd = kvtest::ReadBytes(b.data);
        if (run == 0) {
            EXPECT_EQ(hdr, kvtest::GoldenExpected(folder + QStringLiteral("/expected.hdr"), hdr));
            EXPECT_EQ(wzd, kvtest::GoldenExpected(folder + QStringLiteral("/expected.wzd"), wzd));
            kv::TReviewDatabase read;
            QStringList faults;
            ASSERT_TRUE(kv::ReadReviewDatabase(b.header, b.data, &read, &faults));
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
            EXPECT_EQ(kv::ReviewDumpTsv(read).toStdString(),
                      QString::fromUtf8(kvtest::ReadBytes(folder + QStringLiteral("/expected.tsv"))).toStdString());
            first[0] = hdr;
            first[1] = wzd;
        } else {
            EXPECT_EQ(hdr, first[0]);
            EXPECT_EQ(wzd, first[1]);
        }
    }
    EXPECT_EQ(kvtest::ReadBytes(course), courseBytes);
}

INSTANTIATE_TEST_SUITE_P(Folders, ReviewGolden, ::testing::ValuesIn(kvtest::GoldenCases(QStringLiteral("review-db"))),
                         [](const auto &info) { return kvtest::GoldenTestName(info.param); });

TEST(ReviewSelection, ScoresAndThresholds)
{
    struct Case {
        QStringList sorted;
        char16_t key;
        int threshold;
        QStringList expected;
    };
    const Case cases[] = {
        // 12 + 1, 12 + 1 and 4: the later equal score goes to the front, 4 is not above 5.
        {{"data", "date", "read"}, u'd', 5, {"date", "data"}},
        {{"data", "date", "read"}, u'd', 2, {"date", "data", "read"}},
        // 16, then 3 and 2 appended in walk order; with threshold 2 the 2 is dropped.
        {{"area", "bear", "ear"}, u'a', 1, {"area", "bear", "ear"}},
        {{"area", "bear", "ear"}, u'a', 2, {"area", "bear"}},
        {{"bb", "cc"}, u'a', 0, {"cc", "bb"}},
        {{}, u'a', 1, {}},
    };
    // Each case gives the sorted words, the key and the score threshold; the comments above the
    // cases trace their scores.
    for (const Case &c : cases)
        EXPECT_EQ(kv::SelectReviewWords(c.sorted, QChar(c.key), c.threshold), c.expected)
            << c.sorted.join(u',').toStdString() << " " << c.threshold;
}

TEST(ReviewSelection, CandidatesKeepEveryLetterAndDigit)
{
    // A candidate is lower-cased and loses punctuation at either end, but keeps an apostrophe
    // inside it. A digit, or a letter that is not a review key such as ø, anywhere in the token
    // empties it.
    const std::pair<const char16_t *, const char16_t *> cases[] = {
        {u"end.", u"end"},         {u"Don't", u"don't"},  {u"(sad!", u"sad"},  {u"\u00C9T\u00C9", u"\u00E9t\u00E9"},
        {u"2000", u""},            {u"7.45", u""},        {u"(50%", u""},      {u"sm\u00F8rrebr\u00F8d", u""},
        {u"abc1", u""},            {u"...", u""},         {u"stra\u00DFe", u"stra\u00DFe"},
    };
    for (const auto &[token, want] : cases)
        EXPECT_EQ(kv::ReviewCandidate(QString::fromUtf16(token)), QString::fromUtf16(want)) << QString::fromUtf16(token).toStdString();
    // Decomposed accents and the typographic apostrophe read as the composed letter and "'".
    EXPECT_EQ(kv::ReviewTokens(QStringLiteral("cafe\u0301 it\u2019s $loop$tree-top\r\nx")),
              (QStringList{"caf\u00E9", "it's", "tree", "top", "\r", "x"}));
    // Review keys are lower-case a to z, the digits, full stop, comma, apostrophe, é and ß.
    for (QChar c : QStringLiteral("az09.,'\u00E9\u00DF"))
        EXPECT_TRUE(kv::IsReviewKey(c)) << int(c.unicode());
    // Upper-case letters, semicolon, hyphen, ø and Cyrillic letters are not review keys.
    for (QChar c : QStringLiteral("AZ\u00C9;-\u00F8\u0411"))
        EXPECT_FALSE(kv::IsReviewKey(c)) << int(c.unicode());
}

TEST(ReviewDatabase, ReaderRefusesWhatDoesNotFit)
{
    kv::TReviewDatabase good;
    good.words = QStringList{"alpha", "beta", "gamma"};
    // Each group is given as key, level, kind, first word and word count. The first group has key
    // a, level 3, kind 1 and covers words 0 and 1.
    good.groups = {{u'a', 3, 1, 0, 2}, {u'g', 4, 1, 2, 1}};
    const QByteArray hdr = good.HeaderBytes(), wzd = good.DataBytes();
    // Each header record takes 10 bytes, so two groups give 20; each word takes 25 bytes, so three
    // words give 75.
    ASSERT_EQ(hdr.size(), 20);
    ASSERT_EQ(wzd.size(), 75);
    // The first record holds its five fields as little-endian 16-bit values: 0x61 for a, then 3,
    // 1, 0 and 2.
    EXPECT_EQ(hdr.left(10), QByteArray("\x61\x00\x03\x00\x01\x00\x00\x00\x02\x00", 10));

    // Builds a single 10-byte header record, to be appended after the two good records.
    auto rec = [](int key, int level, int kind, int first, int count) {
        kv::TReviewDatabase d;
        d.groups = {{char16_t(key), level, kind, first, count}};
        return d.HeaderBytes();
    };
    QByteArray longWord = wzd;
    // Byte 25 is the first byte of the second 25-byte word record (beta); setting it to 200 makes
    // that word over-long.
    longWord[25] = char(200);
    QByteArray control = wzd;
    // The first letter of beta becomes the control character BEL.
    control[26] = '\x07';
    struct Case {
        const char *what;
        QByteArray header, data;
        int groups;      // accepted
        int emptyWords;  // refused words
    };
    // A bad appended record is dropped while the two good groups stay. Trailing bytes shorter than
    // a record are ignored. A refused word is kept as an empty string, so the other words keep
    // their indexes. A header shorter than one record, or missing data, gives no groups.
    const Case cases[] = {
        {"whole", hdr, wzd, 2, 0},
        {"partial header record", hdr + QByteArray("\x01\x02\x03", 3), wzd, 2, 0},
        {"partial data record", hdr, wzd + QByteArray(7, 'x'), 2, 0},
        {"negative first", hdr + rec('b', 1, 1, -5, 2), wzd, 2, 0},
        {"count past the data", hdr + rec('b', 1, 1, 2, 32767), wzd, 2, 0},
        {"zero count", hdr + rec('b', 1, 1, 0, 0), wzd, 2, 0},
        {"negative level", hdr + rec('b', -1, 1, 0, 1), wzd, 2, 0},
        {"over-long word", hdr, longWord, 2, 1},
        {"control character", hdr, control, 2, 1},
        {"header cut to nothing", hdr.left(9), wzd, 0, 0},
        {"data missing", hdr, QByteArray(), 0, 0},
    };
    for (const Case &c : cases) {
        QStringList faults;
        const kv::TReviewDatabase db = kv::DecodeReviewDatabase(c.header, c.data, &faults);
        EXPECT_EQ(int(db.groups.size()), c.groups) << c.what;
        EXPECT_EQ(int(db.words.count(QString())), c.emptyWords) << c.what;
        // Every case but the whole pair must report at least one fault.
        EXPECT_EQ(faults.isEmpty(), std::string(c.what) == "whole") << c.what;
        // Words a group hands out are never empty, even when its slice covers a refused word.
        for (const auto &g : db.groups)
            for (const QString &w : kv::ReviewGroupWords(db, g))
                EXPECT_FALSE(w.isEmpty()) << c.what;
    }
    // A key is the UTF-16 unit as a signed 16-bit pattern.
    kv::TReviewDatabase wide;
    wide.words = QStringList{"x"};
    // Keys 0xE9, 0x0436 and 0xFF0C; 0xFF0C is above 0x7FFF and so negative as a signed 16-bit
    // pattern, yet it must still come back unchanged.
    wide.groups = {{char16_t(0xE9), 1, 1, 0, 1}, {char16_t(0x0436), 1, 1, 0, 1}, {char16_t(0xFF0C), 1, 1, 0, 1}};
    const kv::TReviewDatabase back = kv::DecodeReviewDatabase(wide.HeaderBytes(), wide.DataBytes(), nullptr);
    EXPECT_EQ(back.groups, wide.groups);
}

// SetUp writes an old pair to disk, and each test checks that a failed write leaves that pair in
// place.
class ReviewWriter : public ::testing::Test {
protected:
    void SetUp() override
    {
        oldDb.words = QStringList{"old"};
        oldDb.groups = {{u'o', 1, 1, 0, 1}};
        newDb.words = QStringList{"new", "newer"};
        newDb.groups = {{u'n', 2, 1, 0, 2}};
        ASSERT_TRUE(kv::WriteReviewDatabase(hdr, wzd, oldDb));
    }
    // The fault hook is global, so it is cleared after each test, including one that stopped half
    // way.
    void TearDown() override { kv::WriteFault::Set(nullptr); }
    void ExpectOld()
    {
        EXPECT_EQ(kvtest::ReadBytes(hdr), oldDb.HeaderBytes());
        EXPECT_EQ(kvtest::ReadBytes(wzd), oldDb.DataBytes());
    }
    QTemporaryDir dir;
    // hdr and wzd take their paths from dir, so dir must stay declared before them; members are
    // built in the order they are declared.
    QString hdr = dir.filePath(QStringLiteral("w.hdr")), wzd = dir.filePath(QStringLiteral("w.wzd"));
    kv::TReviewDatabase oldDb, newDb;
};

TEST_F(ReviewWriter, AFailedCommitKeepsTheOldPair)
{
    // The data file fails first, then the header. Either way the error names the failing file and
    // both old files stay.
    for (const QString &failing : {wzd, hdr}) {
        kv::WriteFault::Set([failing](const QString &path) { return path == failing; });
        QString error;
        EXPECT_FALSE(kv::WriteReviewDatabase(hdr, wzd, newDb, &error));
        EXPECT_TRUE(error.contains(QFileInfo(failing).fileName())) << error.toStdString();
        ExpectOld();
    }
    kv::WriteFault::Set(nullptr);
    ASSERT_TRUE(kv::WriteReviewDatabase(hdr, wzd, newDb));
    EXPECT_EQ(kvtest::ReadBytes(wzd), newDb.DataBytes());
}

TEST_F(ReviewWriter, AGroupPastTheSixteenBitIndexIsRefusedBeforeWriting)
{
    kv::TReviewDatabase big;
    // kReviewMaxFirst + 2 words let the group start at word kReviewMaxFirst + 1 and still lie
    // inside the list. Only the 16-bit index is too large, and the write is refused before any
    // file is touched.
    big.words = QStringList(kv::kReviewMaxFirst + 2, QStringLiteral("w"));
    big.groups = {{u'w', 1, 1, kv::kReviewMaxFirst + 1, 1}};
    QString error;
    EXPECT_FALSE(kv::WriteReviewDatabase(hdr, wzd, big, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("16 bits"))) << error.toStdString();
    ExpectOld();
}

TEST_F(ReviewWriter, AFolderAtTheHeaderPathFailsAndLeavesNoMixedPair)
{
    // A folder stands at the header path, so the header cannot be written; the data file must
    // still hold the old bytes, so the pair is never mixed.
    QFile::remove(hdr);
    ASSERT_TRUE(QDir().mkpath(hdr + QStringLiteral("/inside")));
    QString error;
    EXPECT_FALSE(kv::WriteReviewDatabase(hdr, wzd, newDb, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(kvtest::ReadBytes(wzd), oldDb.DataBytes());
}

// The bundled courses, built on a copy of the installation.
class ReviewBundled : public ::testing::Test {
protected:
    // The whole installation is copied into a temporary home, since a build writes its files next
    // to the course.
    void SetUp() override { kvtest::CopyTree(kvtest::DataPath(), home.path()); }
    QString Course(const QString &name) const { return home.filePath(QStringLiteral("lessons/") + name); }
    QTemporaryDir home;
};

TEST_F(ReviewBundled, NoEmptyWordsAndNoCourseWrite)
{
    // Both bundled courses must build. The header is named after the course file, no empty word is
    // stored, at least one token is dropped, and the course file is left unchanged.
    for (const QString &name : {QStringLiteral("en_qwerty.cnt"), QStringLiteral("numpad.cnt")}) {
        const QByteArray before = kvtest::ReadBytes(Course(name));
        const Built b = BuildCourse(Course(name), QwertySetup());
        ASSERT_EQ(b.state, TReviewBuild::Completed) << b.error.toStdString();
        EXPECT_FALSE(b.wizardChanged) << name.toStdString();
        EXPECT_EQ(QFileInfo(b.header).fileName(), QFileInfo(name).completeBaseName() + QStringLiteral(".hdr"));
        EXPECT_FALSE(b.db.words.contains(QString())) << name.toStdString();
        EXPECT_GT(b.dropped, 0) << name.toStdString();  // numbers and prices are dropped, not emptied
        EXPECT_EQ(kvtest::ReadBytes(Course(name)), before);
        EXPECT_EQ(b.log.last(), QStringLiteral("Database creation completed. Click Close to Exit"));
    }
}

// The build as first described: for each key every drill's text is read and cut again.
// lines: each key's log line, the whole selection.
kv::TReviewDatabase PerKeyLoop(const QString &course, const kv::TReviewBuildSetup &setup, QStringList *lines = nullptr)
{
    kv::TReviewDatabase db;
    const kv::TPrivateCourse c = kv::LoadPrivateCourse(course, setup.layout, setup.hasKeyData);
    kv::TDrillTextFiles files;
    files.SetInstallFolder(setup.installFolder);
    const QString folder = QFileInfo(course).absolutePath();
    QSet<QString> pairs;
    for (qsizetype l = qsizetype(c.contents->Chapters.size()) - 1; l >= 0; --l)
        for (const auto &ex : c.contents->Chapters[size_t(l)]->Exercises) {
            const int k = c.LevelOf(*ex);
            QString studied, fresh;
            for (int i = 0; i < std::min<qsizetype>(k, c.keyLevels.size()); ++i)
                studied += c.keyLevels[i];
            // Levels outside the list are skipped; k = 1 gives only level 0 as fresh.
            for (int i : {k - 1, k - 2})
                if (i >= 0 && i < c.keyLevels.size())
                    fresh += c.keyLevels[i];
            for (QChar raw : studied) {
                if (!kv::IsReviewKey(raw))
                    continue;
                const QChar key = raw.toLower();
                QStringList candidates;
                for (const auto &drill : ex->EventLoaders) {
                    int status = 0;
                    for (const QString &t : kv::ReviewTokens(kv::GetEventText(*drill, status, 1, folder, files))) {
                        // A token counts only if it holds the key, in either case, and is 4 to 10
                        // characters long.
                        if (!t.toLower().contains(key) || t.size() <= 3 || t.size() > 10)
                            continue;
                        const QString w = kv::ReviewCandidate(t);
                        // pairs spans the whole course, so a word goes to a key only once, in the
                        // first exercise the backward walk reaches.
                        if (!w.isEmpty() && !pairs.contains(key + w)) {
                            pairs.insert(key + w);
                            candidates << w;
                        }
                    }
                }
                std::sort(candidates.begin(), candidates.end());
                QStringList sel;
                int limit = 4;
                // A fresh key first tries threshold 2 and falls back to 1 when that leaves fewer
                // than 10 words; it keeps up to 10. Any other key uses threshold 5 and keeps up to
                // 4.
                if (fresh.contains(key) && !candidates.isEmpty()) {
                    sel = kv::SelectReviewWords(candidates, key, 2);
                    if (sel.size() < 10)
                        sel = kv::SelectReviewWords(candidates, key, 1);
                    limit = 10;
                } else {
                    sel = kv::SelectReviewWords(candidates, key, 5);
                }
                // The log line lists the whole selection, before it is cut to the limit.
                if (lines)
                    *lines << QString(key) + u':' + kv::ToCommaText(sel);
                sel = sel.mid(0, limit);
                if (!sel.isEmpty()) {
                    // A group starts at the current end of the word list, so the groups index
                    // consecutive slices. Levels above 99 are stored as 99.
                    db.groups.push_back({key.unicode(), std::min(k, 99), 1, int(db.words.size()), int(sel.size())});
                    db.words += sel;
                }
            }
        }
    return db;
}

// The build must give the same groups and words as the per-key loop on the bundled course, whose
// selection yields more than 100 groups.
TEST_F(ReviewBundled, TheCachedBuildEqualsThePerKeyLoop)
{
    const kv::TReviewBuildSetup setup = QwertySetup(home.filePath(QStringLiteral("out")));
    QDir().mkpath(setup.outFolder);
    const Built b = BuildCourse(Course(QStringLiteral("en_qwerty.cnt")), setup);
    ASSERT_EQ(b.state, TReviewBuild::Completed);
    QStringList slowLines;
    const kv::TReviewDatabase slow = PerKeyLoop(Course(QStringLiteral("en_qwerty.cnt")), setup, &slowLines);
    EXPECT_GT(slow.groups.size(), 100u);
    EXPECT_EQ(b.db.groups, slow.groups);
    EXPECT_EQ(b.db.words, slow.words);
    // The window's lines list each key's whole selection; without a log the build takes only
    // the first words, to the same database.
    QStringList keyLines;
    // Key lines are those with a colon as their second character: a one-character key, then its
    // words.
    for (const QString &line : b.log)
        if (line.size() >= 2 && line[1] == u':')
            keyLines << line;
    EXPECT_EQ(keyLines, slowLines);
    // Without a log callback the build must still give the same database.
    TReviewBuild quiet(setup, Course(QStringLiteral("en_qwerty.cnt")), nullptr);
    quiet.Run();
    ASSERT_EQ(quiet.GetState(), TReviewBuild::Completed);
    EXPECT_EQ(quiet.Database().groups, slow.groups);
    EXPECT_EQ(quiet.Database().words, slow.words);
}

// Building must not change the active environment's key levels or set its DefaultWizard text.
TEST_F(ReviewBundled, TheProfileIsNotTouched)
{
    kv::TSimpleCourseEnvironment env;
    env.hasUser = true;
    env.keyLevels = QStringList{"zz"};
    kv::ScopedCourseEnvironment scope(&env);
    ASSERT_EQ(BuildCourse(Course(QStringLiteral("en_qwerty.cnt")), QwertySetup()).state, TReviewBuild::Completed);
    EXPECT_EQ(env.keyLevels, QStringList{"zz"});
    EXPECT_TRUE(env.UserText(QStringLiteral("DefaultWizard")).isEmpty());
}

TEST_F(ReviewBundled, FailuresAndCancelKeepTheOldFilesAndSaySo)
{
    const QString course = Course(QStringLiteral("en_qwerty.cnt"));
    const QString hdr = Course(QStringLiteral("en_qwerty.hdr")), wzd = Course(QStringLiteral("en_qwerty.wzd"));
    kvtest::WriteBytes(hdr, "old header");
    kvtest::WriteBytes(wzd, "old data");
    auto expectOld = [&](const char *what) {
        EXPECT_EQ(kvtest::ReadBytes(hdr), QByteArray("old header")) << what;
        EXPECT_EQ(kvtest::ReadBytes(wzd), QByteArray("old data")) << what;
    };
    {
        // Only the header commit fails. The build reports Failed, names en_qwerty.hdr in its log
        // and never logs completion.
        kv::WriteFault::Set([hdr](const QString &path) { return path == hdr; });
        const Built b = BuildCourse(course, QwertySetup());
        kv::WriteFault::Set(nullptr);
        EXPECT_EQ(b.state, TReviewBuild::Failed);
        EXPECT_EQ(b.status, QStringLiteral("Database creation failed"));
        EXPECT_TRUE(b.log.join(u'\n').contains(QStringLiteral("en_qwerty.hdr")));
        EXPECT_FALSE(b.log.join(u'\n').contains(QStringLiteral("completed")));
        expectOld("failed header commit");
    }
    {
        int asked = 0;
        kv::TReviewBuildSetup setup = QwertySetup();
        // The cancel callback answers yes from its 41st call on, which stops the build part way
        // through.
        setup.cancelled = [&asked] { return ++asked > 40; };
        const Built b = BuildCourse(course, setup);
        EXPECT_EQ(b.state, TReviewBuild::Cancelled);
        EXPECT_EQ(b.log.last(), QStringLiteral("Cancelled"));
        expectOld("cancelled");
    }
    {
        // A wizard name that is not the identifier: the course is saved first; a failed save stops.
        QByteArray bytes = kvtest::ReadBytes(course);
        // With a wizard name other than the course's identifier, the build first saves the course
        // under en_qwerty. When that save fails, the build stops and nothing else is written.
        bytes.replace("wizardname=en_qwerty", "wizardname=other");
        kvtest::WriteBytes(course, bytes);
        kv::TReviewBuildSetup setup = QwertySetup();
        setup.saveCourse = [](kv::TContents &c, QString *error) {
            EXPECT_EQ(c.vWizardName, QStringLiteral("en_qwerty"));
            *error = QStringLiteral("disk full");
            return false;
        };
        const Built b = BuildCourse(course, setup);
        EXPECT_EQ(b.state, TReviewBuild::Failed);
        EXPECT_TRUE(b.error.contains(QStringLiteral("disk full")));
        // The failing save hook writes nothing, so the file still holds the edited bytes.
        EXPECT_EQ(kvtest::ReadBytes(course), bytes);
        expectOld("failed course save");
    }
}

TEST_F(ReviewBundled, ADamagedCourseIsLeftAloneAndNothingIsWritten)
{
    const QString course = Course(QStringLiteral("cut.cnt"));
    QByteArray bytes = kvtest::ReadBytes(Course(QStringLiteral("en_qwerty.cnt")));
    // The course is cut at the first "end exercise" past its middle, so it no longer reads whole.
    bytes.truncate(bytes.indexOf("end exercise", bytes.size() / 2));
    bytes.replace("wizardname=en_qwerty", "wizardname=other");
    kvtest::WriteBytes(course, bytes);
    int saves = 0;
    kv::TReviewBuildSetup setup = QwertySetup();
    // The hook counts calls; saves must stay 0, because a damaged course is never saved.
    setup.saveCourse = [&saves](kv::TContents &, QString *) { return ++saves > 0; };
    const Built b = BuildCourse(course, setup);
    EXPECT_EQ(b.state, TReviewBuild::Failed);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(kvtest::ReadBytes(course), bytes);
    // No header appears under the course's file name or under its wizard name.
    EXPECT_FALSE(QFileInfo::exists(Course(QStringLiteral("cut.hdr"))));
    EXPECT_FALSE(QFileInfo::exists(Course(QStringLiteral("other.hdr"))));
}

TEST_F(ReviewBundled, UnreadableTextsAreLoggedOncePerFile)
{
    // The words file is replaced by a folder of the same name, so it cannot be read; exactly one
    // log line names it, and the build still completes.
    ASSERT_TRUE(QFile::remove(Course(QStringLiteral("en/l02_words.txt"))));
    ASSERT_TRUE(QDir().mkpath(Course(QStringLiteral("en/l02_words.txt"))));
    const Built b = BuildCourse(Course(QStringLiteral("en_qwerty.cnt")), QwertySetup());
    EXPECT_EQ(b.state, TReviewBuild::Completed);
    EXPECT_EQ(b.log.filter(QStringLiteral("l02_words.txt read error")).size(), 1);
}

// A course of many exercises, each with words of its own: the 16-bit first-word index runs out.
TEST(ReviewBuildLimits, GroupsStopAtTheSixteenBitIndexAndThinDatabasesWarn)
{
    QTemporaryDir dir;
    // Builds one course with 3 lessons of 110 exercises each, every exercise having 160 random
    // eight-letter words, and all 26 letters as new keys.
    QString text = QStringLiteral("$description=Big\r\ncontents name=Big\r\nwizardname=big\r\nbegin chapter\r\n"
                                  " chapter name=1;One\r\n new keys=abcdefghijklmnopqrstuvwxyz\r\n");
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    quint32 seed = 1;
    // A fixed-seed linear congruential generator, so every run builds the same course.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int lesson = 0; lesson < 3; ++lesson) {
        if (lesson > 0)
            text += QStringLiteral("begin chapter\r\n chapter name=%1;L\r\n").arg(lesson + 1);
        for (int e = 0; e < 110; ++e) {
            QStringList words;
            for (int w = 0; w < 160; ++w) {
                QString word;
                for (int i = 0; i < 8; ++i)
                    word += letters[int(next() % 26)];
                words << word;
            }
            text += QStringLiteral(" begin exercise\r\n   type=E\r\n   duration=1\r\n    EVENT=WORD2;3;") + words.join(u' ') +
                    QStringLiteral(";SPACE;0;0;0;0;0;0;0;0;0;0\r\n end exercise\r\n");
        }
        text += QStringLiteral("end chapter\r\n");
    }
    const QString course = dir.filePath(QStringLiteral("big.cnt"));
    // The text is plain ASCII, so writing it as Latin-1 keeps it byte for byte.
    kvtest::WriteBytes(course, text.toLatin1());
    kv::TReviewBuildSetup setup;
    // The default setup has no layout and no key data.
    const Built b = BuildCourse(course, setup);
    ASSERT_EQ(b.state, TReviewBuild::Completed) << b.error.toStdString();
    // There must be more groups than kReviewOldReaderLimit, while the last group still starts at
    // or below kReviewMaxFirst. The warning for older readers and the one for lessons without
    // groups must each be logged exactly once.
    EXPECT_GT(b.db.groups.size(), size_t(kv::kReviewOldReaderLimit));
    EXPECT_LE(b.db.groups.back().first, kv::kReviewMaxFirst);
    EXPECT_EQ(b.log.filter(QStringLiteral("older readers")).size(), 1);
    EXPECT_EQ(b.log.filter(QStringLiteral("Lessons without groups")).size(), 1);
    // The written files read back whole: every record is taken, past 2999 too.
    kv::TReviewDatabase read;
    QStringList faults;
    ASSERT_TRUE(kv::ReadReviewDatabase(b.header, b.data, &read, &faults));
    EXPECT_TRUE(faults.isEmpty());
    // Reading the written files back must give every group built, with no faults, beyond 2999 too.
    EXPECT_EQ(read.groups, b.db.groups);
}

}  // namespace
