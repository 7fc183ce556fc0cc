#pragma once
// A game's world in tests: a fake clock for time and timers, seeded chance, the texts the games
// show, and every reported or logged error collected.
#include "Clock.h"
#include "Services.h"

#include <QList>
#include <QString>

#include <gtest/gtest.h>

namespace kvtest {

class GameWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldClock = kv::SetClock(&clock);
        m_oldTimers = kv::SetTimers(&clock);
        m_oldRandom = kv::SetRandom(&random);
        m_oldReporter = kv::CurrentErrorReporter();
        m_oldLogger = kv::CurrentErrorLogger();
        kv::SetTextSource([](int n) {
            switch (n) {
            case 1: return QStringLiteral("Kestrova");
            case 137: return QStringLiteral("Player");
            case 128: return QStringLiteral("Press Enter to continue.");
            case 142: return QStringLiteral("Game over!");
            case 143: return QStringLiteral("Done");
            default: return QString();
            }
        });
        kv::SetErrorReporter([this](int code, const QString &) { errors << code; return code; },
                             [this](int code, int) { errors << code; return code; });
        kv::SetErrorLogger([this](int code, const QString &) { logged << code; });
    }
    void TearDown() override
    {
        kv::SetErrorLogger(m_oldLogger);
        kv::SetErrorReporter(m_oldReporter.report, m_oldReporter.reportCode);
        kv::SetTextSource(nullptr);
        kv::SetRandom(m_oldRandom);
        kv::SetTimers(m_oldTimers);
        kv::SetClock(m_oldClock);
    }

    kv::FakeClock clock;
    kv::SeededRandom random{7};
    QList<int> errors;  // reported (with a box)
    QList<int> logged;  // written to the log only

private:
    kv::IClock *m_oldClock = nullptr;
    kv::ITimerFactory *m_oldTimers = nullptr;
    kv::IRandom *m_oldRandom = nullptr;
    kv::ErrorReporterHooks m_oldReporter;
    kv::ErrorLoggerFn m_oldLogger;
};

}  // namespace kvtest
