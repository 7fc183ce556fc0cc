// Key levels for a layout: the lines that count for it, the levels they make and the level of
// each exercise, as reading the course gives them for the same layout.
#include "CourseKeyLevels.h"
#include "CourseTestSupport.h"

using namespace kv;
using kvtest::CourseTest;
using kvtest::CourseText;
using kvtest::ExerciseText;

namespace {

// Lesson 1: fj, then a, ö for QWERTZ and é for AZERTY, then gh; lesson 2 starts with a line of
// its own after its exercise and reads on from lesson 1's last level.
QString GermanCourse()
{
    return CourseText(u"begin chapter\n chapter name=1;One\n durationpercent=100\n new keys=fj\n"_qs +
                      ExerciseText({u"EVENT=KEYINTRO;1;NIL;newkeys;PRESS"_qs}, 1, u"F J"_qs) +
                      u" new keys=a\n NEW KEYS_QWERTZ=\u00f6\n new keys_azerty=\u00e9\n"_qs +
                      ExerciseText({u"EVENT=KEYINTRO;1;NIL;newkeys;PRESS"_qs}, 1, u"A"_qs) +
                      u" new keys=gh\n"_qs +
                      ExerciseText({u"EVENT=KEYINTRO;1;NIL;newkeys;PRESS"_qs}, 1, u"G H"_qs) +
                      u"end chapter\nbegin chapter\n chapter name=1;Two\n durationpercent=100\n"_qs +
                      ExerciseText({u"EVENT=TEXT;1;x"_qs}, 1, u"Review"_qs) + u" new keys=ei\n"_qs +
                      u"end chapter\nbegin chapter\n chapter name=1;Three\n durationpercent=100\n"_qs +
                      ExerciseText({u"EVENT=TEXT;1;x"_qs}, 1, u"Later"_qs) + u"end chapter\n"_qs);
}

}  // namespace

TEST(KeyLevels, WhichLinesCount)
{
    const struct {
        const char *key, *base;
        bool counts;
    } cases[] = {
        {"new keys", "", true},           {"New Keys", "qwertz", true},      {" new keys ", "qwerty", true},
        {"new keys_qwertz", "qwertz", true}, {"NEW KEYS_QWERTZ", "qwertz", true}, {"new keys_qwertz", "qwerty", false},
        {"new keys_qwertz", "", false},   {"new keys_", "", false},           {"new keysx", "", false},
        {"new keys_qwertzx", "qwertz", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KeyLineCounts(QString::fromUtf8(c.key), QString::fromUtf8(c.base)), c.counts) << c.key << " / " << c.base;
}

// Reading with a layout and laying the course out for it agree on every level, whichever
// layout the course was read with first.
TEST_F(CourseTest, LaidOutLevelsAreTheLevelsReadingGives)
{
    const struct {
        const char *base;
        QStringList levels;
        std::vector<int> exercises;  // F J, A, G H, Review, Later
    } cases[] = {
        {"qwerty", {u"fj"_qs, u"a"_qs, u"gh"_qs, u"ei"_qs}, {1, 2, 3, 3, 4}},
        {"qwertz", {u"fj"_qs, u"a"_qs, u"\u00f6"_qs, u"gh"_qs, u"ei"_qs}, {1, 3, 4, 4, 5}},
        {"azerty", {u"fj"_qs, u"a"_qs, u"\u00e9"_qs, u"gh"_qs, u"ei"_qs}, {1, 3, 4, 4, 5}},
        {"", {u"fj"_qs, u"a"_qs, u"gh"_qs, u"ei"_qs}, {1, 2, 3, 3, 4}},
    };
    env.materialBase = QStringLiteral("qwertz");
    auto readOther = Load(GermanCourse());
    for (const auto &k : cases) {
        SCOPED_TRACE(k.base);
        env.materialBase = QString::fromUtf8(k.base);
        env.hasKeyData = !env.materialBase.isEmpty();
        auto c = Load(GermanCourse());
        EXPECT_EQ(env.keyLevels, k.levels);
        std::vector<int> read;
        for (const auto &ch : c->Chapters)
            for (const auto &ex : ch->Exercises)
                read.push_back(ex->VKeyLevel);
        EXPECT_EQ(read, k.exercises);

        // The same levels from a copy read for another layout.
        const CourseKeyLevels laid = ExpandedKeyLevels(*readOther, env.MaterialBase(), nullptr);
        EXPECT_EQ(laid.levels, k.levels);
        std::vector<int> levels;
        for (const auto &ch : readOther->Chapters)
            for (const auto &ex : ch->Exercises)
                levels.push_back(laid.LevelOf(ex.get(), -1));
        EXPECT_EQ(levels, k.exercises);
    }
}
