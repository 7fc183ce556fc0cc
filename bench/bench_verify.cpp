// Verifying a large installation's study material: the verifier's speed as a ratio to reading
// and decoding the same text files, on clean material and on material where every word is
// flagged, and the log window's run as a ratio to the bare verifier with its longest pause of
// the event loop.
//
// bench_verify [MB]   (default 50 MB of drill text)
// bench_verify --write FOLDER [MB]
#include "Catalogue.h"
#include "FileObj.h"
#include "ReviewGenerator.h"
#include "Verifier.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kFileKiB = 512;      // each text file
// Own files per course.
constexpr int kFilesPerCourse = 5;  // own files; each course also uses the next course's first
constexpr int kRuns = 3;

void WriteFile(const QString &path, const std::string &s)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(s.data(), qint64(s.size())) != qint64(s.size())) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(2);
    }
}

// Words of a..y, each with a "z": clean when z is studied, every word flagged when not.
std::string TextFile(int seed)
{
    std::string s;
    s.reserve(size_t(kFileKiB) * 1024 + 64);
    // Seeds are spread by the multiply; the added 1 keeps seed 0 from starting at zero.
    unsigned x = unsigned(seed) * 2654435761u + 1;
    int column = 0;
    while (s.size() < size_t(kFileKiB) * 1024) {
        // Drawn from the state before this word's letters, giving 2..8 letters.
        const int len = 2 + int((x >> 7) % 7);
        for (int i = 0; i < len; ++i) {
            x = x * 1103515245u + 12345u;
            // % 25 keeps letters in a..y, so the only z in a word is the one appended after it.
            s += char('a' + (x >> 16) % 25);
        }
        s += 'z';
        // Counts the z and the separator.
        column += len + 2;
        if (column > 70) {
            s += "\r\n";
            column = 0;
        } else {
            s += ' ';
        }
    }
    return s;
}

void WriteCourse(const QString &path, int course, int courses, int files, bool clean)
{
    std::string s = "$description=Generated " + std::to_string(course) + "\r\n$language=eng\r\n\r\n";
    s += "keyboard=qwerty.kbd\r\n\r\nbegin chapter\r\n chapter name=1;All keys\r\n durationpercent=100\r\n";
    // The clean courses study all 26 letters; the flagged ones omit z, so every word of every text
    // contains an unstudied key.
    s += clean ? " new keys=abcdefghijklmnopqrstuvwxyz\r\n" : " new keys=abcdefghijklmnopqrstuvwxy\r\n";
    const int next = ((course + 1) % courses) * kFilesPerCourse % files;
    for (int i = 0; i <= kFilesPerCourse; ++i) {
        // Five own files plus the next course's first, as in the review bench.
        const int file = i < kFilesPerCourse ? (course * kFilesPerCourse + i) % files : next;
        s += " begin exercise\r\n   type=Exercise\r\n   duration=1\r\n";
        s += "    EVENT=KEYINTRO;1;NIL;newkeys;SHOW\r\n";
        s += "    EVENT=WORD2;3;FILE:t" + std::to_string(file) + ".txt;SPACE\r\n";
        s += "    EVENT=KEY2;2;KEYBUILDER:4;SPACE\r\n end exercise\r\n";
    }
    s += "end chapter\r\n";
    WriteFile(path, s);
}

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
    // --write FOLDER [MB]: only write the two installations, FOLDER/clean and FOLDER/flagged,
    // their courses and texts in lessons/, for timing kvtool verify --home on them.
    const bool writeOnly = argc > 2 && std::strcmp(argv[1], "--write") == 0;
    const int mbArg = writeOnly ? 3 : 1;
    const int mb = argc > mbArg ? std::max(1, std::atoi(argv[mbArg])) : 50;
    const int files = std::max(kFilesPerCourse, mb * 1024 / kFileKiB);
    const int courses = (files + kFilesPerCourse - 1) / kFilesPerCourse;

    QTemporaryDir dir;
    // In write mode, files go under the given folder and the temporary directory stays unused.
    const QString base = writeOnly ? QString::fromLocal8Bit(argv[2]) : dir.path();
    const QString lessons = QStringLiteral("/lessons");  // installations kvtool can open
    const QString clean = base + QStringLiteral("/clean") + lessons;
    const QString flagged = base + QStringLiteral("/flagged") + lessons;
    QDir().mkpath(clean);
    QDir().mkpath(flagged);
    qint64 bytes = 0;
    for (int f = 0; f < files; ++f) {
        const std::string text = TextFile(f);
        bytes += qint64(text.size());
        WriteFile(QDir(clean).filePath(QStringLiteral("t%1.txt").arg(f)), text);
        WriteFile(QDir(flagged).filePath(QStringLiteral("t%1.txt").arg(f)), text);
    }
    for (int c = 0; c < courses; ++c) {
        WriteCourse(QDir(clean).filePath(QStringLiteral("c%1.cnt").arg(c)), c, courses, files, true);
        WriteCourse(QDir(flagged).filePath(QStringLiteral("c%1.cnt").arg(c)), c, courses, files, false);
    }
    // Write mode ends here, before any timing.
    if (writeOnly)
        return 0;
    auto courseList = [](const QString &folder) {
        QStringList out;
        for (const QString &n : kv::TCourseCatalogue::CourseFiles(folder))
            out << QDir(folder).filePath(n);
        return out;
    };
    const double megabytes = double(bytes) / (1024.0 * 1024.0);

    // Every referenced text file read and decoded once.
    const double raw = Best([&] {
        qint64 chars = 0;
        for (int f = 0; f < files; ++f) {
            kv::TTextFile t;
            QString text;
            // Only the clean copies are read; the flagged copies hold the same texts.
            if (t.Open(QDir(clean).filePath(QStringLiteral("t%1.txt").arg(f)), 1) == 1 && t.ReadAll(text) >= 0)
                chars += text.size();
        }
        if (chars == 0)
            std::exit(2);
    });
    qint64 findings = 0;
    auto verify = [&](const QString &folder) {
        // findings is reset per run, so after Best it holds the last run's count of non-Info
        // entries.
        findings = 0;
        kv::TVerifySetup setup;
        setup.courseFolder = folder;
        kv::TVerifier v(setup, courseList(folder), [&](kv::TVerifyEntry &&e) {
            if (e.severity != kv::TVerifyEntry::Info)
                ++findings;
        });
        v.Run();
    };
    const double cleanMs = Best([&] { verify(clean); });
    const qint64 cleanFindings = findings;
    const double flaggedMs = Best([&] { verify(flagged); });
    const qint64 flaggedFindings = findings;

    // The window on the clean material, with a timer watching the event loop.
    qint64 gap = 0;
    const double windowMs = Best([&] {
        kv::app::TReviewGenerator w;
        kv::TVerifySetup setup;
        setup.courseFolder = clean;
        QEventLoop loop;
        QObject::connect(&w, &kv::app::TReviewGenerator::RunFinished, &loop, &QEventLoop::quit);
        QElapsedTimer since;
        since.start();
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] { gap = std::max(gap, since.restart()); });
        watch.start(5);
        w.Start(setup, courseList(clean));
        loop.exec();
        gap = std::max(gap, since.elapsed());
    });

    // kvtool verify as a whole process, its TSV rows written to nothing, when it is built beside.
    const QString kvtool = QCoreApplication::applicationDirPath() + QStringLiteral("/../src/tool/kvtool");
    const bool haveTool = QFileInfo(kvtool).isExecutable();
    auto runTool = [&](const QString &folder) {
        return Best([&] {
            QProcess p;
            p.setStandardOutputFile(QProcess::nullDevice());
            p.setStandardErrorFile(QProcess::nullDevice());
            // --home gets the folder above lessons, that is, the installation root.
            p.start(kvtool, {QStringLiteral("verify"), QStringLiteral("--home"), QFileInfo(folder).path()});
            // No timeout is set; an abnormal end stops the bench with status 2, while kvtool's own
            // exit code is not checked.
            if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit) {
                std::fprintf(stderr, "kvtool verify failed\n");
                std::exit(2);
            }
        });
    };
    const double toolClean = haveTool ? runTool(clean) : 0, toolFlagged = haveTool ? runTool(flagged) : 0;

    const double cleanRatio = cleanMs / raw, flaggedRatio = flaggedMs / raw, windowRatio = windowMs / cleanMs;
    // Each course references one file owned by the next course, so the shared count equals the
    // course count.
    std::printf("installation      %d courses, %d text files, %.1f MB of drill text (%d files shared)\n", courses,
                files, megabytes, courses);
    // MB per ms times 1000 gives MB per second.
    std::printf("raw read          %8.1f ms  %7.1f MB/s\n", raw, megabytes / raw * 1000);
    std::printf("verify clean      %8.1f ms  %7.1f MB/s  %lld findings\n", cleanMs, megabytes / cleanMs * 1000,
                static_cast<long long>(cleanFindings));
    std::printf("verify flagged    %8.1f ms  %7.1f MB/s  %lld findings\n", flaggedMs,
                megabytes / flaggedMs * 1000, static_cast<long long>(flaggedFindings));
    std::printf("window clean      %8.1f ms\n", windowMs);
    std::printf("clean / raw       %8.2f (target <= 5)\n", cleanRatio);
    std::printf("flagged / raw     %8.2f (target <= 15)\n", flaggedRatio);
    std::printf("window / verifier %8.2f (target <= 2)\n", windowRatio);
    std::printf("longest gap       %8lld ms (target <= 100)\n", static_cast<long long>(gap));
    bool met = cleanRatio <= 5 && flaggedRatio <= 15 && windowRatio <= 2 && gap <= 100;
    if (haveTool) {
        std::printf("kvtool clean      %8.1f ms, / raw %6.2f (target <= 4)\n", toolClean, toolClean / raw);
        std::printf("kvtool flagged    %8.1f ms, / raw %6.2f (target <= 15; TSV rows)\n", toolFlagged,
                    toolFlagged / raw);
        // The tool targets count only when kvtool was found.
        met = met && toolClean / raw <= 4 && toolFlagged / raw <= 15;
    } else {
        std::printf("kvtool            not built beside the bench\n");
    }
    return met ? 0 : 1;
}
