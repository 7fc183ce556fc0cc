// WordTris' rules: levels, tick intervals, the pile and the score.
#include "GameTestSupport.h"
#include "WordTrisCore.h"

using namespace kv;

namespace {

class WordTrisTest : public kvtest::GameWorld {
protected:
    void Start(const QStringList &list)
    {
        words.SetNewWordlist(list);
        core.OnInterval = [this](int ms) { intervals << ms; };
        core.OnWordDone = [this](const QString &w, int problem) { done << QStringLiteral("%1:%2").arg(w).arg(problem); };
        core.Setup(QStringLiteral("Done "));
        core.NewWord();
    }
    void Type(const QString &text)
    {
        for (QChar c : text)
            core.Key(c);
    }
    GameWords words;
    WordTrisCore core{words};
    QList<int> intervals;
    QStringList done;
};

TEST_F(WordTrisTest, TickIntervals)
{
    EXPECT_EQ(WordTrisCore::TickInterval(1, 5), 1170);
    EXPECT_EQ(WordTrisCore::TickInterval(14, 5), 225);
    // The first word plays at 1.65; a three-letter word after a row-1 finish at 2.3 lands on
    // 836.5000027, which rounds up.
    Start({"house"});
    EXPECT_FLOAT_EQ(core.CurLevel, 1.65f);
    EXPECT_EQ(intervals, QList<int>{1123});
    words.SetNewWordlist({"cat"});
    Type(QStringLiteral("house "));
    EXPECT_FLOAT_EQ(core.CurLevel, 2.3f);
    EXPECT_EQ(intervals.last(), 837);
}

TEST_F(WordTrisTest, FinishingATypedWord)
{
    Start({"cat"});
    Type(QStringLiteral("ca"));
    EXPECT_EQ(core.CurrentWord, "cat");
    Type(QStringLiteral("t"));
    EXPECT_EQ(core.CurrentWord, "Done ") << "only the Space is left";
    EXPECT_EQ(core.DueText(), " ");
    EXPECT_FALSE(core.Key(u'x'));
    EXPECT_EQ(core.TypingProblems, 1);
    EXPECT_TRUE(core.Key(u' '));
    // Points: the whole level times the done text with its space.
    EXPECT_EQ(core.Points, 1 * 5);
    EXPECT_EQ(done, QStringList{"cat:2"}) << "the word, not the done text, goes to the statistics";
    EXPECT_EQ(core.LastEndRow, 1);
    EXPECT_EQ(core.curWordPosition, 1);
    EXPECT_EQ(core.TypingProblems, 0);
}

TEST_F(WordTrisTest, LevelSteps)
{
    const struct {
        int lastEndRow;
        int piled;
        float before;
        float after;
    } cases[] = {
        {1, 0, 1, 1.65f},                          // row 1
        {3, 0, 1, 1.65f},                          // above 4 - n
        {3, 1, 1, 1.0f + 0.18f + 0.47f * 5 / 8},   // with a pile the bonus rows shrink
        {9, 0, 3, 3.18f},                          // row b
        {10, 0, 3, 3.18f - 0.47f / 9},
        {11, 0, 5, 3},                             // landed
        {11, 0, 2.5f, 1},                          // never below 1
        {1, 0, 14.9f, 15},                         // nor above 15
    };
    for (const auto &c : cases) {
        core.Setup(QStringLiteral("Done "));
        core.LastEndRow = c.lastEndRow;
        for (int i = 0; i < c.piled; ++i)
            core.BottomWordsList << QStringLiteral("pile");
        core.CurLevel = c.before;
        core.AdaptLevel();
        EXPECT_NEAR(core.CurLevel, c.after, 1e-5) << c.lastEndRow << "/" << c.piled;
    }
}

TEST_F(WordTrisTest, ThePileGrowsAndTheSixthLandingEnds)
{
    Start({"stone"});
    int ticks = 0;
    while (core.Tick())
        ++ticks;
    // Rows 2..10 and a landing tick for the first word, one row less for each word on the
    // pile; the sixth word falls four rows and its landing ends the game.
    EXPECT_EQ(ticks, (9 + 1) + (8 + 1) + (7 + 1) + (6 + 1) + (5 + 1) + 4);
    EXPECT_TRUE(core.Over);
    EXPECT_EQ(core.BottomWordsList.size(), 6);
    EXPECT_FLOAT_EQ(core.CurLevel, 1) << "each landing lowers the level by 2";
    EXPECT_FALSE(core.Tick());
    EXPECT_FALSE(core.Key(u's'));
    const QStringList rows = core.Rows();
    EXPECT_EQ(rows.mid(4), QStringList(6, QStringLiteral("stone")));
    EXPECT_EQ(rows.mid(0, 4), QStringList(4, QString()));
}

TEST_F(WordTrisTest, WithFivePiledTheWordLandsAfterRowFive)
{
    Start({"a"});
    core.BottomWordsList = QStringList(5, QStringLiteral("old"));
    for (int row = 2; row <= 5; ++row) {
        ASSERT_TRUE(core.Tick());
        EXPECT_EQ(core.curWordPosition, row);
    }
    EXPECT_FALSE(core.Tick());
    EXPECT_TRUE(core.Over);
}

TEST_F(WordTrisTest, EmptyListFallsAsNa)
{
    Start({});
    EXPECT_EQ(core.CurrentWord, "n/a");
    EXPECT_EQ(core.Rows().first(), "n/a");
    EXPECT_EQ(intervals, QList<int>{WordTrisCore::TickInterval(1.65f, 3)});
}

TEST_F(WordTrisTest, WrongKeysCostOnlyAboveTwoHundred)
{
    const struct {
        int points;
        float level;
        int after;
    } cases[] = {{0, 1, 0}, {200, 3, 200}, {201, 3.9f, 195}, {500, 1.65f, 498}};
    for (const auto &c : cases) {
        Start({"word"});
        core.Points = c.points;
        core.CurLevel = c.level;
        core.Key(u'z');
        EXPECT_EQ(core.Points, c.after) << c.points;
    }
}

}  // namespace
