/*
 * Drives the typing analyzer through a scripted run under a fake clock, stores the result through
 * a new user profile, then runs the kvtool executable as a child process and checks the JSON it
 * prints against the analyzer's own figures. The first test swaps in the fake clock and analyzer
 * through SetClock and SetAnalyzer and puts the previous ones back at its end, so its steps run in
 * a fixed order: typing, pausing the timer, building the result, saving, then running kvtool. The
 * other two tests only run kvtool: one on a hand-written profile holding a damaged entry, one with
 * no profile or a bare --name.
 */
#include "Analyzer.h"
#include "Clock.h"
#include "Diffkeys.h"
#include "Services.h"
#include "UResults.h"
#include "User.h"
#include "UserStatistics.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;

namespace {

// A scripted text run: every key 200 ms after the last, "cat" typed "caat" and "sat"
// typed "sap", then the result goes into the editor's profile, which kvtool reads while
// the profile is still open.
TEST(EndToEnd, TextRunReachesTheProfileAndKvtool)
{
    // The fake clock lets the 200 ms steps and the final pause give exact typing times; SetClock
    // hands back the previous clock so it can be restored.
    FakeClock clock;
    IClock *oldClock = SetClock(&clock);
    TAnalyzer a;
    // The test reads a's counters after calling the free Analyzer_ functions, so those functions
    // must reach the analyzer installed here.
    TAnalyzer *oldAnalyzer = SetAnalyzer(&a);
    // The temporary folder is both the data and the root path of the profile, and is passed to
    // kvtool as --home.
    QTemporaryDir home;
    TUserStatistics stats;
    a.SetStatistics(&stats);

    TUserContext ctx;
    ctx.DataPath = home.path();
    ctx.RootPath = home.path();
    ctx.Statistics = &stats;
    // The user builds its results store through this factory, which is why Results can later be
    // cast to TResults.
    ctx.MakeResults = [] { return std::make_unique<TResults>(); };
    auto user = TUser::createNewUser(ctx, QStringLiteral("KVEditor"));
    // Asking for key set 1 must point the analyzer at the statistics' Set1, the set kvtool later
    // reports as keySets[1].
    user->getDiffKeys(1);
    EXPECT_EQ(a.ActiveKeys(), &stats.Set1());

    // Each pair is the expected word and what was typed; two of the four differ, which gives the
    // two word errors checked at the end.
    const std::pair<QString, QString> words[] = {
        {QStringLiteral("the"), QStringLiteral("the")},
        {QStringLiteral("cat"), QStringLiteral("caat")},
        {QStringLiteral("sat"), QStringLiteral("sap")},
        {QStringLiteral("on"), QStringLiteral("on")},
    };
    Analyzer_Reset();
    for (const auto &[original, typed] : words) {
        // A space follows every typed word, and CharPressed must return true for that space and
        // false for every other key.
        for (QChar ch : typed + u' ') {
            clock.Advance(200);
            EXPECT_EQ(Analyzer_CharPressed(ch, KeyIntervalFromMs(200), 1), ch == u' ');
        }
        // Each word is closed with its expected and typed form once its space is in, so WordErrors
        // ends at 2.
        Analyzer_EndWord(original, typed);
    }
    clock.Advance(1800);  // 4.8 s from the first key
    // Pausing stops the typing timer before Seconds is read.
    a.TypingTimer.Pause();
    // Folds the run's key counts into the active set before its indexes are taken and the profile
    // is saved.
    stats.ActiveKeys().CombineInfo();

    const int seconds = a.TypingTimer.Seconds();
    // Sixteen key presses 200 ms apart and the 1800 ms pause bring the clock to 5000 ms; the timer
    // gives 5 whole seconds, and every speed below divides by it.
    ASSERT_EQ(seconds, 5);
    TResultItem r;
    r.IDFormat = QStringLiteral("BKM");
    r.Course = QStringLiteral("C1");
    r.Lesson = 1;
    r.Exercise = 2;
    r.Event = 1;
    r.DataFormat = QStringLiteral("TEXT");
    r.SubType = QStringLiteral("CT");
    r.Checked = r.Completed = r.Passed = true;
    r.DateTime = clock.Now();
    r.TypingTime = seconds;
    r.GrossSpeed = a.EfficiencyInfo.GetGrossSpeed(seconds);
    // The 5 passed here and to GetAccuracy and GetEfficiency is the same weight per word error
    // stored as ErrorFactor.
    r.NetSpeed = a.EfficiencyInfo.GetNetSpeed(5, seconds);
    r.Accuracy = a.EfficiencyInfo.GetAccuracy(5);
    r.Rhythm = a.DeviationMeter.AverageDeviation();
    r.Efficiency = a.EfficiencyInfo.GetEfficiency(5, seconds);
    // This index must equal the difficulty kvtool reports for Set1, which is checked below.
    r.DiffIndex = ReviewIndexes(a.ActiveKeys()).DifficultyIndex;
    r.GrossHits = int(a.EfficiencyInfo.TotalTyping);
    r.Errors = int(a.EfficiencyInfo.WordErrors);
    r.ErrorFactor = 5;
    // AddResult belongs to TResults, so the store made by the factory is reached through a cast.
    static_cast<TResults &>(*user->Results).AddResult(r);
    // The profile must be written before kvtool runs, or the tool finds no result to print.
    ASSERT_TRUE(user->updateToDatabase());

    QProcess tool;
    // The user subcommand gets no name here, so kvtool has to find the profile saved above inside
    // the --home folder.
    tool.start(QStringLiteral(KV_KVTOOL), {QStringLiteral("user"), QStringLiteral("--home"), home.path()});
    // The 30 s limit makes a hung tool fail the test instead of blocking it.
    ASSERT_TRUE(tool.waitForFinished(30000));
    const QByteArray err = tool.readAllStandardError();
    // Standard error is printed when the exit code is not 0, so a failure shows the tool's own
    // message.
    ASSERT_EQ(tool.exitCode(), 0) << err.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(tool.readAllStandardOutput()).object();
    const QJsonArray results = root[QStringLiteral("results")].toArray();
    ASSERT_EQ(results.size(), 1);
    const QJsonObject f = results[0].toObject()[QStringLiteral("fields")].toObject();
    // 15 counted characters in 5 s; two wrong words of four.
    EXPECT_EQ(a.EfficiencyInfo.GrossTyping, 15);
    // Gross speed is the same count without the error deduction: 15 · 60 / 5 = 180.
    EXPECT_EQ(f[QStringLiteral("GrossSpeed")].toInt(), 180);
    EXPECT_EQ(f[QStringLiteral("NetSpeed")].toInt(), 60);  // (15 - 2 · 5) · 60 / 5
    EXPECT_EQ(f[QStringLiteral("Accuracy")].toInt(), 33);
    EXPECT_EQ(f[QStringLiteral("Errors")].toInt(), 2);
    EXPECT_EQ(f[QStringLiteral("Course")].toString(), QStringLiteral("C1"));
    // Priority 8 is what TResults gives a TEXT entry of subtype CT.
    EXPECT_EQ(results[0].toObject()[QStringLiteral("priority")].toInt(), 8);

    const QJsonArray sets = root[QStringLiteral("keySets")].toArray();
    // Set1 took this run's keys; the other set got none, which the last check confirms.
    ASSERT_EQ(sets.size(), 2);
    const QJsonObject set1 = sets[1].toObject();
    EXPECT_EQ(set1[QStringLiteral("combLimit")].toInt(), 20);
    // "caat" doubles the a (1 error in 6 samples), "sap" misses the t (1 in 5): both index 40.
    EXPECT_EQ(set1[QStringLiteral("difficultKeys")].toObject()[QStringLiteral("all")].toString(), QStringLiteral("at"));
    const QJsonObject first = set1[QStringLiteral("ranking")].toArray()[0].toObject();
    EXPECT_EQ(first[QStringLiteral("samples")].toInt(), 6);
    EXPECT_EQ(first[QStringLiteral("errors")].toInt(), 1);
    EXPECT_NEAR(first[QStringLiteral("index")].toDouble(), 40, 1e-9);
    EXPECT_EQ(set1[QStringLiteral("indexes")].toObject()[QStringLiteral("difficulty")].toInt(), r.DiffIndex);
    EXPECT_GT(r.DiffIndex, 0);
    EXPECT_EQ(sets[0].toObject()[QStringLiteral("ranking")].toArray().size(), 0);

    // Restores the analyzer and clock that were installed before, so later tests see the globals
    // unchanged.
    SetAnalyzer(oldAnalyzer);
    SetClock(oldClock);
}

// The profile holds an unreadable entry Re0 and a readable game entry Re1; kvtool must report
// both, mark the damaged one, and leave the folder exactly as it was.
TEST(EndToEnd, KvtoolShowsDamagedEntriesAndWritesNothing)
{
    QTemporaryDir home;
    const QString usr = home.filePath(QStringLiteral("Pat.usr"));
    const QByteArray profile = "UserName=Pat\r\nDateStarted=1.1.2026\r\nReCnt=1\r\nRe0=BKM;C1;zz\r\n"
                               "Re1=BKM;C1;1;2;3;0;1;46000.25;180;0;0;0;GAME;4;180;180;0;0;950;0;0\r\n"
                               "Crs.C1.Chapter=3\r\n";
    QFile f(usr);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(profile);
    f.close();
    QProcess tool;
    tool.start(QStringLiteral(KV_KVTOOL), {QStringLiteral("user"), QStringLiteral("--home"), home.path(),
                                           QStringLiteral("--name"), QStringLiteral("Pat")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    // Exit code 1 marks the damaged entry while the JSON is still printed.
    EXPECT_EQ(tool.exitCode(), 1);
    const QJsonObject root = QJsonDocument::fromJson(tool.readAllStandardOutput()).object();
    const QJsonArray results = root[QStringLiteral("results")].toArray();
    ASSERT_EQ(results.size(), 2);
    // The damaged entry is shown with code -1 and its text as stored, not dropped.
    EXPECT_EQ(results[0].toObject()[QStringLiteral("code")].toInt(), -1);
    EXPECT_EQ(results[0].toObject()[QStringLiteral("raw")].toString(), QStringLiteral("BKM;C1;zz"));
    EXPECT_EQ(results[1].toObject()[QStringLiteral("fields")].toObject()[QStringLiteral("Score")].toInt(), 950);
    EXPECT_EQ(root[QStringLiteral("bookmarks")].toObject()[QStringLiteral("Crs.C1.Chapter")].toString(),
              QStringLiteral("3"));
    EXPECT_EQ(root[QStringLiteral("words")].toInt(), 0);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file's bytes are unchanged, so the tool only read it.
    EXPECT_EQ(f.readAll(), profile);
    // No other file, such as a backup or a statistics file, appeared in the folder.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("Pat.usr")});
}

// With no profile in the home folder, or with --name lacking its value, kvtool exits with 2; in
// the first case it prints nothing on standard output.
TEST(EndToEnd, KvtoolAsksForAnExistingProfile)
{
    QTemporaryDir home;
    QProcess tool;
    tool.start(QStringLiteral(KV_KVTOOL), {QStringLiteral("user"), QStringLiteral("--home"), home.path()});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 2);
    EXPECT_TRUE(tool.readAllStandardOutput().isEmpty());
    // The same QProcess is started again, this time with no --home and no value after --name.
    tool.start(QStringLiteral(KV_KVTOOL), {QStringLiteral("user"), QStringLiteral("--name")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 2);
}

}  // namespace
