/*
 * Tests of TDifficultKeys: per-key counters, indexes, combining new samples with stored data,
 * ranking, the dictionary text format, the binary key-set block and the review figures. Each test
 * builds its own TDifficultKeys and sets counters directly, so no test depends on another.
 */
#include "CodePage.h"
#include "Diffkeys.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// Sets each current counter equal to its Orig copy, so the key looks like data already committed
// with no new samples pending; the Orig checks below rely on this.
TKeyCounters Committed(int total, int samples, int errors)
{
    TKeyCounters c;
    c.TotalHits = c.OrigTotalHits = total;
    c.SampleHits = c.OrigSampleHits = samples;
    c.ErrorHits = c.OrigErrorHits = errors;
    return c;
}

TEST(DifficultKeys, IndexCountsRareKeysLess)
{
    // From the expected values: 2 errors in 8 samples (a 0.25 rate) gives 100 for a code-page key
    // pressed 40 times, but only 25 for a dictionary key, which lacks the factor 4.
    TDifficultKeys k;
    const struct {
        QChar ch;
        TKeyCounters c;
        double index;
    } cases[] = {
        {u'a', Committed(40, 8, 2), 100},  // 25 % errors
        {u'b', Committed(5, 8, 2), 50},    // only 5 presses
        {u'c', Committed(40, 0, 0), 0},
        {u'\u0436', Committed(4, 8, 2), 25},  // dictionary keys: no factor 4, no reduction
        {u'\u0437', Committed(4, 800, 1), 1}, // at least 1
    };
    for (const auto &c : cases)
        k.SetCounters(c.ch, c.c);
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(k.GetIndex(c.ch), c.index) << int(c.ch.unicode());
    // Outside the limited characters a single-byte key has no index, but for "," and ".".
    k.SetCounters(u'!', Committed(40, 8, 2));
    k.SetCounters(u',', Committed(40, 8, 2));
    // '!' falls outside the limited characters and gets 0, while ',' with the same counters gets
    // the full 100.
    EXPECT_EQ(k.GetIndex(u'!'), 0);
    EXPECT_EQ(k.GetIndex(u','), 100);
}

TEST(DifficultKeys, CombiningWeightsOldDataAndCommitsAfterTheLimit)
{
    // With the limit 8, four new samples keep the old data at weight (8 − 4)/8: samples 20·4/8 + 4
    // = 14, errors 6·4/8 + 1 = 4, total 40 + 4 = 44.
    TDifficultKeys k(8);
    k.SetCounters(u'a', Committed(40, 20, 6));
    for (int i = 0; i < 4; ++i)
        k.AddErrorInfo(u'a', i == 0);
    k.CombineInfo();
    TKeyCounters c = k.Counters(u'a');
    EXPECT_EQ(c.SampleHits, 14);
    EXPECT_EQ(c.ErrorHits, 4);  // 4 / 14 is index 114: capped at 3.5, to the even 4
    EXPECT_EQ(c.TotalHits, 44);
    EXPECT_EQ(c.LastSampleHits, 4);
    EXPECT_EQ(c.OrigSampleHits, 20);  // nothing committed yet
    // TmSampleHits counts samples since the last commit, and Orig keeps the base that every
    // combine starts from.
    EXPECT_EQ(c.TmSampleHits, 4);

    // A fifth sample combines again from the same base.
    k.AddErrorInfo(u'a', false);
    k.CombineInfo();
    c = k.Counters(u'a');
    EXPECT_EQ(c.SampleHits, 13);  // round(20 · 3/8) + 5
    EXPECT_EQ(c.ErrorHits, 3);    // round(6 · 3/8) + 1
    EXPECT_EQ(c.TotalHits, 45);

    // More than eight new samples forget the old data and commit.
    for (int i = 0; i < 4; ++i)
        k.AddErrorInfo(u'a', false);
    k.CombineInfo();
    c = k.Counters(u'a');
    // Nine new samples exceed the limit of 8, so only they remain and become the new Orig base.
    EXPECT_EQ(c.SampleHits, 9);
    EXPECT_EQ(c.ErrorHits, 1);
    EXPECT_EQ(c.OrigSampleHits, 9);
    EXPECT_EQ(c.TmSampleHits, 0);

    TDifficultKeys big(8);
    big.SetCounters(u'b', Committed(28999, 20, 0));
    big.AddErrorInfo(u'b', false);
    big.AddErrorInfo(u'b', false);
    big.CombineInfo();
    // A total that grows past the cap is cut back rather than kept at 28999 + 2.
    EXPECT_EQ(big.Counters(u'b').TotalHits, 25000);  // 29001
}

TEST(DifficultKeys, RankingPairsEachKeyWithItsOwnValues)
{
    TDifficultKeys k;
    // 1 error in 8 gives 50 for both a and b. Each ranked position must report its own
    // LastSampleHits, so the values have to move with their key when the ranking sorts.
    k.SetLimitedChars(QString());
    TKeyCounters a = Committed(40, 8, 1), b = Committed(40, 8, 1), z = Committed(40, 8, 2);
    a.LastSampleHits = 3;
    b.LastSampleHits = 4;
    z.LastSampleHits = 5;
    k.SetCounters(u'b', b);
    k.SetCounters(u'a', a);
    k.SetCounters(u'z', z);
    TKeyCounters u = Committed(40, 10, 6);  // index 60, between z and a/b
    u.LastSampleHits = 9;
    k.SetCounters(u'\u0436', u);
    k.SetCounters(u'q', Committed(40, 8, 0));  // index 0: not ranked

    const struct {
        QChar ch;
        double index;
        int last;
    } expected[] = {{u'z', 100, 5}, {u'\u0436', 60, 9}, {u'a', 50, 3}, {u'b', 50, 4}};
    ASSERT_EQ(k.RankedCount(), 4);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(k.Chars(i), expected[i - 1].ch) << i;
        EXPECT_DOUBLE_EQ(k.Indexes(i), expected[i - 1].index) << i;
        EXPECT_EQ(k.LastSample(i), expected[i - 1].last) << i;
    }
    // Ranked positions start at 1; a position past the last ranked key gives a null character.
    EXPECT_TRUE(k.Chars(5).isNull());
    EXPECT_EQ(k.GetDifficultKeys(8, 0), QString::fromUtf16(u"z\u0436ab"));
    EXPECT_EQ(k.GetDifficultKeys(2, 0), QString::fromUtf16(u"z\u0436"));
    EXPECT_EQ(k.GetUnicodeDifficultKeys(8), QString::fromUtf16(u"\u0436"));
    // The Unicode selection keeps only ж, which has no code-page byte, and the code-page selection
    // drops it.
    EXPECT_EQ(k.GetDifficultKeysCP(8, 0), QByteArray("zab"));
}

TEST(DifficultKeys, LowerAndUpperSelections)
{
    TDifficultKeys k;
    // Indexes here are A 100, b 50 and 7 40 (1 error in 10).
    k.SetCounters(u'A', Committed(40, 8, 2));
    k.SetCounters(u'b', Committed(40, 8, 1));
    k.SetCounters(u'7', Committed(40, 10, 1));
    EXPECT_EQ(k.GetDifficultKeys(8, 1), QStringLiteral("b7"));  // only three keys have an index
    EXPECT_EQ(k.GetDifficultKeys(8, 2), QStringLiteral("A7"));
    EXPECT_EQ(k.GetDifficultKeys(1, 0), QStringLiteral("A"));
}

TEST(DifficultKeys, LimitedCharsDefaultHas136Letters)
{
    const QString d = TDifficultKeys::DefaultLimitedChars();
    EXPECT_EQ(d.size(), 136);
    for (QChar c : d)
        EXPECT_GE(UnicodeToCodePage(c.unicode()), 33) << int(c.unicode());
    EXPECT_TRUE(d.contains(QChar(0x0178)));  // Ÿ
    EXPECT_FALSE(d.contains(QChar(0xD7)));   // ×
    EXPECT_FALSE(d.contains(QChar(0xF7)));   // ÷
}

TEST(DifficultKeys, DictionaryTextKeepsOnlyWellFormedEntries)
{
    TDifficultKeys k;
    // Entries are split by ';' into ten comma fields, the first being a Unicode code. Only codes
    // without a code-page byte are kept, and a non-numeric counter field reads as 0, as 1080
    // shows.
    EXPECT_FALSE(k.LoadUnicode(QStringLiteral("   ")));
    EXPECT_TRUE(k.LoadUnicode(QStringLiteral("1078,40,8,2,0,40,8,2,0,0;"
                                             "1079,1,2,3,4,5,6,7,8;"          // nine fields
                                             "97,40,8,2,0,40,8,2,0,0;"        // a code-page letter
                                             "8364,40,8,2,0,40,8,2,0,0;"      // € has a byte
                                             "x,1,2,3,4,5,6,7,8,9;"
                                             "1080,3,zz,1,0,0,0,0,0,0")));
    ASSERT_EQ(k.Dictionary().size(), 2u);
    EXPECT_EQ(k.Counters(u'\u0436').ErrorHits, 2);
    EXPECT_EQ(k.Counters(u'\u0438').SampleHits, 0);
    EXPECT_EQ(k.Counters(u'a').TotalHits, 0);
    EXPECT_EQ(k.SaveUnicode(), QStringLiteral("1078,40,8,2,0,40,8,2,0,0;1080,3,0,1,0,0,0,0,0,0"));
}

TEST(DifficultKeys, KeySetBlockClampsTo16BitsKeepingTheErrorRate)
{
    TDifficultKeys k;
    k.SetCounters(u'a', Committed(40000, 40000, 10000));
    k.SetCounters(u'b', Committed(12, 7, 3));
    const QByteArray block = k.Save();
    ASSERT_EQ(block.size(), TDifficultKeys::kKeySetBytes);
    // The block holds three arrays of 223 little-endian qint16, indexed by code − 33: totals,
    // samples, errors.
    auto at = [&](int array, int code) {
        return qFromLittleEndian<qint16>(block.constData() + (array * 223 + code - 33) * 2);
    };
    EXPECT_EQ(at(0, 'a'), 32767);
    EXPECT_EQ(at(1, 'a'), 32767);
    // Clamping 40000 to 32767 scales the errors by the same ratio: 32767/4 = 8191.75 rounds to
    // 8192.
    EXPECT_EQ(at(2, 'a'), 8192);
    EXPECT_EQ(at(1, 'b'), 7);

    TDifficultKeys back;
    back.Load(block);
    const TKeyCounters b = back.Counters(u'b');
    EXPECT_EQ(b.TotalHits, 12);
    EXPECT_EQ(b.OrigErrorHits, 3);
    EXPECT_EQ(b.TmSampleHits, 0);
    // Loading fills the Orig copies and clears the pending counters, so saving again gives the
    // same bytes.
    EXPECT_EQ(back.Save(), block);
}

TEST(DifficultKeys, ReviewIndexesAndGauge)
{
    TDifficultKeys k;
    k.SetCounters(u'a', Committed(40, 8, 2));  // 100
    k.SetCounters(u'b', Committed(40, 8, 1));  // 50
    k.SetCounters(u'C', Committed(40, 8, 2));  // 100
    const TReviewIndexes r = ReviewIndexes(&k);
    EXPECT_EQ(r.KeyIndex, 25);          // (100 + 50) · 1.35 / 8 = 25.3
    EXPECT_EQ(r.CapitalIndex, 22);      // 100 · 1.35 / 6 = 22.5, to the even neighbour
    EXPECT_EQ(r.CompositeIndex, 24);    // 0.7 · 25 + 0.3 · 22 = 24.1
    EXPECT_EQ(r.DifficultyIndex, 42);   // 250 · 1.35 / 8 = 42.2
    EXPECT_EQ(ReviewIndexes(&k, true).CompositeIndex, 72);
    EXPECT_EQ(ReviewIndexes(nullptr).DifficultyIndex, 0);
    // The grade value is the mean index of the three keys: (100 + 50 + 100)/3.
    EXPECT_DOUBLE_EQ(k.GradeValue(), 250.0 / 3);

    EXPECT_EQ(TDifficultKeys::GaugeColour(66), (TGaugeColour{255, 1, 79}));
    EXPECT_EQ(TDifficultKeys::GaugeColour(32.9), (TGaugeColour{167, 180, 247}));
    // 32.9 and 33 lie on opposite sides of a colour boundary.
    EXPECT_EQ(TDifficultKeys::GaugeColour(33), (TGaugeColour{255, 210, 29}));
}

}  // namespace
