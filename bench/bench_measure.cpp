// Measurement benchmark: key events through the analyzer, a large results store, and the
// statistics file, each against a baseline measured in the same run.
#include "Analyzer.h"
#include "Clock.h"
#include "DynamicSettings.h"
#include "UResults.h"
#include "UserStatistics.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <random>

using namespace kv;

namespace {

// Time since the last start, without restarting the timer. That is why loadMs below includes
// readMs.
double Ms(QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Indexed by rng() % 10, so all ten words are drawn.
const char *kWords[] = {"the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "keyboard", "typing"};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const long events = argc > 1 ? atol(argv[1]) : 1000000;
    bool ok = true;

    // Key events: 5 % typos, intervals from a fake clock.
    FakeClock clock;
    // The fake clock supplies the key intervals, and the analyzer is installed for the free
    // Analyzer_* calls below.
    SetClock(&clock);
    TUserStatistics stats;
    TAnalyzer a;
    SetAnalyzer(&a);
    a.SetStatistics(&stats);
    // A fixed seed, reset before the second loop, so both loops draw the same words and the same
    // typos.
    std::mt19937 rng(7);
    QElapsedTimer t;

    // Baseline: append the characters and compare the words, nothing else.
    t.start();
    long n = 0, same = 0;
    // Counts each character plus one per word as events; about one character in 20 becomes an 'x'
    // typo.
    while (n < events) {
        const QString w = QString::fromLatin1(kWords[rng() % 10]);
        QString typed;
        for (QChar c : w) {
            typed += (rng() % 20 == 0) ? QChar(u'x') : c;
            ++n;
        }
        same += typed == w;
        ++n;
    }
    const double baseNs = double(t.nsecsElapsed()) / double(n);

    rng.seed(7);
    Analyzer_Reset();
    t.start();
    n = 0;
    while (n < events) {
        const QString w = QString::fromLatin1(kWords[rng() % 10]);
        QString typed;
        for (QChar c : w) {
            const QChar k = (rng() % 20 == 0) ? QChar(u'x') : c;
            typed += k;
            // Key intervals of 150–249 ms, also advanced on the fake clock.
            const qint64 ms = 150 + qint64(rng() % 100);
            clock.Advance(ms);
            const int interval = KeyIntervalFromMs(ms);
            Analyzer_CharPressed(k, interval, 1);
            a.DeviationMeter.AddSample(float(interval) / 1000.0f);
            ++n;
        }
        // The space that ends each word is the extra event counted below, matching the baseline's
        // +1 per word.
        Analyzer_CharPressed(u' ', 200, 1);
        Analyzer_EndWord(w, typed);
        ++n;
    }
    const double eventNs = double(t.nsecsElapsed()) / double(n);
    const double keyRatio = eventNs / baseNs;
    std::printf("key events        %ld, %.1f ns each (baseline %.1f ns, %ld same words)\n", n, eventNs, baseNs, same);
    std::printf("events / baseline %.2f (target <= 20)\n", keyRatio);
    ok = ok && keyRatio <= 20;
    SetAnalyzer(nullptr);
    SetClock(nullptr);

    // 10,000 results.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.usr"));
    // Creates the empty file that the settings store is then pointed at.
    QFile(path).open(QIODevice::WriteOnly);
    TResults results;
    t.start();
    for (int i = 0; i < 10000; ++i) {
        TResultItem r;
        r.IDFormat = QStringLiteral("BKM");
        // Seven courses, lessons 0–99 and exercises 0–99. DateTime rises by 0.001 per result.
        r.Course = QStringLiteral("C%1").arg(i % 7);
        r.Lesson = i / 100;
        r.Exercise = i % 100;
        r.Event = 1;
        r.DataFormat = QStringLiteral("TEXT");
        r.SubType = QStringLiteral("CT");
        r.Checked = true;
        r.DateTime = 46000.0 + i / 1000.0;
        r.GrossSpeed = 150 + i % 50;
        r.TypingTime = 120;
        results.AddResult(r);
    }
    const double addMs = Ms(t);
    TDynamicSettings store;
    store.SetFileSettings(path, 1);
    store.LoadSetting();
    t.start();
    results.Save(store);
    store.SaveSettings();
    const double saveMs = Ms(t);
    // Best of five, for the reload and for the raw line read alike.
    double readMs = 1e9, loadMs = 1e9, rawMs = 1e9;
    long lines = 0;
    TResults back;
    for (int run = 0; run < 5; ++run) {
        TDynamicSettings again;
        again.SetFileSettings(path, 1);
        t.start();
        again.LoadSetting();
        readMs = std::min(readMs, Ms(t));
        back.Load(again);
        // The timer was not restarted, so this is reading plus parsing together.
        loadMs = std::min(loadMs, Ms(t));
        t.start();
        // The baseline reads the same file line by line and only counts the lines.
        QFile raw(path);
        raw.open(QIODevice::ReadOnly);
        lines = 0;
        while (!raw.atEnd()) {
            raw.readLine();
            ++lines;
        }
        rawMs = std::min(rawMs, Ms(t));
    }
    t.start();
    TResultItem cond;
    cond.DataFormat.clear();
    const auto list = back.GetResultList(cond, true, false);
    const double listMs = Ms(t);
    std::printf("results           %zu loaded of %ld lines, %.0f KiB\n", back.ResultList.size(), lines,
                double(QFileInfo(path).size()) / 1024);
    std::printf("AddResult         %.1f ms for 10000\n", addMs);
    std::printf("save              %.1f ms\n", saveMs);
    std::printf("reload            %.1f ms (%.1f ms reading the settings file)\n", loadMs, readMs);
    std::printf("GetResultList     %.1f ms (%lld items)\n", listMs, qlonglong(list.size()));
    std::printf("load / raw read   %.2f (target <= 5)\n", loadMs / rawMs);
    // The reload must stay within five times the raw read.
    ok = ok && loadMs / rawMs <= 5;

    // The statistics file with 2000 words.
    TUserStatistics s;
    for (int i = 0; i < 2000; ++i)
        s.Words().AddOrUpdate("word" + QByteArray::number(i), i % 4, false, 4);
    const QString dta = dir.filePath(QStringLiteral("bench.DTA"));
    t.start();
    // Saving is timed separately from loading; the load then parses these same bytes.
    const QByteArray bytes = *s.Save(dta, true, 2000);
    const double dtaSave = Ms(t);
    TUserStatistics l;
    t.start();
    l.Load(bytes, dta, true, nullptr);
    const double dtaLoad = Ms(t);
    std::printf("statistics file   %lld bytes, save %.2f ms, load %.2f ms, %d words\n", qlonglong(bytes.size()),
                dtaSave, dtaLoad, l.Words().Count());
    return ok ? 0 : 1;
}
