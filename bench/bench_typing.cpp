// Key-to-paint latency of a typing drill, against whole-canvas repaints in the same run, and
// the CPU an open drill takes while idle.
#include "Clock.h"
#include "DrillEnv.h"
#include "Event.h"
#include "UBookForm.h"
#include "Viewcanv.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

using namespace kv;

namespace {

// Settings fall back to their defaults, and the course path, key data and course are empty or
// null, so the drill runs without any course loaded.
class BenchEnv : public IDrillEnvironment {
public:
    QString CrsPath() const override { return QString(); }
    int Setting(const QString &, int def) const override { return def; }
    void SetSetting(const QString &, int) override {}
    const TKeyDataExt *KeyData() const override { return nullptr; }
    const TContents *Course() const override { return nullptr; }
};

// Measurement stubs; only the typing timer holds state.
class BenchMeasure : public IDrillMeasure {
public:
    void Analyzer_Reset() override {}
    void Analyzer_Pause() override {}
    // Reports true only for a space.
    bool Analyzer_CharPressed(QChar key, int, int) override { return key == u' '; }
    void Analyzer_EndWord(const QString &, const QString &) override {}
    void TypingTimer_Reset() override { m_ms = 0; }
    void TypingTimer_Start() override { m_t.start(); }
    void TypingTimer_Pause() override {}
    // Reads 0 until TypingTimer_Start has run.
    int TypingTimer_Seconds() const override { return m_t.isValid() ? int(m_t.elapsed() / 1000) : 0; }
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
    QElapsedTimer m_t;
    qint64 m_ms = 0;
};

// Moves the bar on every right key, marks the error on every wrong one, starts over at the end.
class BenchDrill : public TCustomTypingEvent2 {
public:
    using TCustomTypingEvent2::TCustomTypingEvent2;
    void KeyPressed(QChar &key) override
    {
        // The base class handles the key first; if it leaves the key null, nothing more is done.
        TCustomTypingEvent2::KeyPressed(key);
        if (key.isNull())
            return;
        const QString active = ViewCanvas->ActiveString();
        // An empty active string accepts any key as right.
        if (active.isEmpty() || active[0] == key)
            ViewCanvas->MoveNext();
        else
            ViewCanvas->DrawErrornow();
        // When the words run out, the same text is loaded again from the start, so the drill lasts
        // for any key count.
        if (ViewCanvas->WordList.empty())
            ViewCanvas->SetText(Text, 0);
    }
};

QString SeededText(int length, quint32 seed)
{
    SeededRandom r(seed);
    QString t;
    while (t.size() < length) {
        const int n = 2 + r.Next(7);
        for (int i = 0; i < n; ++i)
            t += QChar(u'a' + r.Next(26));
        t += r.Next(12) == 0 ? QStringLiteral("\r\n") : QStringLiteral(" ");
    }
    // Trims the overshoot of the last word or separator to exactly length characters.
    return t.left(length);
}

// Set by the PaintDone hook and cleared before each measured step, so the wait loop can tell that
// a paint finished.
bool g_painted = false;
// Processor time spent inside the canvas's paint events since the last reset; processor time,
// so other work on the machine does not count.
double ThreadCpuMs()
{
    // Processor time of the calling thread, in ms.
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}
double g_paintBegan = 0;
double g_paintMs = 0;
qint64 g_paintArea = 0;  // pixels the paint events of a step repaint

// The rectangles of a QRegion do not overlap, so their summed areas give the region's area.
qint64 Area(const QRegion &region)
{
    qint64 a = 0;
    for (const QRect &r : region)
        a += qint64(r.width()) * r.height();
    return a;
}

double WaitPaintMs(QElapsedTimer &t)
{
    // Pumps events until a paint completes or 200 ms pass; the caller checks g_painted to drop
    // steps that timed out.
    while (!g_painted && t.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return t.nsecsElapsed() / 1e6;
}

// Takes the vector by value so sorting leaves the caller's samples alone. Uses the nearest rank:
// 10000 samples at p = 0.99 give index 0.99 * 9999 + 0.5 = 9899.5, truncated to 9899.
double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * (v.size() - 1) + 0.5))];
}

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // User plus system time of the whole process, in seconds.
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double IdlePercent(int seconds)
{
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    const double c0 = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    loop.exec();
    // CPU seconds per wall second, as a percent; the loop runs only timers and other pending
    // events for the given time.
    return 100.0 * (CpuSeconds() - c0) / (wall.nsecsElapsed() / 1e9);
}

}  // namespace

int main(int argc, char **argv)
{
    // Defaults to the offscreen platform so the bench runs without a display; a platform set by
    // the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int keys = 10000, idleSeconds = 10;
    const QStringList args = app.arguments();
    // A non-numeric count becomes 0; zero keys leave no samples and end in "no paints seen" with
    // status 1.
    if (args.size() > 1)
        keys = args[1].toInt();
    if (args.size() > 2)
        idleSeconds = args[2].toInt();

    TBookFormEx book;
    book.show();
    BenchEnv env;
    BenchMeasure measure;
    BenchDrill drill(&book, env, measure);
    drill.VDuration = 3600;
    drill.CreateEvent(QStringLiteral("EVENT=SENTENCE2;60;NIL"));
    drill.Text = SeededText(2000, 7);
    drill.Show();
    drill.ViewCanvas->SetBar(TWordBar::brCharBar);
    drill.ViewCanvas->SetText(drill.Text, 0);
    drill.TimerStart();
    // Hooks are installed after setup; the flush below clears pending paints before the first
    // measured key.
    TExerciseCanvas::PaintStart = [](const QRegion &region) {
        g_paintBegan = ThreadCpuMs();
        g_paintArea += Area(region);
    };
    TExerciseCanvas::PaintDone = [] {
        g_painted = true;
        g_paintMs += ThreadCpuMs() - g_paintBegan;
    };
    QCoreApplication::processEvents();

    SeededRandom wrong(11);
    std::vector<double> dirty, dirtyPaint, dirtyArea, full;
    const double canvasArea = double(Area(QRegion(drill.ViewCanvas->rect())));
    int missed = 0;
    for (int i = 0; i < keys; ++i) {
        QString active = drill.ViewCanvas->ActiveString();
        QChar c = active.isEmpty() ? QChar(u' ') : active[0];
        // About one key in twenty is made wrong, so error marks are timed too.
        if (wrong.Next(20) == 0)
            c = u'#';
        // The key code only needs to be space, return or some letter; the event's text carries the
        // actual character.
        const int key = c == u' ' ? Qt::Key_Space : c == u'\r' ? Qt::Key_Return : Qt::Key_A;
        g_painted = false;
        g_paintMs = 0;
        g_paintArea = 0;
        QElapsedTimer t;
        t.start();
        // Posted to the form rather than called directly, so each timing includes normal event
        // delivery.
        QCoreApplication::postEvent(book.Book, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
        const double ms = WaitPaintMs(t);
        if (g_painted) {
            dirty.push_back(ms);
            dirtyPaint.push_back(g_paintMs);
            dirtyArea.push_back(double(g_paintArea) / canvasArea);
        } else
            ++missed;
    }
    // One whole-canvas repaint per five keys, at least one, timed in processor time only.
    for (int i = 0; i < std::max(keys / 5, 1); ++i) {
        g_painted = false;
        g_paintMs = 0;
        QElapsedTimer t;
        t.start();
        drill.ViewCanvas->update();
        WaitPaintMs(t);
        if (g_painted)
            full.push_back(g_paintMs);
    }
    // The hooks are cleared so the idle measurement and the close no longer write the globals.
    TExerciseCanvas::PaintStart = nullptr;
    TExerciseCanvas::PaintDone = nullptr;
    // dirtyPaint and dirtyArea grow together with dirty, so this check covers every percentile
    // below.
    if (dirty.empty() || full.empty()) {
        std::printf("no paints seen\n");
        return 1;
    }
    const double p50 = Percentile(dirty, 0.5), p99 = Percentile(dirty, 0.99),
                 mx = *std::max_element(dirty.begin(), dirty.end());
    const double areaP99 = Percentile(dirtyArea, 0.99);
    std::printf("keys              %d (%d without a paint)\n", keys, missed);
    std::printf("key to paint      p50 %.3f ms, p99 %.3f ms, max %.3f ms (target p99 <= 8)\n", p50, p99, mx);
    // A key's repaint and a whole-canvas repaint: processor time inside the canvas's paint events.
    std::printf("key repaint       p50 %.3f ms, p99 %.3f ms\n", Percentile(dirtyPaint, 0.5), Percentile(dirtyPaint, 0.99));
    std::printf("whole canvas      p50 %.3f ms, p99 %.3f ms\n", Percentile(full, 0.5), Percentile(full, 0.99));
    // The part of the canvas a key repaints: page turns repaint it all, other keys their words.
    std::printf("key repaint area  p50 %.3f, p99 %.3f of the canvas (target p99 <= 0.25)\n",
                Percentile(dirtyArea, 0.5), areaP99);
    // A key must reach paint within 8 ms at p99 and repaint at most a quarter of the canvas.
    bool ok = p99 <= 8 && areaP99 <= 0.25;
    if (idleSeconds > 0) {
        const double running = IdlePercent(idleSeconds);
        // The same idle measurement again with the drill's timer paused.
        drill.TimerPause();
        const double paused = IdlePercent(idleSeconds);
        std::printf("idle cpu          running %.2f %%, paused %.2f %% (target <= 1)\n", running, paused);
        ok = ok && running <= 1 && paused <= 1;
    }
    bool cancel = false;
    drill.Close(cancel);
    return ok ? 0 : 1;
}
