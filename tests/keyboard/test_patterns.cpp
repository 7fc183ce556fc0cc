// Key patterns: random groups over a layout's characters, checked over many seeds.
#include "Clock.h"
#include "KeyboardTestUtil.h"
#include "PatternGenerator.h"

#include <QSet>

using namespace kv;
using kvtest::KeyboardTest;

namespace {

// kSeeds is the number of seeds each randomised check runs over, so one lucky seed cannot hide a
// fault.
constexpr int kSeeds = 300;

QSet<QChar> CharSet(const QString &s)
{
    // The set is combined with contains() to test that every character of one string appears in
    // another.
    return QSet<QChar>(s.begin(), s.end());
}

TEST(PatternGenerator, LengthIsRoundedDownToWholeGroups)
{
    // Each pair is the requested length and the resulting length. Any length from 0 to 7 gives one
    // group of four, 200 is kept, and negative lengths give an empty pattern.
    const std::pair<int, int> cases[] = {{7, 4}, {0, 4}, {1, 4}, {4, 4}, {5, 4}, {200, 200},
                                         {-1, 0}, {-3, 0}, {-4, 0}, {-200, 0}};
    for (quint32 seed = 1; seed <= 20; ++seed) {
        SeededRandom rng(seed);
        TPatternGenerator gen(&rng);
        for (const auto &[asked, got] : cases) {
            const QString p = gen.GeneratePattern("abcdef", asked);
            EXPECT_EQ(p.size(), got) << "asked " << asked;
            EXPECT_TRUE(CharSet("abcdef").contains(CharSet(p)));
        }
        // A one-character set still fills whole groups: asking for 10 gives 8 characters and no
        // blanks.
        EXPECT_EQ(gen.GeneratePattern("x", 10), "xxxxxxxx");
        EXPECT_EQ(gen.GeneratePattern("", 10), "");
    }
}

TEST(PatternGenerator, RandomCharsAreDifferentWhileTheSetAllows)
{
    for (quint32 seed = 1; seed <= kSeeds; ++seed) {
        SeededRandom rng(seed);
        TPatternGenerator gen(&rng);
        // RandomChars uses distinct characters while enough are left. From "aab", five characters
        // must repeat, yet both "a" and "b" appear.
        EXPECT_EQ(CharSet(gen.RandomChars("abcd", 4)).size(), 4);
        const QString r = gen.RandomChars("aab", 5);
        EXPECT_EQ(r.size(), 5);
        EXPECT_EQ(CharSet(r), CharSet("ab"));
    }
}

// Every word 4 to 6 characters from the alphabet, single blanks between them.
void ExpectWords(const QString &text, const QSet<QChar> &alphabet, int letters)
{
    ASSERT_FALSE(text.isEmpty());
    EXPECT_FALSE(text.startsWith(' ')) << qPrintable(text);
    EXPECT_FALSE(text.endsWith(' ')) << qPrintable(text);
    EXPECT_FALSE(text.contains("  ")) << qPrintable(text);
    int count = 0;
    for (const QString &word : text.split(' ')) {
        EXPECT_GE(word.size(), 4) << qPrintable(text);
        EXPECT_LE(word.size(), 6) << qPrintable(text);
        EXPECT_TRUE(alphabet.contains(CharSet(word))) << qPrintable(word);
        // count adds only letters, so letters is the pattern length without blanks.
        count += int(word.size());
    }
    EXPECT_EQ(count, letters);
}

class Patterns : public KeyboardTest {
protected:
    void SetUp() override
    {
        us = Load(kvtest::FixturePath("keyboard/us.kbd"));
        ASSERT_TRUE(us);
    }
    std::shared_ptr<TKeyDataExt> us;
};

TEST_F(Patterns, RowPatternsAreWordsOfTheRowsCharacters)
{
    // Tab, Backspace, Enter, Caps and Shift sit on these rows too and must stay out.
    const std::pair<int, QString> rows[] = {{1, "1234"}, {2, "qwertyuiop"}, {3, "asdfghjkl;"}, {4, "zxcvbnm,./"}};
    for (const auto &[row, alphabet] : rows) {
        SCOPED_TRACE(row);
        QSet<QChar> seen;
        for (quint32 seed = 1; seed <= kSeeds; ++seed) {
            SeededRandom rng(seed);
            us->SetRandom(&rng);
            // Every third seed asks for 200 characters, and the others ask for 0 to 48 in steps of
            // four. A request of 0 still yields one word of four.
            const int length = seed % 3 == 0 ? 200 : int(4 * (seed % 13));
            const QString p = us->GenerateRowPattern(row, length);
            ExpectWords(p, CharSet(alphabet), length == 0 ? 4 : length);
            // Combining all seeds must give every character of the row, so no key of the row can
            // be left out.
            seen.unite(CharSet(p));
        }
        seen.remove(' ');
        EXPECT_EQ(seen, CharSet(alphabet));
    }
    us->SetRandom(nullptr);
    // Rows outside 1 to 4 yield an empty pattern.
    EXPECT_EQ(us->GenerateRowPattern(5, 200), "");
    EXPECT_EQ(us->GenerateRowPattern(0, 200), "");
}

TEST_F(Patterns, FingerRowPatternsAreGroupsOfFour)
{
    for (quint32 seed = 1; seed <= kSeeds; ++seed) {
        SeededRandom rng(seed);
        us->SetRandom(&rng);
        // Fingers 1 and 2 on row 3 are "a" and "s". Twelve letters become three groups of four
        // with blanks at 4 and 9, giving 14 characters.
        const QString p = us->GenerateFingerRowPattern({1, 2}, 3, 12);
        ASSERT_EQ(p.size(), 14);
        EXPECT_EQ(p[4], ' ');
        EXPECT_EQ(p[9], ' ');
        EXPECT_TRUE(CharSet("as ").contains(CharSet(p))) << qPrintable(p);
        ExpectWords(us->GenerateFingerRowPattern({5, 6, 7, 8}, 4, 200), CharSet("nm,./"), 200);
    }
    us->SetRandom(nullptr);
    // The only finger-8 key of the digit row is Backspace.
    EXPECT_EQ(us->GenerateFingerRowPattern({8}, 1, 200), "");
    // A finger with no key on the asked row, or a row without keys, gives an empty pattern. A
    // length of 4 gives one group with no blank.
    EXPECT_EQ(us->GenerateFingerRowPattern({1}, 7, 200), "");
    EXPECT_EQ(us->GenerateFingerRowPattern({1, 2}, 3, 4).size(), 4);
}

TEST_F(Patterns, FingerPatternsUseTheFingersHomeKeys)
{
    for (quint32 seed = 1; seed <= kSeeds; ++seed) {
        SeededRandom rng(seed);
        us->SetRandom(&rng);
        const QString p = us->GenerateFingerPattern({4, 5}, 200);
        // Two hundred letters make 50 groups of four, joined by 49 blanks. Exactly the positions
        // with i % 5 == 4 must be blanks.
        ASSERT_EQ(p.size(), 50 * 4 + 49);
        bool blanksBetweenGroups = true;
        for (int i = 0; i < p.size(); ++i)
            blanksBetweenGroups = blanksBetweenGroups && (p[i] == ' ') == (i % 5 == 4);
        EXPECT_TRUE(blanksBetweenGroups) << qPrintable(p);
        EXPECT_TRUE(CharSet("fj ").contains(CharSet(p)));
    }
    us->SetRandom(nullptr);
    // Home keys come back in the order the fingers are given. Fingers 9, 0 and -1 have none and
    // are skipped.
    EXPECT_EQ(us->GetHomeRowByFingers({8, 1, 9, 0, -1}), ";a");
    EXPECT_EQ(us->GenerateFingerPattern({9, 10}, 200), "");
    // Unlike GeneratePattern, a length below four gives nothing here, and thumbs alone give
    // nothing as well.
    EXPECT_EQ(us->GenerateFingerPattern({1}, 3), "");
    EXPECT_EQ(us->GetKeysByFingers({7}, false), "ol.");
    EXPECT_EQ(us->GetKeysByFingers({7}, true), "OL>");
}

TEST_F(Patterns, DynamicRowsFollowTheSystemLayoutAtTheTimeOfTheCall)
{
    system.LoadPreset("de");
    auto d = Load(kvtest::FixturePath("keyboard/dynamic.kbd"));
    ASSERT_TRUE(d);
    SeededRandom rng(7);
    d->SetRandom(&rng);
    // The same loaded layout gives German row letters under the German preset and US ones after
    // switching, without reloading.
    ExpectWords(d->GenerateRowPattern(2, 400), CharSet(QString("qwertzuiop\u00FC+")), 400);
    system.LoadPreset("us");
    ExpectWords(d->GenerateRowPattern(2, 400), CharSet("qwertyuiop[]"), 400);
    // The keys keep the captions of their load; a row's keys are those the system puts there now.
    EXPECT_EQ(d->GenerateFingerRowPattern({5}, 2, 8), "uuuu uuuu");
}

}  // namespace
