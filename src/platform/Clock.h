#pragma once
// Time and chance, injected everywhere: the real ones in the programs, fakes in tests.
#include <QtGlobal>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace kv {

class IClock {
public:
    virtual ~IClock() = default;
    // Monotonic milliseconds.
    virtual qint64 TickMs() const = 0;
    // Local date and time as a day count since 30 December 1899.
    virtual double Now() const = 0;
};

// Key intervals travel in thousandths of 1/100000 day (0.864 ms): the unit the typing
// measurement's hesitation and rhythm thresholds were tuned in. A rhythm sample is a whole
// 1/100000 day (units / 1000).
constexpr double kKeyIntervalUnitMs = 0.864;
// Milliseconds of the tick counter in key interval units, truncated; never below 0.
int KeyIntervalFromMs(qint64 ms);

class ITimer {
public:
    virtual ~ITimer() = default;
    virtual void Start(int intervalMs) = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    std::function<void()> OnTimeout;
};

class ITimerFactory {
public:
    virtual ~ITimerFactory() = default;
    virtual std::unique_ptr<ITimer> CreateTimer() = 0;
};

class IRandom {
public:
    virtual ~IRandom() = default;
    // 0 .. n-1 (0 when n <= 0).
    virtual int Next(int n) = 0;
    // [0, 1)
    virtual double NextReal() = 0;
};

IClock &Clock();
ITimerFactory &Timers();
IRandom &Random();
// Install (not owned); nullptr restores the real one. Answer the previous instance.
IClock *SetClock(IClock *c);
ITimerFactory *SetTimers(ITimerFactory *t);
IRandom *SetRandom(IRandom *r);

class SystemClock : public IClock {
public:
    qint64 TickMs() const override;
    double Now() const override;
};

// Message-based timers on the thread's event loop.
class QtTimerFactory : public ITimerFactory {
public:
    std::unique_ptr<ITimer> CreateTimer() override;
};

class SeededRandom : public IRandom {
public:
    explicit SeededRandom(quint32 seed = 1) : m_gen(seed) {}
    int Next(int n) override;
    double NextReal() override;

private:
    std::mt19937 m_gen;
};

// A clock that moves only when told; its timers fire, in due order, during Advance.
class FakeClock : public IClock, public ITimerFactory {
public:
    explicit FakeClock(double startDay = 46000.0) : m_startDay(startDay) {}
    ~FakeClock() override;
    qint64 TickMs() const override { return m_now; }
    double Now() const override { return m_startDay + double(m_now) / 86400000.0; }
    std::unique_ptr<ITimer> CreateTimer() override;
    void Advance(qint64 ms);
    int ActiveTimers() const;

private:
    class Timer;
    friend class Timer;
    qint64 m_now = 0;
    double m_startDay;
    std::vector<Timer *> m_timers;
};

}  // namespace kv
