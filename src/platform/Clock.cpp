/*
 * Holds the process-wide clock, timer factory and random source behind pointers that tests can
 * swap out. The defaults are the system clock, Qt timers, and an mt19937 seeded from
 * std::random_device on first use. The Set functions return the previous instance only when it was
 * one installed by a caller, so that answer can be passed back to restore it. FakeClock is both a
 * clock and a timer factory: its timers register in its list and fire synchronously from Advance
 * in due order.
 */
#include "Clock.h"

#include "StrUtils.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <climits>

namespace kv {

int KeyIntervalFromMs(qint64 ms)
{
    // 1000 units are 864 ms; exact in integers, so 864 ms is 1000 units and not 999.
    return int(std::clamp<qint64>(ms, 0, qint64(INT_MAX) * 864 / 1000) * 1000 / 864);
}

namespace {
SystemClock g_systemClock;
QtTimerFactory g_qtTimers;
IClock *g_clock = &g_systemClock;
ITimerFactory *g_timers = &g_qtTimers;

IRandom &DefaultRandom()
{
    // Seeded nondeterministically, so sequences differ between runs unless a source is installed
    // with SetRandom.
    static SeededRandom r(std::random_device{}());
    return r;
}
IRandom *g_random = nullptr;

class QtTimer : public ITimer {
public:
    QtTimer()
    {
        // Game frames want an even beat: a coarse timer may fire 5 % of the interval late or early.
        m_timer.setTimerType(Qt::PreciseTimer);
        // OnTimeout is checked on every firing because it may be unset or replaced after
        // construction.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (OnTimeout)
                OnTimeout();
        });
    }
    void Start(int intervalMs) override { m_timer.start(intervalMs); }
    void Stop() override { m_timer.stop(); }
    bool IsActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};
}  // namespace

IClock &Clock() { return *g_clock; }
ITimerFactory &Timers() { return *g_timers; }
IRandom &Random() { return g_random ? *g_random : DefaultRandom(); }

IClock *SetClock(IClock *c)
{
    IClock *old = g_clock;
    g_clock = c ? c : &g_systemClock;
    // Example: SetClock(&fake) answers nullptr, and a later SetClock(nullptr) answers &fake.
    return old == &g_systemClock ? nullptr : old;
}

ITimerFactory *SetTimers(ITimerFactory *t)
{
    ITimerFactory *old = g_timers;
    g_timers = t ? t : &g_qtTimers;
    return old == &g_qtTimers ? nullptr : old;
}

IRandom *SetRandom(IRandom *r)
{
    // A null g_random already means the default, so the previous pointer is returned as it is.
    IRandom *old = g_random;
    g_random = r;
    return old;
}

qint64 SystemClock::TickMs() const
{
    // The elapsed timer starts on the first call, so ticks count from then and the first value is
    // near 0.
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    return t.elapsed();
}

double SystemClock::Now() const
{
    return NowDayCount();
}

std::unique_ptr<ITimer> QtTimerFactory::CreateTimer()
{
    return std::make_unique<QtTimer>();
}

int SeededRandom::Next(int n)
{
    // For n of 0 or less the generator is not advanced.
    if (n <= 0)
        return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(m_gen);
}

double SeededRandom::NextReal()
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_gen);
}

class FakeClock::Timer : public ITimer {
public:
    // A timer adds itself to its clock's list on creation and removes itself on destruction. The
    // FakeClock destructor clears m_clock, so a timer that outlives its clock leaves the freed
    // list alone.
    explicit Timer(FakeClock *c) : m_clock(c) { c->m_timers.push_back(this); }
    ~Timer() override
    {
        if (m_clock)
            std::erase(m_clock->m_timers, this);
    }
    void Start(int intervalMs) override
    {
        // An interval of at least 1 ms keeps Advance from firing the same timer endlessly at one
        // instant.
        m_interval = std::max(1, intervalMs);
        m_due = (m_clock ? m_clock->m_now : 0) + m_interval;
        m_active = true;
    }
    void Stop() override { m_active = false; }
    bool IsActive() const override { return m_active; }

    FakeClock *m_clock;
    int m_interval = 1;
    qint64 m_due = 0;
    bool m_active = false;
};

FakeClock::~FakeClock()
{
    for (Timer *t : m_timers)
        t->m_clock = nullptr;
}

std::unique_ptr<ITimer> FakeClock::CreateTimer()
{
    return std::make_unique<Timer>(this);
}

int FakeClock::ActiveTimers() const
{
    return int(std::count_if(m_timers.begin(), m_timers.end(), [](Timer *t) { return t->m_active; }));
}

void FakeClock::Advance(qint64 ms)
{
    const qint64 end = m_now + ms;
    for (;;) {
        // The earliest due timer fires next; a handler may stop, start or delete timers.
        Timer *next = nullptr;
        // The list is rescanned after every firing because handlers may change it. When due times
        // tie, the earlier timer in the list fires first.
        for (Timer *t : m_timers)
            if (t->m_active && t->m_due <= end && (!next || t->m_due < next->m_due))
                next = t;
        if (!next)
            break;
        // The clock shows the firing time during the handler. The due time moves on before the
        // handler runs, so a periodic timer fires repeatedly within one call: with interval 10,
        // Advance(35) fires at 10, 20 and 30.
        m_now = next->m_due;
        next->m_due += next->m_interval;
        if (next->OnTimeout)
            next->OnTimeout();
    }
    m_now = end;
}

}  // namespace kv
