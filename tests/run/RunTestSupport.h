/*
 * Fixture for tests that run a course through its views. SetUp puts a fake clock in place as both
 * the clock and the timer factory, shows a book window, and fills a RunContext that points at the
 * fixture's own members, so the context is valid only for the fixture's lifetime. Tests build
 * lessons with AddLesson and run them inside Play, where a player answers the views from a script.
 * Each finished drill's report is collected, and Keywords reads the reports back in order.
 * TearDown puts back the clock and timers that were in place before.
 */
#pragma once
// A book window, a fake clock, a learner in memory and a course built in memory, with the
// player to answer whatever view loop runs.
#include "Chapter.h"
#include "Clock.h"
#include "Contents.h"
#include "DrillRegistry.h"
#include "EngineTestSupport.h"
#include "EventLdr.h"
#include "KeyDataExt.h"
#include "Exercise.h"
#include "RunContext.h"
#include "RunPlayer.h"
#include "UBookForm.h"

#include <gtest/gtest.h>

namespace kvtest {

class RunFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The previous clock and timer factory are saved here so TearDown can restore them. Each
        // view run inside the test then waits on the fake clock rather than real time.
        m_oldClock = kv::SetClock(&clock);
        m_oldTimers = kv::SetTimers(&clock);
        book.show();
        bookmark.CourseID = QStringLiteral("TST");
        bookmark.SaveResults = true;
        ctx.book = &book;
        ctx.env = &env;
        ctx.measure = &measure;
        ctx.registry = &registry;
        ctx.bookmark = &bookmark;
        ctx.user = &user;
        auto keys = std::make_shared<kv::TKeyDataExt>();
        keys->materialBase = QStringLiteral("qwerty");
        ctx.keyData = keys;
        // Every drill report is appended in the order the drills end, and Keywords reads them in
        // that order.
        ctx.onDrill = [this](const kv::DrillRunReport &r) { reports.push_back(r); };
    }
    void TearDown() override
    {
        kv::SetTimers(m_oldTimers);
        kv::SetClock(m_oldClock);
    }

    // Plays the script into the views that run during fn.
    template <class Fn>
    auto Play(const QString &script, Fn fn)
    {
        QString error;
        auto steps = kv::ParsePlayerScript(script, &error);
        EXPECT_TRUE(steps.has_value()) << error.toStdString();
        // If the script does not parse, the failure is reported and an empty step list is used, so
        // fn still runs and the player still stops.
        player = std::make_unique<kv::RunPlayer>(&book, &clock, steps.value_or(std::vector<kv::PlayerStep>{}));
        // The player closes a view after five idle turns, so a view the script never answers
        // cannot hang the test.
        player->idleTurnsBeforeClose = 5;
        player->Start();
        auto r = fn();
        player->Stop();
        return r;
    }

    // A lesson of exercises made of drill lines.
    kv::TChapter *AddLesson(const QString &title, const std::vector<QStringList> &exercises)
    {
        // Each QStringList becomes one exercise, and each string in it becomes one event loaded
        // from text. Lessons are appended to the course in call order.
        auto ch = std::make_unique<kv::TChapter>();
        ch->Title = title;
        kv::TChapter *lesson = course.AddChapter(std::move(ch));
        for (const QStringList &lines : exercises) {
            kv::TExercise *ex = lesson->AddExercise(std::make_unique<kv::TExercise>());
            for (const QString &line : lines)
                ex->AddEvent(kv::TEventLoader::CreateFromString(line));
        }
        return lesson;
    }

    QStringList Keywords() const
    {
        QStringList k;
        for (const auto &r : reports)
            k << (r.skipped ? QStringLiteral("-") + r.keyword : r.keyword);
        return k;
    }

    kv::FakeClock clock;
    kv::TBookFormEx book;
    FakeDrillEnv env;
    RecordingMeasure measure;
    kv::DrillRegistry registry;
    kv::TBookMark bookmark;
    kv::MemoryRunUser user;
    kv::RunContext ctx;
    kv::TContents course{QStringLiteral("TST.CNT"), 0, 45};
    std::vector<kv::DrillRunReport> reports;
    std::unique_ptr<kv::RunPlayer> player;

private:
    kv::IClock *m_oldClock = nullptr;
    kv::ITimerFactory *m_oldTimers = nullptr;
};

}  // namespace kvtest
