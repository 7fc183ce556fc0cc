// Building review databases of a large installation: the build of every course as a ratio to
// reading and decoding each text of an active drill once per reference, the same with twice
// the studied keys, the review drill's word material against reading the two database files,
// and the generator window's longest pause of the event loop.
//
// bench_review [MB]   (default 50 MB of drill text)
#include "Builder.h"
#include "Catalogue.h"
#include "FileObj.h"
#include "ReviewBuild.h"
#include "ReviewDb.h"
#include "ReviewGenerator.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>

namespace {

// Each generated text is at least this many KiB, so the file count follows from the size argument:
// 50 MB gives 50 * 1024 / 512 = 100 files and 20 courses.
constexpr int kFileKiB = 512;
constexpr int kFilesPerCourse = 5;
constexpr int kRuns = 3;

// Any failed open or short write ends the program with status 2, so no timing ever runs on partial
// material.
void WriteFile(const QString &path, const std::string &s)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(s.data(), qint64(s.size())) != qint64(s.size())) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(2);
    }
}

// Words of 2..11 letters with some punctuation, numbers and capitals, as prose has them.
std::string TextFile(int seed)
{
    std::string s;
    s.reserve(size_t(kFileKiB) * 1024 + 64);
    // The multiply spreads neighbouring seeds apart, and the added 1 keeps seed 0 from starting at
    // zero; the same seed always gives the same text.
    unsigned x = unsigned(seed) * 2654435761u + 1;
    // A linear congruential step whose upper bits are returned, since the low bits of such a
    // generator repeat quickly.
    auto next = [&x] { return (x = x * 1103515245u + 12345u) >> 16; };
    int column = 0;
    // The loop stops once the size reaches the target, so the text overshoots it by at most one
    // word and its separator, which the 64 reserved bytes cover.
    while (s.size() < size_t(kFileKiB) * 1024) {
        // next() % 10 gives 0..9, so words have 2..11 letters.
        const int len = 2 + int(next() % 10);
        // Kind 0, one draw in twenty, writes a number instead of a word; kind 1 capitalises the
        // first letter (c - 32 turns an ASCII lower-case letter into upper case); kinds 2 and 3
        // add a full stop or a comma.
        const unsigned kind = next() % 20;
        if (kind == 0) {
            s += std::to_string(next() % 5000);
        } else {
            for (int i = 0; i < len; ++i) {
                const char c = char('a' + next() % 26);
                s += (i == 0 && kind == 1) ? char(c - 32) : c;
            }
            if (kind == 2)
                s += '.';
            else if (kind == 3)
                s += ',';
        }
        // The column advances by the drawn length even when a number was written, so lines break
        // near 70 columns rather than exactly at it.
        column += len + 1;
        if (column > 70) {
            s += "\r\n";
            column = 0;
        } else {
            s += ' ';
        }
    }
    return s;
}

// Each exercise of a course introduces keys; keys: how many letters the last one studies.
void WriteCourse(const QString &path, int course, int courses, int files, int keys)
{
    std::string s = "$description=Generated " + std::to_string(course) + "\r\n$language=eng\r\n\r\n";
    s += "keyboard=qwerty.kbd\r\nwizardname=c" + std::to_string(course) + "\r\n\r\nbegin chapter\r\n chapter name=1;All\r\n";
    // The first file of the following course, wrapping at the end: with 20 courses and 100 files,
    // course 19 gets (0 * 5) % 100 = 0.
    const int next = ((course + 1) % courses) * kFilesPerCourse % files;
    const std::string letters = "etaoinshrdlucmfwypvbgkjqxz";
    // Six exercises: i = 0..4 use the course's own files and i = 5 uses the next course's first
    // file, so every course's first file is referenced twice.
    for (int i = 0; i <= kFilesPerCourse; ++i) {
        const int file = i < kFilesPerCourse ? (course * kFilesPerCourse + i) % files : next;
        // The keys are split evenly over the six exercises: with 12 keys, exercise i introduces
        // letters 2i and 2i + 1; with 24, four letters each.
        const int from = keys * i / (kFilesPerCourse + 1), to = keys * (i + 1) / (kFilesPerCourse + 1);
        // With fewer than six keys, some slices are empty and those exercises introduce no key
        // line.
        if (to > from)
            s += " new keys=" + letters.substr(size_t(from), size_t(to - from)) + "\r\n";
        s += " begin exercise\r\n   type=Exercise\r\n   duration=1\r\n";
        s += "    EVENT=WORD2;3;FILE:t" + std::to_string(file) + ".txt;SPACE\r\n";
        s += "    EVENT=KEY2;2;KEYBUILDER:4;SPACE\r\n end exercise\r\n";
    }
    s += "end chapter\r\n";
    WriteFile(path, s);
}

// The fastest of kRuns wall-clock timings, in ms; the minimum damps noise from other work on the
// machine.
double Best(const std::function<void()> &run)
{
    double best = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A non-numeric argument makes atoi return 0, which is raised to 1 MB.
    const int mb = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const int files = std::max(kFilesPerCourse, mb * 1024 / kFileKiB);
    // Rounds up: 7 files give 2 courses, and the second one's files wrap to 5, 6, 0, 1, 2 through
    // the modulo in WriteCourse.
    const int courses = (files + kFilesPerCourse - 1) / kFilesPerCourse;

    // base and twice get identical texts and differ only in how many keys their courses study (12
    // against 24); out receives the built databases.
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("base")), twice = dir.filePath(QStringLiteral("twice"));
    const QString out = dir.filePath(QStringLiteral("out"));
    for (const QString &f : {base, twice, out})
        QDir().mkpath(f);
    qint64 bytes = 0;
    for (int f = 0; f < files; ++f) {
        const std::string text = TextFile(f);
        bytes += qint64(text.size());
        WriteFile(QDir(base).filePath(QStringLiteral("t%1.txt").arg(f)), text);
        WriteFile(QDir(twice).filePath(QStringLiteral("t%1.txt").arg(f)), text);
    }
    for (int c = 0; c < courses; ++c) {
        WriteCourse(QDir(base).filePath(QStringLiteral("c%1.cnt").arg(c)), c, courses, files, 12);
        WriteCourse(QDir(twice).filePath(QStringLiteral("c%1.cnt").arg(c)), c, courses, files, 24);
    }
    auto courseList = [](const QString &folder) {
        QStringList list;
        for (const QString &n : kv::TCourseCatalogue::CourseFiles(folder))
            list << QDir(folder).filePath(n);
        return list;
    };
    const double megabytes = double(bytes) / (1024.0 * 1024.0);

    // Every text of an active text drill read and decoded, once per reference.
    const double raw = Best([&] {
        qint64 chars = 0;
        for (int c = 0; c < courses; ++c) {
            const int next = ((c + 1) % courses) * kFilesPerCourse % files;
            for (int i = 0; i <= kFilesPerCourse; ++i) {
                const int f = i < kFilesPerCourse ? (c * kFilesPerCourse + i) % files : next;
                kv::TTextFile t;
                QString text;
                if (t.Open(QDir(base).filePath(QStringLiteral("t%1.txt").arg(f)), 1) == 1 && t.ReadAll(text) >= 0)
                    chars += text.size();
            }
        }
        // No characters means nothing was read and every ratio would be meaningless, so the bench
        // stops with status 2.
        if (chars == 0)
            std::exit(2);
    });
    qint64 words = 0;
    // words is reset on each call, so after Best it holds the last run's count; baseWords is taken
    // before the twice run overwrites it.
    auto buildAll = [&](const QString &folder) {
        words = 0;
        for (const QString &course : courseList(folder)) {
            kv::TReviewBuildSetup setup;
            setup.outFolder = out;
            kv::TReviewBuild b(setup, course, nullptr);
            b.Run();
            // A build that ends in any state but Completed stops the bench with status 3.
            if (b.GetState() != kv::TReviewBuild::Completed)
                std::exit(3);
            words += b.Database().words.size();
        }
    };
    const double buildMs = Best([&] { buildAll(base); });
    const qint64 baseWords = words;
    const double twiceMs = Best([&] { buildAll(twice); });

    // The largest database of the run, as the review drill reads it for 8 keys.
    QString largest;
    // Starting below zero lets even an empty database be chosen; with no .wzd file at all, largest
    // stays empty.
    qint64 size = -1;
    for (const QFileInfo &fi : QDir(out).entryInfoList({QStringLiteral("*.wzd")}, QDir::Files))
        if (fi.size() > size) {
            size = fi.size();
            // The base name serves to open the matching .hdr and .wzd pair.
            largest = fi.completeBaseName();
        }
    const double readDb = Best([&] {
        // Both this and the GetWordsV7 timing repeat 50 times, so the 50s cancel in their ratio
        // and are divided out only for the per-call figures.
        for (int i = 0; i < 50; ++i) {
            kv::TReviewDatabase db;
            kv::ReadReviewDatabase(QDir(out).filePath(largest + QStringLiteral(".hdr")),
                                   QDir(out).filePath(largest + QStringLiteral(".wzd")), &db, nullptr);
        }
    });
    int material = 0;
    const double v7 = Best([&] {
        for (int i = 0; i < 50; ++i) {
            kv::TRevisionSource src;
            src.courseFolder = out;
            src.courseWizard = largest;
            kv::TRevisionBuilder b(src);
            // material keeps only the last call's result.
            material = b.GetWordsV7(QStringLiteral("etaoinsh"), 99, 40);
        }
    });

    // The window on the largest course, with a timer watching the event loop.
    qint64 gap = 0;
    // The timing itself is discarded; only the gap it records matters.
    Best([&] {
        kv::app::TReviewGenerator w;
        kv::TReviewBuildSetup setup;
        setup.outFolder = out;
        QEventLoop loop;
        QObject::connect(&w, &kv::app::TReviewGenerator::BuildFinished, &loop, &QEventLoop::quit);
        QElapsedTimer since;
        since.start();
        QTimer watch;
        // The timer fires every 5 ms while the loop runs, so a long interval between two firings
        // means the event loop was blocked for that long.
        QObject::connect(&watch, &QTimer::timeout, [&] { gap = std::max(gap, since.restart()); });
        watch.start(5);
        w.StartBuild(setup, QDir(twice).filePath(QStringLiteral("c0.cnt")));
        // The loop is entered only while the build still runs, so a build that is already finished
        // does not leave exec waiting for a signal that has passed.
        if (w.BuildState() == kv::TReviewBuild::Running)
            loop.exec();
        // Covers the stretch between the last firing and the end of the build.
        gap = std::max(gap, since.elapsed());
    });

    const double buildRatio = buildMs / raw, twiceRatio = twiceMs / buildMs, v7Ratio = v7 / readDb;
    std::printf("installation      %d courses, %d text files, %.1f MB of drill text\n", courses, files, megabytes);
    std::printf("raw read          %8.1f ms  (each active text once per reference)\n", raw);
    std::printf("build all         %8.1f ms  %lld words\n", buildMs, static_cast<long long>(baseWords));
    std::printf("build, 2x keys    %8.1f ms\n", twiceMs);
    std::printf("GetWordsV7 8 keys %8.3f ms  %d lines; reading %s: %.3f ms\n", v7 / 50, material, qPrintable(largest),
                readDb / 50);
    std::printf("build / raw       %8.2f (target <= 40)\n", buildRatio);
    std::printf("2x keys / build   %8.2f (target <= 1.3)\n", twiceRatio);
    std::printf("v7 / read         %8.2f (target <= 10)\n", v7Ratio);
    std::printf("longest gap       %8lld ms (target <= 100)\n", static_cast<long long>(gap));
    const bool met = buildRatio <= 40 && twiceRatio <= 1.3 && v7Ratio <= 10 && gap <= 100;
    // 0 when all four targets are met, 1 otherwise; 2 and 3 are reserved for setup failures above.
    return met ? 0 : 1;
}
