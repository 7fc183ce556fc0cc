// The cloud race's rules on the fake clock: words, keys, difficulty, power-ups and its length.
#include "CloudRaceCore.h"
#include "GameTestSupport.h"

#include <QSet>

using namespace kv;

namespace {

class RaceTest : public kvtest::GameWorld {
protected:
    void Start(const QStringList &words)
    {
        // WordList is the word source, FrameWord supplies a word when that source is empty, and
        // WordDone collects each finished word in done.
        core.WordList = words;
        core.FrameWord = [] { return QStringLiteral("n/a"); };
        core.WordDone = [this](const QString &w) { done << w; };
        core.Setup(700, 419);
    }
    // Clouds owns the cloud through a unique_ptr; the returned reference stays valid only while
    // the cloud is still in that list.
    TRaceCloud &Add(const QString &word, double y = 100)
    {
        auto c = std::make_unique<TRaceCloud>();
        c->Word = word;
        c->Y = y;
        core.Clouds.push_back(std::move(c));
        return *core.Clouds.back();
    }
    void Type(const QString &keys)
    {
        for (QChar c : keys)
            core.Key(c);
    }
    CloudRaceCore core;
    QStringList done;
};

TEST_F(RaceTest, CloudsOnScreenDoNotShareAFirstLetterWhileTheBufferOffersOthers)
{
    // 40 words, five for each of the letters a to h: 'a0' to 'a4', 'b0' to 'b4', and so on.
    QStringList words;
    for (QChar c : QStringLiteral("abcdefgh"))
        for (int i = 0; i < 5; ++i)
            words << QString(c) + QString::number(i);
    Start(words);
    for (int i = 0; i < 8; ++i)
        core.SpawnCloud();
    QSet<QChar> firsts;
    for (const auto &c : core.Clouds)
        firsts << c->Word.at(0);
    // Eight spawns over eight letters must each take a different letter, as long as the buffer
    // still holds words for unused letters.
    EXPECT_EQ(firsts.size(), 8);
    EXPECT_EQ(core.UsedStartingLetters.size(), 8);
}

TEST_F(RaceTest, KeysPickACloudByItsNextLetterAndNothingElseCounts)
{
    Start({});
    Add("sun");
    Add("rain");
    // 'x' starts neither "sun" nor "rain", so no cloud takes the focus and nothing scores.
    Type("x");
    EXPECT_EQ(core.FocusIndex, -1);
    EXPECT_EQ(core.Points, 0);
    Type("R");  // letters match regardless of case
    EXPECT_EQ(core.FocusIndex, 1);
    // Finishing "rain" scores 10, reports the word, removes the cloud and leaves no focus.
    Type("ain");
    EXPECT_EQ(done, QStringList{"rain"});
    EXPECT_EQ(core.Points, 10);
    EXPECT_EQ(core.FocusIndex, -1);
    // Enter moves the focus to the remaining cloud, and backspaces do not take it away again.
    Type("\r");
    EXPECT_EQ(core.FocusIndex, 0);
    Type("\b\b");
    EXPECT_EQ(core.FocusIndex, 0);
}

TEST_F(RaceTest, ABlankIsTypedWhereTheFocusedWordHasOne)
{
    Start({});
    Add("ice cream");
    Add("sun");
    // The blank inside "ice cream" is typed as a letter of the word, not taken as a focus move.
    Type("ice cream");
    EXPECT_EQ(done, QStringList{"ice cream"});
    ASSERT_EQ(core.Clouds.size(), 1u);
    Type(" ");
    EXPECT_EQ(core.FocusIndex, 0) << "elsewhere Space moves the focus";
}

TEST_F(RaceTest, FinishingAPowerUpCloudActivatesItAndFreesBothSafely)
{
    Start({});
    TRaceCloud &c = Add("go");
    // Each side points to the other: the power-up is given its carrier cloud, and the cloud's
    // AttachedPowerUp points back into PowerUps.
    core.PowerUps.push_back(std::make_unique<TPowerUp>(TPowerUpType::puSlowMotion, 35, 85, &c));
    c.AttachedPowerUp = core.PowerUps.back().get();
    Type("go");
    EXPECT_TRUE(core.Clouds.empty());
    EXPECT_TRUE(core.PowerUps.empty());
    // Finishing the carrier starts the slow motion. A single 16 ms tick then takes the shown
    // seconds from 4 to 3.
    EXPECT_EQ(core.PowerUpStatus(), "SLOW (4s)");
    clock.Advance(16);
    core.Tick();
    EXPECT_EQ(core.PowerUpStatus(), "SLOW (3s)");
    // A carrier that falls out leaves its power-up to go with it.
    TRaceCloud &d = Add("x", 500);
    core.PowerUps.push_back(std::make_unique<TPowerUp>(TPowerUpType::puDoublePoints, 35, 485, &d));
    d.AttachedPowerUp = core.PowerUps.back().get();
    clock.Advance(16);
    core.Tick();
    EXPECT_TRUE(core.PowerUps.empty());
    EXPECT_EQ(core.MissedWords, 1);
}

TEST_F(RaceTest, TheRaceLastsSixtySecondsAtAnyTickRate)
{
    // Each tick rate gets a fresh Start. The race must end within one interval of 60000 ms
    // whatever the rate.
    for (int interval : {16, 20, 25}) {
        Start({});
        const qint64 start = clock.TickMs();
        while (core.Tick())
            clock.Advance(interval);
        EXPECT_NEAR(double(clock.TickMs() - start), 60000, interval) << interval;
        // After the race ends, RaceTimer reads -100 and SecondsLeft reads 0.
        EXPECT_EQ(core.RaceTimer, -100);
        EXPECT_EQ(core.SecondsLeft(), 0);
        core.WordsCompleted = 30;
        // The rate uses the full 60 s race; for 30 words it must read 36.
        EXPECT_EQ(core.CurrentWpm(), 36) << "60 s, not 61.7";
        // After the end a key completes nothing, so the count stays at 30.
        core.Key(u'n');
        EXPECT_EQ(core.WordsCompleted, 30);
    }
}

TEST_F(RaceTest, DifficultyFollowsSuccessAndIsNamed)
{
    Start({});
    const struct {
        double difficulty;
        const char *name;
    } names[] = {{1, "Easy"}, {1.4, "Medium"}, {2.2, "Hard"}, {3, "Expert"}, {4, "Master"}, {5, "Insane"}};
    for (const auto &n : names) {
        core.CurrentDifficulty = n.difficulty;
        EXPECT_EQ(core.DifficultyName(), QLatin1String(n.name));
    }
    // With 9 successful words the check lifts 5.95 to 6, and at 6 the spawn rate reads 2.5 and the
    // cloud speed 140.
    core.CurrentDifficulty = 5.95;
    core.SuccessfulWords = 9;
    core.CheckPerformance();
    EXPECT_DOUBLE_EQ(core.CurrentDifficulty, 6);
    EXPECT_DOUBLE_EQ(core.SpawnRate, 2.5);
    EXPECT_DOUBLE_EQ(core.BaseCloudSpeed, 140);
    // A miss at difficulty 1 would lower it, but it is held at 1.
    core.CurrentDifficulty = 1;
    core.MissedWords = 1;
    core.CheckPerformance();
    EXPECT_DOUBLE_EQ(core.CurrentDifficulty, 1) << "never below 1";
}

TEST_F(RaceTest, NothingSpawnedIsNoSuccessAndNoSpeed)
{
    Start({});
    EXPECT_EQ(core.CurrentWpm(), 0);
    // With nothing spawned, the rate reads 0.0% and the speed 0, rather than a division by zero.
    EXPECT_EQ(core.GameOverLines(), (QStringList{"GAME OVER. Press Enter.", "Success Rate: 0.0%\nKeep practicing!"}));
    core.SpawnCloud();
    EXPECT_EQ(core.Clouds[0]->Word, "n/a") << "an empty word source";
}

TEST_F(RaceTest, TheFocusedCloudIsPaintedLastAlsoAtIndexZero)
{
    Start({});
    Add("a");
    Add("b");
    core.FocusIndex = 0;
    // The focused cloud is listed a second time at the end, so it is painted over the others. A
    // focus of 0 must not be taken for "none", which is -1.
    EXPECT_EQ(core.PaintOrder(), (std::vector<int>{0, 1, 0}));
    core.FocusIndex = -1;
    EXPECT_EQ(core.PaintOrder(), (std::vector<int>{0, 1}));
}

}  // namespace
