// Loading a large course folder: the catalogue's time as a ratio to reading the same files
// line by line without parsing, and the memory the loaded courses keep per drill line.
//
// bench_catalogue [COURSES]   (default 200 courses of 30 lessons, 8 exercises and 6 drills)
// bench_catalogue --write FOLDER [COURSES]   only writes the course files into FOLDER/lessons
//                                            (the start-up benchmark's installation)
#include "Catalogue.h"
#include "CourseEnv.h"
#include "PathResolver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Each generated course has 30 lessons × 8 exercises × 6 drills = 1440 drill lines, so the default
// 200 courses give 288,000 drills.
constexpr int kLessons = 30;
constexpr int kExercises = 8;
constexpr int kDrills = 6;
// Every timing is the best of this many runs, so one slow pass does not decide the ratio.
constexpr int kRuns = 3;

// Each "%1" in these lines is replaced by a per-exercise tag, so no two exercises of a course
// carry identical drill lines.
const char *const kDrillLines[] = {
    "EVENT=KEYINTRO;1;NIL;newkeys;SHOW;0;0;0;0;0;0;0;0;0;0",
    "EVENT=NEWKEYS;2;KEYBUILDER:%1;SPACE;3;5;0;0;0;0;0;0;0;0;0",
    "EVENT=WORD2;2;FILE:words%1.txt;ENTER;0;0;0;0;0;0;0;20;30;40;35",
    "EVENT_QWERTZ=SENTENCE2;3;FILE:de%1.txt;NOENTER;0;0;0;0;0;0;5;20;30;40;35",
    "EVENT=TEXT2;3;FILE:text%1.txt;true;0;0;0;0;0;0;5;20;30;40;35;OBJ%1",
    "EVENT=BUBBLES;1;keys;asdfjkl%1;0;0;0;0;0;0;0;0;0;0;0",
};

// Builds the whole course text in memory with CRLF line endings, then writes it in one go; binary
// mode keeps the "\r\n" as written.
void WriteCourse(const QString &path, int n)
{
    std::string s;
    // A rough size guess that avoids most regrowth; the string still grows if the text is longer.
    s.reserve(200000);
    s += "$description=Generated course " + std::to_string(n) + "\r\n$longdesc=For timing\r\n"
         "$language=eng\r\n$version=7.0\r\n\r\nnewkeysloops=3\r\nwordloop=2\r\nwordmaxloop=5\r\n"
         "default time=30\r\nkeyboard=qwerty.kbd\r\nwizardname=gen\r\n";
    for (int l = 1; l <= kLessons; ++l) {
        s += "\r\nbegin chapter\r\n chapter name=1;Lesson " + std::to_string(l) +
             "\r\n durationpercent=100\r\n extradesc=Keys of lesson " + std::to_string(l) +
             "\r\n new keys=" + char('a' + l % 26) + "\r\n";
        for (int e = 1; e <= kExercises; ++e) {
            s += " begin exercise\r\n   type=Exercise " + std::to_string(e) +
                 "\r\n   notes=Generated%; keep the rhythm\r\n   duration=" + std::to_string(1 + e % 3) + "\r\n";
            for (int d = 0; d < kDrills; ++d) {
                std::string line = kDrillLines[d];
                // The tag joins lesson and exercise: l = 3, e = 5 gives "305". It stays unique
                // while exercises stay below 100.
                const std::string tag = std::to_string(l * 100 + e);
                // Searches from the start each time. The loop still ends because the tag is all
                // digits and can never contain "%1".
                for (size_t p; (p = line.find("%1")) != std::string::npos;)
                    line.replace(p, 2, tag);
                s += "    " + line + "\r\n";
            }
            s += " end exercise\r\n\r\n";
        }
        s += "end chapter\r\n";
    }
    // The temporary stream is flushed and closed at the end of the statement. A file that cannot
    // be opened is skipped without notice.
    std::ofstream(path.toStdString(), std::ios::binary) << s;
}

// Resident set size in KiB, read from the Linux /proc status file. Returns 0 where that file or
// its VmRSS line is missing.
long RssKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The baseline: every file opened and read line by line, nothing parsed. With lines, each
// line comes as its own byte array, as a line reader gives it; without, the bytes go through
// one buffer.
qint64 RawRead(const QString &folder, const QStringList &files, bool lines, qint64 *bytes)
{
    // The timer also covers opening each file, just as a load would.
    QElapsedTimer t;
    t.start();
    qint64 total = 0;
    char buf[8192];
    for (const QString &name : files) {
        QFile f(QDir(folder).filePath(name));
        // Unreadable files are skipped, so they add nothing to the byte count.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        if (lines) {
            while (!f.atEnd())
                total += f.readLine().size();
        } else {
            qint64 n;
            // Returns the bytes read, 0 at the end and -1 on error. A line longer than the buffer
            // comes back in several pieces, and every byte is still counted.
            while ((n = f.readLine(buf, sizeof buf)) > 0)
                total += n;
        }
    }
    *bytes = total;
    return t.nsecsElapsed();
}

void WriteCourses(const QString &folder, int courses)
{
    // Creates the folder and any missing parents.
    QDir().mkpath(folder);
    for (int i = 0; i < courses; ++i)
        WriteCourse(QDir(folder).filePath(QStringLiteral("gen%1.cnt").arg(i, 3, 10, QLatin1Char('0'))), i);
}

int Courses(const char *arg)
{
    // A missing argument means 200. Text that is not a number parses to 0 and is raised to 1, as
    // is any count below 1.
    return arg ? std::max(1, atoi(arg)) : 200;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "--write") {
        if (argc < 3) {
            std::fprintf(stderr, "usage: bench_catalogue --write FOLDER [COURSES]\n");
            return 2;
        }
        // Writes only the files, into FOLDER/lessons. Nothing is timed or loaded in this mode.
        WriteCourses(QDir(QString::fromLocal8Bit(argv[2])).filePath(QStringLiteral("lessons")),
                     Courses(argc > 3 ? argv[3] : nullptr));
        return 0;
    }
    const int courses = Courses(argc > 1 ? argv[1] : nullptr);
    QTextStream out(stdout);

    // The temporary folder and every course in it are removed when main returns.
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("lessons"));
    WriteCourses(folder, courses);
    // This list feeds only the raw reads; the catalogue is given the folder itself.
    const QStringList files = kv::PathResolver::ListSorted(folder, QStringLiteral("*.cnt"));

    kv::TSimpleCourseEnvironment env;
    env.hasUser = true;
    env.hasKeyData = true;
    env.materialBase = QStringLiteral("qwerty");
    env.keyboardLanguageId = QStringLiteral("09");
    // Held until main returns, so the scope spans every Load below.
    kv::ScopedCourseEnvironment scope(&env);

    qint64 bytes = 0;
    RawRead(folder, files, false, &bytes);  // warm the page cache

    // Memory: what the first load keeps.
    const long rssBefore = RssKiB();
    // Kept alive until the end, so the resident growth measured around its Load stays attributable
    // to the loaded courses.
    kv::TCourseCatalogue kept;
    QElapsedTimer first;
    first.start();
    kept.Load(folder);
    // The first load's time seeds the minimum taken over the later runs.
    qint64 load = first.nsecsElapsed();
    const long rssAfter = RssKiB();
    qint64 drills = 0;
    for (const auto &c : kept.Courses())
        for (const auto &ch : c->Chapters)
            for (const auto &e : ch->Exercises)
                drills += e->NumberOfEvents();

    // Both minima start at the largest value, so the first run always replaces them.
    qint64 raw = std::numeric_limits<qint64>::max(), buffered = raw;
    for (int r = 0; r < kRuns; ++r) {
        raw = std::min(raw, RawRead(folder, files, true, &bytes));
        buffered = std::min(buffered, RawRead(folder, files, false, &bytes));
        {
            kv::TCourseCatalogue cat;
            QElapsedTimer t;
            t.start();
            cat.Load(folder);
            load = std::min(load, t.nsecsElapsed());
        }
    }

    const double ratio = double(load) / double(raw);
    // Resident growth in bytes per drill. For example, 400,000 KiB over 288,000 drills gives
    // 409,600,000 / 288,000 ≈ 1422 bytes. With no drills the figure is 0.
    const double perDrill = drills ? double(rssAfter - rssBefore) * 1024.0 / double(drills) : 0.0;
    out << "courses " << kept.Count() << ", drills " << drills << ", " << bytes / 1024 << " KiB of course files\n";
    out << "raw line read     " << QString::number(raw / 1e6, 'f', 1) << " ms (QFile::readLine, one array a line)\n";
    out << "buffered read     " << QString::number(buffered / 1e6, 'f', 1) << " ms (the same into one buffer)\n";
    out << "catalogue load    " << QString::number(load / 1e6, 'f', 1) << " ms\n";
    out << "load / raw read   " << QString::number(ratio, 'f', 2) << " (target <= 4)\n";
    out << "load / buffered   " << QString::number(double(load) / double(buffered), 'f', 2) << "\n";
    // Bytes per drill × 1000 / 1024 gives KiB per 1000 drills: 1422 bytes gives about 1389 KiB.
    out << "memory            " << QString::number(perDrill * 1000.0 / 1024.0, 'f', 0)
        << " KiB per 1000 drills, " << QString::number(perDrill, 'f', 0) << " bytes per drill (target < 2048)\n";
    out.flush();
    // The exit code is 0 only when both targets are met, and 1 otherwise.
    return (ratio <= 4.0 && perDrill < 2048.0) ? 0 : 1;
}
