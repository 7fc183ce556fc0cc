// Review drill material: key series and groups from the layout, word lists from a review
// database written for the test.
#include "Builder.h"
#include "BuilderPlan.h"
#include "Clock.h"
#include "KeyDataExt.h"
#include "ReviewDb.h"
#include "Services.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Loads a keyboard file from the test data; a failed load only fails the expectation, and the
// object is returned regardless.
std::shared_ptr<kv::TKeyDataExt> Layout(const QString &file)
{
    auto data = std::make_shared<kv::TKeyDataExt>();
    EXPECT_EQ(data->LoadFromFile(kvtest::DataPath(QStringLiteral("keyboards/") + file)), 1) << file.toStdString();
    return data;
}

class RevisionBuilder : public ::testing::Test {
protected:
    // A seeded random makes the built material repeatable, and the reporter collects error texts
    // in errors while handing the code back; old is saved first so TearDown can restore it.
    void SetUp() override
    {
        kv::SetRandom(&random);
        old = kv::CurrentErrorReporter();
        kv::SetErrorReporter(
            [this](int code, const QString &text) {
                errors << text;
                return code;
            },
            [](int code, int) { return code; });
    }
    void TearDown() override
    {
        // Clears the random hook before the member generator is destroyed with the fixture.
        kv::SetRandom(nullptr);
        kv::SetErrorReporter(old.report, old.reportCode);
    }
    void WriteDb(const QString &name, const kv::TReviewDatabase &db)
    {
        // name.hdr and name.wzd form one database pair; an ASSERT inside a void helper returns
        // only from this helper, not from the test.
        ASSERT_TRUE(kv::WriteReviewDatabase(dir.filePath(name + QStringLiteral(".hdr")),
                                            dir.filePath(name + QStringLiteral(".wzd")), db));
    }
    // The wizard names match the pairs WriteDb writes, course and policy, and studiedKeys returns
    // the same keys for every level.
    kv::TRevisionBuilder Builder(const kv::TKeyDataExt *layout, const QString &studied = QString())
    {
        kv::TRevisionSource src;
        src.keyData = layout;
        src.courseFolder = dir.path();
        src.courseWizard = QStringLiteral("course");
        src.policyDefaultWizard = QStringLiteral("policy");
        src.studiedKeys = [studied](int) { return studied; };
        return kv::TRevisionBuilder(src);
    }
    // Seed 7 for every test unless the test installs another generator.
    kv::SeededRandom random{7};
    kv::ErrorReporterHooks old;
    QStringList errors;
    QTemporaryDir dir;
};

TEST_F(RevisionBuilder, KeySeries)
{
    struct Case {
        const char *keys;
        int base, extra;
        const char *series;
    };
    // Keys go in pairs: each key of a pair gets base copies with extra alternations of the pair
    // between them, and an odd last key gets base plus extra; "asd" with 4 and 4 is aaaa,
    // asasasas, ssss, then eight d.
    const Case cases[] = {
        {"as", 8, 4, "aaaaaaaaasasasasssssssss"},  // as with 16: eight a, as four times, eight s
        {"asd", 4, 4, "aaaaasasasasssssdddddddd"},  // an odd last key gets its extra run too
        {"f", 8, 0, "ffffffff"},
        {"f", 8, 4, "ffffffffffff"},
        {"", 8, 4, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kv::TRevisionBuilder::KeySeries(QString::fromLatin1(c.keys), c.base, c.extra),
                  QString::fromLatin1(c.series)) << c.keys;
}

// Each group is four keys long, with or without a layout, even when the key's neighbours or the
// studied keys offer nothing to draw from.
TEST_F(RevisionBuilder, KeyGroupsNeverDrawFromNothing)
{
    const auto qwerty = Layout(QStringLiteral("qwerty.kbd"));
    struct Case {
        const char *keys;
        const char *studied;
        int repetitions;
        int groups;  // one per character of the series
    };
    const Case cases[] = {
        {"f", "fj", 16, 12},   // f's row neighbours d and g are not studied
        {"as", "asdfjkl;", 16, 24},
        {"asdf", "asdfjkl;", 16, 4 * 4 + 2 * 4 * 2},
        {"q", "", 8, 8},      // nothing studied: the home row, else the key itself
        {"\u00E9", "", 8, 8},  // not on the layout at all
    };
    for (const Case &c : cases) {
        for (auto *layout : {qwerty.get(), static_cast<kv::TKeyDataExt *>(nullptr)}) {
            kv::TRevisionBuilder b = Builder(layout, QString::fromUtf8(c.studied));
            // GetKeySequenceV7 returns 1 on success and leaves its groups, separated by spaces, in
            // DataLines[0].
            ASSERT_EQ(b.GetKeySequenceV7(QString::fromUtf8(c.keys), 1, true, c.repetitions), 1) << c.keys;
            const QStringList groups = b.DataLines[0].split(u' ', Qt::SkipEmptyParts);
            EXPECT_EQ(groups.size(), c.groups) << c.keys;
            for (const QString &g : groups)
                EXPECT_EQ(QString(g).remove(QStringLiteral("%;")).size() + g.count(QStringLiteral("%;")), 4) << g.toStdString();
            // The older GetKeySequence must succeed for the same keys too.
            ASSERT_EQ(b.GetKeySequence(QString::fromUtf8(c.keys), 1, false, 8), 1) << c.keys;
        }
    }
    EXPECT_TRUE(errors.isEmpty());
    kv::TRevisionBuilder b = Builder(qwerty.get());
    // Empty keys return 0 and report one error, the only one, since the loop above must have left
    // errors empty.
    EXPECT_EQ(b.GetKeySequenceV7(QString(), 1, true, 16), 0);
    EXPECT_EQ(errors, QStringList{"Build: Sequence empty with "});
}

TEST_F(RevisionBuilder, WordsComeFromAWholePairAndRespectLevelsAndLayouts)
{
    // Each group is key, level, a third field, first word index and count: {u'e', 12, 1, 3, 2}
    // covers tree and tent, while bed at index 5 lies in no group and never appears.
    kv::TReviewDatabase course;
    course.words = QStringList{"tee", "caf\u00E9", "\u00FCber", "tree", "tent", "bed", "cent", "city"};
    course.groups = {{u'e', 5, 1, 0, 3}, {u'e', 12, 1, 3, 2}, {u'c', 5, 1, 6, 2}};
    WriteDb(QStringLiteral("course"), course);
    const auto qwerty = Layout(QStringLiteral("qwerty.kbd"));
    const auto qwertz = Layout(QStringLiteral("qwertz.kbd"));
    auto sorted = [](QStringList l) {
        l.sort();
        return l;
    };
    {
        kv::TRevisionBuilder b = Builder(qwerty.get());
        b.GetWords(QStringLiteral("e"), 10, 10);
        // Level 12 is above 10; café and über cannot be typed on qwerty.
        EXPECT_EQ(b.DataLines, QStringList{"tee"});
        b.GetWords(QStringLiteral("e"), 12, 10);
        EXPECT_EQ(sorted(b.DataLines), (QStringList{"tee", "tent", "tree"}));
        // A filter takes first letters, not typeability: an untypable capital word stays out.
        b.GetWordsV7(QStringLiteral("C"), 12, 30);
        // Words are capitalised to match the filter, and each line holds one word three times.
        EXPECT_EQ(sorted(b.DataLines), (QStringList{"Cent Cent Cent", "City City City"}));
    }
    {
        // A dead key and its base letter type é on qwertz.
        kv::TRevisionBuilder b = Builder(qwertz.get());
        b.GetWords(QStringLiteral("e"), 10, 10);
        EXPECT_EQ(sorted(b.DataLines), (QStringList{"caf\u00E9", "tee", "\u00FCber"}));
        b.GetWordsV7(QStringLiteral("C"), 12, 30);
        // Café joins now that é can be typed on qwertz.
        EXPECT_EQ(sorted(b.DataLines), (QStringList{"Caf\u00E9 Caf\u00E9 Caf\u00E9", "Cent Cent Cent", "City City City"}));
    }
    // Capitals and punctuation: words of a key in upper case begin with it; marks cycle per key.
    {
        kv::TRevisionBuilder b = Builder(qwerty.get());
        // An upper-case E asks for words that begin with E, so no word may start with a lower-case
        // e.
        b.GetWords(QStringLiteral("Ec"), 12, 10);
        for (const QString &w : b.DataLines)
            EXPECT_FALSE(w[0] == u'e') << w.toStdString();
        // With three words per key, e and c each get one line; e's word ends with the first mark,
        // the full stop, and c's with the comma.
        b.GetWordsV7(QStringLiteral("ec.,"), 12, 3);
        ASSERT_EQ(b.DataLines.size(), 2);
        for (const QString &line : b.DataLines) {
            const QString word = line.section(u' ', 0, 0);
            EXPECT_TRUE(word.endsWith(word.startsWith(u'c') ? u',' : u'.')) << line.toStdString();
        }
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();

    // Only a header for the course: the policy's pair is used, never a mix.
    kv::TReviewDatabase policy;
    policy.words = QStringList{"policy"};
    policy.groups = {{u'e', 1, 1, 0, 1}};
    WriteDb(QStringLiteral("policy"), policy);
    // Removing course.wzd breaks the course pair, so the whole policy pair is used even though
    // course.hdr remains.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("course.wzd"))));
    kv::TRevisionBuilder b = Builder(qwerty.get());
    b.GetWords(QStringLiteral("e"), 12, 10);
    EXPECT_EQ(b.DataLines, QStringList{"policy"});
    // HeaderFile shows which pair was opened.
    EXPECT_TRUE(b.HeaderFile.endsWith(QStringLiteral("policy.hdr")));
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("policy.hdr"))));
    // With neither pair present, GetWords returns 0 and reports exactly one error.
    kv::TRevisionBuilder none = Builder(qwerty.get());
    EXPECT_EQ(none.GetWords(QStringLiteral("e"), 12, 10), 0);
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(RevisionBuilder, RowsAndCountsPerKey)
{
    kv::TReviewDatabase db;
    for (int i = 0; i < 20; ++i)
        db.words << QStringLiteral("n") + QString(QChar(u'a' + i)) + QStringLiteral("xx");
    // Two groups of the same key, 9 and 11 words, so the key's words span both groups.
    db.groups = {{u'n', 1, 1, 0, 9}, {u'n', 1, 1, 9, 11}};
    WriteDb(QStringLiteral("course"), db);
    kv::TRevisionBuilder b = Builder(nullptr);
    // Nine words for the key come back as two rows split by \r, five words and then four.
    ASSERT_EQ(b.GetWordRows(QStringLiteral("n"), 1, 9), 1);
    const QStringList rows = b.DataLines[0].split(u'\r');
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].split(u' ').size(), 5);
    EXPECT_EQ(rows[1].split(u' ').size(), 4);
    // 40 words per key in threes: 13 distinct words, though the groups hold 20.
    EXPECT_EQ(b.GetWordsV7(QStringLiteral("n"), 1, 40), 13);
    // The same seed gives the same material.
    kv::SeededRandom again(3), other(3);
    // Two generators seeded with 3 must yield identical DataLines.
    kv::SetRandom(&again);
    b.GetWordsV7(QStringLiteral("n"), 1, 40);
    const QStringList first = b.DataLines;
    kv::SetRandom(&other);
    b.GetWordsV7(QStringLiteral("n"), 1, 40);
    EXPECT_EQ(b.DataLines, first);
}

TEST_F(RevisionBuilder, DamagedDatabasesGiveWhatIsWholeQuickly)
{
    kv::TReviewDatabase db;
    db.words = QStringList{"near", "nose"};
    db.groups = {{u'n', 1, 1, 0, 2}};
    WriteDb(QStringLiteral("course"), db);
    // 2999 records claiming 32767 words each past the data, and a partial record.
    QByteArray header = db.HeaderBytes();
    kv::TReviewDatabase bogus;
    bogus.groups.assign(2999, {u'n', 1, 1, 0, 32767});
    // The bogus records and the three trailing bytes are appended after the real header, and the
    // result replaces course.hdr.
    header += bogus.HeaderBytes() + QByteArray("\x6e\x00\x01", 3);
    kvtest::WriteBytes(dir.filePath(QStringLiteral("course.hdr")), header);
    kv::TRevisionBuilder b = Builder(nullptr);
    // Only the two real words come back; the bogus records and the partial record contribute none.
    EXPECT_EQ(b.GetWords(QStringLiteral("n"), 1, 10), 2);
}

TEST(BuilderPage, OffersAndPreselectsOnlyWhatCanStart)
{
    const QStringList levels = {"fj", "dk", "FJ", "ABCDE", ";:", "", "", "\u00C4"};
    // levels[l - 1] holds the new keys of level l; value() gives an empty string past the end.
    auto newKeys = [&levels](int l) { return levels.value(l - 1); };
    const std::pair<int, const char *> studied[] = {{1, "fj"}, {3, "FJ"}, {4, "ABC"}, {5, ";:"}, {6, ";:"}, {7, ""}, {8, "\u00C4"}};
    // Expected studied keys per level: level 4 gives only ABC of ABCDE, level 6, with no keys of
    // its own, gives ;: from level 5, while level 7 gives nothing.
    for (const auto &[level, want] : studied)
        EXPECT_EQ(kv::BuilderStudiedKeys(newKeys, level), QString::fromUtf8(want)) << level;

    struct Case {
        const char *difficult, *studied;
        bool wizard, gamesOff;
        bool difficultOn, textOn, gameOn;
        int choice;
    };
    const Case cases[] = {
        {"asdfjkl;ghe", "fj", true, false, true, true, true, kv::kChoiceDifficult},
        {"", "fj", true, true, false, true, false, kv::kChoiceStudied},
        {".,", "", false, false, false, false, false, kv::kChoiceChosen},  // no statistics, nothing studied
        {"a.", "", true, false, true, true, true, kv::kChoiceDifficult},
    };
    for (const Case &c : cases) {
        // Inputs are difficult keys, studied keys, whether a wizard exists and whether games are
        // off; the row with no wizard and nothing studied offers nothing and falls back to chosen
        // keys.
        const kv::TBuilderPage p = kv::BuilderPageState(c.difficult, c.studied, c.wizard, c.gamesOff);
        EXPECT_EQ(p.difficultEnabled, c.difficultOn) << c.difficult;
        EXPECT_EQ(p.textEnabled, c.textOn) << c.difficult;
        EXPECT_EQ(p.gameEnabled, c.gameOn) << c.difficult;
        EXPECT_EQ(p.keyChoice, c.choice) << c.difficult;
        // At most eight difficult keys are kept, so the eleven in the first row are cut.
        EXPECT_LE(p.difficultKeys.size(), 8);
    }
    kv::TBuilderRequest r;
    r.keyChoice = kv::kChoiceChosen;
    r.method = kv::kMethodText;
    EXPECT_FALSE(kv::BuilderRequestComplete(r));  // "Start review" needs keys
    r.chosenKeys = "fj";
    EXPECT_TRUE(kv::BuilderRequestComplete(r));
    // kMethodNone never completes, even with keys chosen.
    r.method = kv::kMethodNone;
    EXPECT_FALSE(kv::BuilderRequestComplete(r));
}

TEST_F(RevisionBuilder, PlansDivideWordsAmongTheKeysAndNeverByZero)
{
    kv::TReviewDatabase db;
    for (const char16_t key : {u'a', u's', u'd', u'f', u'j'})
        for (int i = 0; i < 30; ++i) {
            // Each word is its own one-word group at level 1, thirty per key, named like aw00.
            db.groups.push_back({key, 1, 1, int(db.words.size()), 1});
            db.words << QString(QChar(key)) + QStringLiteral("w%1").arg(i, 2, 10, QChar(u'0'));
        }
    WriteDb(QStringLiteral("course"), db);
    // Studied keys asdfj cover every chosen key below.
    kv::TRevisionBuilder b = Builder(nullptr, QStringLiteral("asdfj"));
    kv::TBuilderRequest r;
    r.levels = QStringList{"fj", "dk", "as"};
    r.currentLevel = 1;
    r.flexibleDuration = true;
    r.keyChoice = kv::kChoiceChosen;
    r.method = kv::kMethodText;
    struct Case {
        const char *keys;
        int lines;   // three words a line: words per key / 3 per key
        int seconds; // round(2 + 2 (n - 1) / 3) minutes
        int level;
    };
    // The expected level is the last entry of r.levels holding a chosen key: for asdf, d and f sit
    // in levels 2 and 1 but a and s in level 3.
    const Case cases[] = {
        {"a", 13, 120, 3},          // 40 words per key
        {"asdf", 4 * 6, 240, 3},    // 20 per key
        {"fj", 2 * 9, 180, 1},      // 27 per key, 2.67 minutes
    };
    for (const Case &c : cases) {
        r.chosenKeys = QString::fromLatin1(c.keys);
        // For fj: 2 + 2/3 = 2.67 minutes rounds to 3, so 180 seconds, and 27 words per key in
        // threes gives 9 lines each, 18 in all.
        const kv::TBuilderPlan plan = kv::PlanReview(r, b);
        EXPECT_EQ(plan.main.kind, kv::TBuilderStep::TextDrill) << c.keys;
        EXPECT_EQ(plan.main.line, QStringLiteral("Event;Word2;0;NIL;True"));
        EXPECT_EQ(plan.main.material.size(), c.lines) << c.keys;
        EXPECT_EQ(plan.main.durationSecs, c.seconds) << c.keys;
        EXPECT_EQ(plan.level, c.level) << c.keys;
    }
    // Chosen keys of nothing typeable: the studied keys instead, after text 97 and 98.
    r.chosenKeys = QStringLiteral(";;");
    r.studiedKeys = QStringLiteral("fj");
    kv::TBuilderPlan plan = kv::PlanReview(r, b);
    // keysReplaced records that the studied keys were used in place of the chosen ones.
    EXPECT_TRUE(plan.keysReplaced);
    EXPECT_EQ(plan.keys, QStringLiteral("fj"));
    // No keys at all: text 97, nothing built, nothing divided.
    r.keyChoice = kv::kChoiceDifficult;
    r.difficultKeys.clear();
    plan = kv::PlanReview(r, b);
    EXPECT_EQ(plan.main.kind, kv::TBuilderStep::Message);
    // messageText is the number of the text to show; no drill is built, so no count is divided
    // among zero keys.
    EXPECT_EQ(plan.main.messageText, 97);
    // The keyboard exercise first, the text exercise after it; games get the word list.
    r.keyChoice = kv::kChoiceChosen;
    r.chosenKeys = QStringLiteral("as");
    r.method = kv::kMethodKeyboard;
    // The keyboard method builds a KEY2 drill in plan.keyboard alongside the text drill in
    // plan.main.
    plan = kv::PlanReview(r, b);
    EXPECT_EQ(plan.keyboard.kind, kv::TBuilderStep::KeyDrill);
    EXPECT_TRUE(plan.keyboard.line.startsWith(QStringLiteral("Event;KEY2;0;")));
    EXPECT_EQ(plan.main.kind, kv::TBuilderStep::TextDrill);
    r.method = kv::kMethodWordTris;
    r.languageCode = QStringLiteral("ENG");
    plan = kv::PlanReview(r, b);
    EXPECT_EQ(plan.main.kind, kv::TBuilderStep::Game);
    // The WordTris line ends with the request's language code after .vcb.
    EXPECT_EQ(plan.main.line, QStringLiteral("Tris;Tris;0;-none-.vcb.ENG"));
    EXPECT_EQ(plan.main.material.size(), 60);  // 200 / 2 per key, 30 words each
}

}  // namespace
