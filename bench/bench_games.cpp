// The games' processor use and tick timing: idle CPU before the start, paused and after the end
// against a loop that wakes every 4 ms; Bubbles at level 10 on real timers (tick gaps, tick and
// paint against a plain fill of the area, CPU); and a 180-second game of each game on the fake clock.
#include "Bubble.h"
#include "UPipeGame.h"
#include "GameDrills.h"
#include "DrillRegistry.h"
#include "Clock.h"
#include "DrillEnv.h"
#include "UBookForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QPainter>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace kv;

namespace {

// A drill environment with no key data and no course. Every setting returns its default and writes
// are dropped; path is the only field the benchmark sets.
class BenchEnv : public IDrillEnvironment {
public:
    QString CrsPath() const override { return path; }
    QString path;
    int Setting(const QString &, int def) const override { return def; }
    void SetSetting(const QString &, int) override {}
    const TKeyDataExt *KeyData() const override { return nullptr; }
    const TContents *Course() const override { return nullptr; }
};

// Only the typing time matters to a game: it ends the game when the drill's time is up.
class BenchMeasure : public IDrillMeasure {
public:
    void Analyzer_Reset() override {}
    void Analyzer_Pause() override {}
    bool Analyzer_CharPressed(QChar, int, int) override { return false; }
    void Analyzer_EndWord(const QString &, const QString &) override {}
    // Clears the accumulated time and leaves the timer stopped.
    void TypingTimer_Reset() override { m_ms = 0, m_running = false; }
    void TypingTimer_Start() override
    {
        // A start while already running keeps the earlier start point rather than restarting the
        // span.
        if (!m_running)
            m_from = Clock().TickMs();
        m_running = true;
    }
    void TypingTimer_Pause() override
    {
        // Adds the span since the last start, once per running period.
        if (m_running)
            m_ms += Clock().TickMs() - m_from;
        m_running = false;
    }
    // Accumulated time plus any running span, truncated to whole seconds: 2500 ms accumulated plus
    // 700 ms running gives 3. It reads Clock(), so a fake clock drives it.
    int TypingTimer_Seconds() const override { return int((m_ms + (m_running ? Clock().TickMs() - m_from : 0)) / 1000); }
    void DeviationMeter_Sample(double) override {}
    void DeviationMeter_Reset() override {}
    double GrossSpeed() const override { return 0; }
    double NetSpeed() const override { return 0; }
    double Accuracy(double) const override { return 100; }
    double Efficiency() const override { return 100; }
    double Rhythm() const override { return 0; }
    int GrossHits() const override { return 0; }
    int WordErrors() const override { return 0; }
    int WordsTyped() const override { return 0; }
    QString GetTipText() const override { return {}; }
    void CombineDifficultKeys() override {}
    int DiffIndex() const override { return 0; }

private:
    qint64 m_ms = 0, m_from = 0;
    bool m_running = false;
};

// CPU time of the calling thread only, in ms. Work done on other threads is not counted.
double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// User plus system CPU time of the whole process, in seconds.
double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// Processor share of the event loop run for ms, with whatever timers are set.
double LoopPercent(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    const double c0 = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    loop.exec();
    // CPU over wall time as a percentage: 5 ms of CPU during a 5 s loop gives 0.1 %.
    return 100.0 * (CpuSeconds() - c0) / (double(wall.nsecsElapsed()) / 1e9);
}

// The loop the games once ran: sleep 4 ms, handle what is pending, again.
double FourMsLoopPercent(int ms)
{
    const double c0 = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    // Sleeps and processes events until ms have passed. This is the reference figure printed
    // beside the idle measurements.
    while (wall.elapsed() < ms) {
        QThread::msleep(4);
        QCoreApplication::processEvents();
    }
    return 100.0 * (CpuSeconds() - c0) / (double(wall.nsecsElapsed()) / 1e9);
}

// Bubbles whose ticks and paints are timed.
class TimedBubbles : public TBubbles {
public:
    using TBubbles::TBubbles;
    // gaps holds the ms between successive ticks; tickPaint holds the thread CPU of each tick
    // together with its forced repaint.
    std::vector<double> gaps, tickPaint;
    QElapsedTimer since;

protected:
    void GameTick() override
    {
        // The first tick has no predecessor, so gaps gets one entry fewer than there are ticks;
        // main adds 1 back when printing.
        if (since.isValid())
            gaps.push_back(double(since.nsecsElapsed()) / 1e6);
        since.start();
        const double c0 = ThreadCpuMs();
        TBubbles::GameTick();
        // A synchronous repaint, so the paint cost falls inside the measured span rather than in a
        // later event.
        GamePicture->repaint();
        tickPaint.push_back(ThreadCpuMs() - c0);
        // Burst the highest bubble now and then, as a player would.
        const QString due = DueKeys();
        // Presses the first due key only once it has been due for more than 700 ms.
        if (!due.isEmpty() && DueSinceMs() > 700) {
            QChar c = due.front();
            KeyPressed(c);
        }
    }
};

// Timers whose timeouts are timed: the gaps between a game's ticks, whatever the game.
class GapTimer : public ITimer {
public:
    // Wraps a real Qt timer. Each timeout records the gap since the previous one, then forwards to
    // OnTimeout if one is set.
    explicit GapTimer(std::vector<double> *gaps) : m_inner(QtTimerFactory().CreateTimer()), m_gaps(gaps)
    {
        m_inner->OnTimeout = [this] {
            if (m_since.isValid())
                m_gaps->push_back(double(m_since.nsecsElapsed()) / 1e6);
            m_since.start();
            if (OnTimeout)
                OnTimeout();
        };
    }
    void Start(int ms) override
    {
        // Invalidating on every start keeps a stop-and-restart from being recorded as one long
        // gap.
        m_since.invalidate();
        m_inner->Start(ms);
    }
    void Stop() override { m_inner->Stop(); }
    bool IsActive() const override { return m_inner->IsActive(); }

private:
    std::unique_ptr<ITimer> m_inner;
    // Not owned: it points into the factory's vector, which must outlive every timer the factory
    // made.
    std::vector<double> *m_gaps;
    QElapsedTimer m_since;
};

class GapTimers : public ITimerFactory {
public:
    // All timers from one factory record into the same vector, so the gaps from all of a game's
    // timers are mixed together.
    std::unique_ptr<ITimer> CreateTimer() override { return std::make_unique<GapTimer>(&gaps); }
    std::vector<double> gaps;
};

void SendChar(TBookFormEx &book, QChar c)
{
    // Space and carriage return get their own key codes; every other character is sent as Key_A
    // with the character as its text. The event is delivered synchronously to the book's widget.
    const int key = c == u' ' ? Qt::Key_Space : c == u'\r' ? Qt::Key_Return : Qt::Key_A;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(book.Book, &press);
}

// Processor time of one plain fill of the game area, as the paint's floor.
double PlainFillMs(QWidget *area, int rounds)
{
    std::vector<double> t;
    // The image is sized in device pixels and the painter fills the area in logical units,
    // matching how the game area itself is painted.
    QImage image(area->size() * area->devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(area->devicePixelRatioF());
    for (int i = 0; i < rounds; ++i) {
        const double c0 = ThreadCpuMs();
        QPainter p(&image);
        p.fillRect(QRectF(QPointF(0, 0), QSizeF(area->size())), QColor(183, 190, 255));
        p.end();
        t.push_back(ThreadCpuMs() - c0);
    }
    return Percentile(t, 0.99);
}

}  // namespace

int main(int argc, char **argv)
{
    // Runs headless unless a platform was already chosen; an explicit setting is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Both arguments are in seconds: "3" gives 3000 ms. Text that is not a number gives 0.
    const int idleMs = args.size() > 1 ? args[1].toInt() * 1000 : 5000;
    const int playMs = args.size() > 2 ? args[2].toInt() * 1000 : 10000;
    bool ok = true;
    BenchEnv env;
    BenchMeasure measure;
    TBookFormEx book;
    book.show();

    {
        TBubbles game(&book, env, measure);
        // A one-hour duration keeps the game from ending during any measurement.
        game.VDuration = 3600;
        game.CreateEvent(QStringLiteral("EVENT=BUBBLES;60;keys;asdfjkl"));
        game.Show();
        // Lets the paints queued by Show run first, so they do not count as idle CPU.
        QCoreApplication::processEvents();
        const double before = LoopPercent(idleMs);
        game.TimerStart();
        // Start then pause, and later start then stop, give the paused and ended states to
        // measure.
        game.TimerPause();
        const double paused = LoopPercent(idleMs);
        game.TimerStart();
        game.TimerStop();
        const double ended = LoopPercent(idleMs);
        const double loop = FourMsLoopPercent(idleMs);
        std::printf("idle cpu          before %.3f %%, paused %.3f %%, ended %.3f %% (target <= 0.05)\n", before,
                    paused, ended);
        std::printf("4 ms loop         %.3f %%\n", loop);
        // Only the three idle figures decide the result; the 4 ms loop is printed for comparison.
        ok = ok && std::max({before, paused, ended}) <= 0.05;
        bool cancel = false;
        game.Close(cancel);
    }

    {
        TimedBubbles game(&book, env, measure);
        game.VDuration = 3600;
        game.CreateEvent(QStringLiteral("EVENT=BUBBLES;60;keys;asdfjkljfkdlsa;"));
        game.Show();
        game.TimerStart();
        // The level is set directly after the start, and the timed loop below runs on it.
        game.Core.Level = 10;
        game.Core.AdaptLevel(game.Core.Height);
        // The game's real timers fire inside this loop, so the ticks and paints are recorded while
        // it runs.
        const double cpu = LoopPercent(playMs);
        const double fill = PlainFillMs(game.GamePicture, 500);
        const double gapP99 = Percentile(game.gaps, 0.99), paintP99 = Percentile(game.tickPaint, 0.99);
        std::printf("scale             %.1f, level %.2f, %zu ticks\n", game.GamePicture->devicePixelRatioF(),
                    double(game.Core.Level), game.gaps.size() + 1);
        std::printf("tick gap          p50 %.2f ms, p99 %.2f ms (target <= 20)\n", Percentile(game.gaps, 0.5), gapP99);
        std::printf("tick + paint      p50 %.3f ms, p99 %.3f ms (target <= 2)\n", Percentile(game.tickPaint, 0.5),
                    paintP99);
        // The ratio is printed as 0 when the fill took no measurable time.
        std::printf("plain fill        p99 %.3f ms; tick + paint / fill %.1f\n", fill, fill > 0 ? paintP99 / fill : 0);
        std::printf("cpu while playing %.2f %% (target <= 10)\n", cpu);
        ok = ok && gapP99 <= 20 && paintP99 <= 2 && cpu <= 10;
        bool cancel = false;
        game.Close(cancel);
    }

    {
        // 180 seconds of a game on the fake clock, a key 500 ms after each bubble rose.
        FakeClock clock;
        // Each setter returns the previous object, which is put back after the game ends.
        IClock *oldClock = SetClock(&clock);
        ITimerFactory *oldTimers = SetTimers(&clock);
        QElapsedTimer wall;
        wall.start();
        int keys = 0;
        {
            TBubbles game(&book, env, measure);
            game.VDuration = 180;
            game.CreateEvent(QStringLiteral("EVENT=BUBBLES;180;keys;asdfjkl"));
            game.Show();
            game.TimerStart();
            // Each pass advances fake time by 15 ms. Only the game leaving the running state ends
            // the loop.
            while (game.vEventMode == TEventMode::emRunning) {
                clock.Advance(15);
                const QString due = game.DueKeys();
                // Sends the first due key once it has waited at least 500 ms of fake time.
                if (!due.isEmpty() && game.DueSinceMs() >= 500) {
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(due.front()));
                    QApplication::sendEvent(book.Book, &press);
                    ++keys;
                }
            }
            bool cancel = false;
            game.Close(cancel);
        }
        // Real time spent simulating the 180 s game; it must stay under one second.
        const double ms = double(wall.nsecsElapsed()) / 1e6;
        SetTimers(oldTimers);
        SetClock(oldClock);
        std::printf("180 s on the fake clock  %.0f ms, %d keys (target < 1000)\n", ms, keys);
        ok = ok && ms < 1000;
    }
    // Clouds, the race, ABC and the pipe game on real timers: idle before the start and after
    // the end, then playMs of play with a due key every 200 ms (tick gaps, CPU).
    QTemporaryDir dir;
    {
        // Ten CRLF-separated words in the temporary folder. env.path, which CrsPath returns, is
        // set to that same folder.
        QFile words(dir.filePath(QStringLiteral("words.txt")));
        if (words.open(QIODevice::WriteOnly))
            words.write("rain\r\nsun\r\nstorm\r\ncloud\r\nwind\r\nhail\r\nsnow\r\nmist\r\nfog\r\nice\r\n");
    }
    env.path = dir.path();
    const struct {
        const char *keyword, *line;
    } newGames[] = {{"CLOUDS", "EVENT=CLOUDS;3600;words.txt;false"},
                    {"CLOUDRACE", "EVENT=CLOUDRACE;3600;words.txt"},
                    {"ABC", "EVENT=ABC;3600"},
                    {"PIPEGAME", "EVENT=PIPEGAME;3600"}};
    {
        DrillRegistry registry;
        RegisterGameDrills(registry);
        for (const auto &g : newGames) {
            // Each game gets its own factory, installed before Make, so the timers the game
            // creates record into this factory's gaps.
            GapTimers timers;
            ITimerFactory *oldTimers = SetTimers(&timers);
            {
                auto made = registry.Make(QLatin1String(g.keyword), &book, env, measure);
                // Assumes that every keyword listed in newGames makes a TCustomGameEvent.
                auto *game = static_cast<TCustomGameEvent *>(made.get());
                game->VDuration = 3600;
                game->CreateEvent(QLatin1String(g.line));
                game->CharsStudied = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
                game->Show();
                QCoreApplication::processEvents();
                // Idle time is measured for half of idleMs, both before the start and after the
                // end.
                const double before = LoopPercent(idleMs / 2);
                game->TimerStart();
                QTimer keys;
                // Every 200 ms sends the first due key, if there is one. The lambda holds game by
                // reference, so the timer must stop before the game goes.
                QObject::connect(&keys, &QTimer::timeout, [&] {
                    const QString due = game->DueKeys();
                    if (!due.isEmpty())
                        SendChar(book, due.front());
                });
                keys.start(200);
                const double cpu = LoopPercent(playMs);
                keys.stop();
                // The interval is read before stopping; the tick-gap target is interval + 5 ms.
                const int interval = game->VInterval;
                game->TimerStop();
                // The end's own repaint first: then nothing should run.
                QCoreApplication::processEvents();
                // Waits, then drains events a second time, so late work queued by the end is not
                // counted as idle CPU.
                QThread::msleep(100);
                QCoreApplication::processEvents();
                const double ended = LoopPercent(idleMs / 2);
                const double gapP99 = Percentile(timers.gaps, 0.99);
                std::printf("%-10s idle before %.3f %%, ended %.3f %%; %zu ticks, gap p50 %.2f p99 %.2f ms (target <= %d); "
                            "cpu %.2f %%\n",
                            g.keyword, before, ended, timers.gaps.size(), Percentile(timers.gaps, 0.5), gapP99,
                            interval + 5, cpu);
                ok = ok && std::max(before, ended) <= 0.05 && gapP99 <= interval + 5 && cpu <= 10;
                // Gives null for every game but the pipe game, so only that game gets the board
                // timing.
                if (auto *pipe = qobject_cast<TPipeGame *>(game)) {
                    // The board with water in every pipe, a third of them filling, drawn with and
                    // without the tile cache.
                    TPipeGameKeyboard *board = pipe->GameKeyboard;
                    pipe->Core.InitializeLevel(23);
                    int n = 0;
                    for (const auto &c : pipe->Core.Grid->Cells())
                        if (c->IsActive) {
                            c->HasWater = true;
                            // Every third active cell starts part-filled and the rest are full.
                            // The value is taken after n is incremented, so the first cell gets 21
                            // and the fourth gets 24.
                            c->WaterFlowProgress = n++ % 3 == 0 ? 20 + n : 100;
                        }
                    const qreal dpr = board->devicePixelRatioF();
                    QImage image(board->size() * dpr, QImage::Format_RGB32);
                    image.setDevicePixelRatio(dpr);
                    // The cached pass runs first and the uncached pass second. Clearing before
                    // each pass means the cached pass starts cold.
                    for (bool cached : {true, false}) {
                        board->Tiles.Cached = cached;
                        board->Tiles.Clear();
                        std::vector<double> t;
                        for (int i = 0; i < 200; ++i) {
                            // Advancing the frame and the flow each round makes every draw differ
                            // from the previous one.
                            ++board->FWaterAnimFrame;
                            for (const auto &c : pipe->Core.Grid->Cells())
                                if (c->HasWater && c->WaterFlowProgress < 100)
                                    c->WaterFlowProgress += 0.8;  // one 16-ms tick at speed 2
                            const double p0 = ThreadCpuMs();
                            QPainter p(&image);
                            board->DrawGameBoard(p);
                            p.end();
                            t.push_back(ThreadCpuMs() - p0);
                        }
                        // Counts the cells marked wet above, which is every active cell.
                        int wet = 0;
                        for (const auto &c : pipe->Core.Grid->Cells())
                            wet += c->HasWater ? 1 : 0;
                        std::printf("pipe board %s  p50 %.3f ms, p99 %.3f ms (%d wet cells)\n",
                                    cached ? "cached  " : "uncached", Percentile(t, 0.5), Percentile(t, 0.99), wet);
                    }
                    // Leaves caching on, as it was before the timing, for the game's own painting.
                    board->Tiles.Cached = true;
                }
                bool cancel = false;
                game->Close(cancel);
            }
            // Restored only after the inner scope has destroyed the game, so no timer the game
            // made outlives its factory.
            SetTimers(oldTimers);
        }
    }

    // Clouds, the race, ABC and the pipe game: up to 180 s each on the fake clock, a due key every 200 ms.
    {
        DrillRegistry registry;
        RegisterGameDrills(registry);
        const struct {
            const char *keyword, *line;
        } games[] = {{"CLOUDS", "EVENT=CLOUDS;180;words.txt;false"},
                     {"CLOUDRACE", "EVENT=CLOUDRACE;180;words.txt"},
                     {"ABC", "EVENT=ABC;180"},
                     {"PIPEGAME", "EVENT=PIPEGAME;180"}};
        for (const auto &g : games) {
            // A fresh fake clock per game serves as both the clock and the timer factory.
            FakeClock clock;
            IClock *oldClock = SetClock(&clock);
            ITimerFactory *oldTimers = SetTimers(&clock);
            QElapsedTimer wall;
            wall.start();
            int keys = 0, ticks = 0;
            {
                BenchMeasure fresh;  // its typing time starts on this clock
                auto made = registry.Make(QLatin1String(g.keyword), &book, env, fresh);
                auto *game = static_cast<TCustomGameEvent *>(made.get());
                game->VDuration = 180;
                game->CreateEvent(QLatin1String(g.line));
                game->CharsStudied = QStringLiteral("abcdefghijklmnopqrstuvwxyz");  // ABC's sequence
                game->Show();
                game->TimerStart();
                qint64 lastKey = 0;
                while (game->vEventMode == TEventMode::emRunning) {
                    // Fake time advances by the game's own interval on each pass.
                    clock.Advance(game->VInterval);
                    const QString due = game->DueKeys();
                    // At most one key per 200 ms of fake time.
                    if (!due.isEmpty() && clock.TickMs() - lastKey >= 200) {
                        SendChar(book, due.front());
                        lastKey = clock.TickMs();
                        ++keys;
                    }
                }
                // Ticks is read before Close, while the game still exists.
                ticks = game->Ticks;
                bool cancel = false;
                game->Close(cancel);
            }
            const double ms = double(wall.nsecsElapsed()) / 1e6;
            SetTimers(oldTimers);
            SetClock(oldClock);
            std::printf("%-10s on the fake clock  %.0f ms, %d ticks, %d keys (target < 1000)\n", g.keyword, ms, ticks, keys);
            ok = ok && ms < 1000;
        }
    }
    // Exits with 1 if any target in any section was missed.
    return ok ? 0 : 1;
}
