// The editor's catalogue opens the next course files on a second thread while it parses: what
// it answers, the boxes it shows and what the parse leaves in the profile must be those of
// reading the files one by one.
#include "CourseCatalogue.h"
#include "CourseTestSupport.h"
#include "FileObj.h"

#include <QDir>

#include <stdexcept>

using kv::app::CourseCatalogue;
using kv::app::CourseRead;
using kvtest::ExerciseText;
using kvtest::LessonText;

namespace {

// Runs one file list through the catalogue twice, once by Load with read-ahead and once file by
// file, and reduces each run to plain text that can be compared.
class CatalogueReadAhead : public kvtest::CourseTest {
protected:
    // Compared as a whole through the defaulted ==, so any difference in courses, boxes or profile
    // fails the equality.
    struct Outcome {
        QStringList courses;  // each kept course as read, with its problems
        QStringList boxes;    // the texts shown, in order
        QStringList profile;  // what the parse wrote to the environment, in order
        bool operator==(const Outcome &) const = default;
    };

    Outcome Run(const QStringList &files, bool readAhead)
    {
        // The profile is cleared first so each run's profile holds only its own marks. Boxes are
        // counted from shownBefore, because the dialog log keeps growing across both runs.
        env.keyLevels.clear();
        env.textOverlays.clear();
        env.userTexts.clear();
        const size_t shownBefore = dialogs.Shown().size();
        std::vector<CourseRead> kept;
        if (readAhead) {
            kept = CourseCatalogue::Load(Folder(), files, QStringLiteral("ENG"), nullptr);
        } else {
            for (const QString &f : files) {
                // This is the reference path: each file is read on its own and kept only when Read
                // gave a course that passes the same "ENG" filter Load is given.
                CourseRead r = CourseCatalogue::Read(QDir(Folder()).filePath(f), true);
                if (r.course && CourseCatalogue::PassesLanguageFilter(r.course->lang, QStringLiteral("ENG")))
                    kept.push_back(std::move(r));
            }
        }
        Outcome out;
        for (const CourseRead &r : kept) {
            // Drills are counted as the events of every exercise in every chapter; a course made
            // by Course has 2.
            int drills = 0;
            for (const auto &ch : r.course->Chapters)
                for (const auto &ex : ch->Exercises)
                    drills += ex->NumberOfEvents();
            // One line per course: file|name|language|load status|read errors|drills|problems
            // joined by '/'. An empty problem list leaves the line ending in '|', which the test
            // reads as an unmarked file.
            out.courses << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                               .arg(r.course->PureFileName, r.course->Name, r.course->lang)
                               .arg(r.course->LoadStatus)
                               .arg(r.course->ReadErrors)
                               .arg(drills)
                               .arg(r.problems.join(u'/'));
        }
        for (size_t i = shownBefore; i < dialogs.Shown().size(); ++i)
            out.boxes << dialogs.Shown()[i].text;
        // Key levels first, then text overlays, then user texts as key=value.
        out.profile << env.keyLevels << env.textOverlays;
        for (const auto &[key, value] : env.userTexts)
            out.profile << key + u'=' + value;
        return out;
    }

    QString Folder() const { return dir.filePath(QStringLiteral("lessons")); }

    // A course with one lesson whose parse leaves its marks in the profile.
    QString Course(int n, const QString &lang) const
    {
        // The load icr, wizardname and new keys lines are what leave marks in the profile.
        // Course(3, "eng") describes "Course 3" with t3.icr, w3 and keys k3.
        return QStringLiteral("$description=Course %1\n$language=%2\nload icr=t%1.icr\nwizardname=w%1\n\n")
                   .arg(n)
                   .arg(lang) +
               LessonText(ExerciseText({QStringLiteral("EVENT=TEXT;1;x%1").arg(n), QStringLiteral("EVENT=TEXT;1;y")}),
                          QStringLiteral(" new keys=k%1\n").arg(n));
    }
};

} // namespace

TEST_F(CatalogueReadAhead, LoadsWhatReadingOneByOneGives)
{
    // The odd files below show boxes, so every message is allowed.
    dialogs.AllowAnyMessages();
    QDir().mkpath(Folder());
    QStringList files;
    const auto add = [&](const QString &name) {
        files << name;
        return QStringLiteral("lessons/") + name;
    };
    // Twelve courses, c00 to c11; only c05 is French and should be filtered out.
    for (int i = 0; i < 12; ++i)
        WriteCourse(Course(i, i == 5 ? QStringLiteral("fra") : QStringLiteral("eng")),
                    add(QStringLiteral("c%1.cnt").arg(i, 2, 10, QLatin1Char('0'))));
    // A lesson that never ends, twice: its boxes must come in the file order.
    const QString cut = QStringLiteral("$description=Cut\nbegin chapter\n chapter name=1;L\n begin exercise\n");
    // d1 stops inside an open exercise, and d2 does the same after one event.
    WriteCourse(cut, add(QStringLiteral("d1.cnt")));
    WriteCourse(cut + QStringLiteral("  EVENT=TEXT;1;z\n"), add(QStringLiteral("d2.cnt")));
    WriteCourse(QStringLiteral("Dear reader,\nthis is a letter.\n"), add(QStringLiteral("letter.cnt")));
    // missing.cnt is listed but never written.
    add(QStringLiteral("missing.cnt"));
    // UTF-16 little-endian after the FF FE byte-order mark: each character is written low byte
    // then high byte, so ü (U+00FC) becomes FC 00. The course name becomes "Kurs ü 20".
    QByteArray wide("\xFF\xFE", 2);
    const QString wideText = Course(20, QStringLiteral("eng")).replace(QStringLiteral("Course"), QStringLiteral("Kurs \u00FC"));
    for (QChar c : wideText)
        wide.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    WriteCourseBytes(wide, add(QStringLiteral("wide.cnt")));
    // Everything after the crypting line is stored combined with the key, line ends plain.
    QByteArray crypted = "$description=Secret\r\n$language=eng\r\n$fileformat=crypted\r\n";
    const QString secret = QStringLiteral("load icr=t21.icr\n") + LessonText(ExerciseText({QStringLiteral("EVENT=TEXT;1;s"),
                                                                                          QStringLiteral("EVENT=TEXT;1;t")}));
    const QByteArray secretBytes = secret.toLatin1().replace("\n", "\r\n");
    // Every byte except CR and LF is XORed with kCryptKey.
    for (char c : secretBytes)
        crypted.append(c == '\r' || c == '\n' ? c : char(c ^ kv::kCryptKey));
    WriteCourseBytes(crypted, add(QStringLiteral("z_crypted.cnt")));

    // ReadsOf counts the reads of one path; the counts are taken beforehand so that only this
    // test's reads are compared.
    QList<int> readsBefore;
    for (const QString &f : files)
        readsBefore << CourseCatalogue::ReadsOf(QDir(Folder()).filePath(f));
    const Outcome oneByOne = Run(files, false);
    const Outcome ahead = Run(files, true);
    EXPECT_EQ(ahead.courses, oneByOne.courses);
    EXPECT_EQ(ahead.boxes, oneByOne.boxes);
    EXPECT_EQ(ahead.profile, oneByOne.profile);
    // Two reads per file in all, the same as one read per run, so reading ahead never reads a file
    // a second time.
    for (qsizetype i = 0; i < files.size(); ++i)
        EXPECT_EQ(CourseCatalogue::ReadsOf(QDir(Folder()).filePath(files[i])) - readsBefore[i], 2) << files[i].toStdString();

    // The fixture shows what it should: the French course left out, every odd file marked.
    ASSERT_EQ(ahead.courses.size(), files.size() - 1);
    EXPECT_TRUE(ahead.courses.filter(QStringLiteral("c05.cnt")).isEmpty());
    for (const char *odd : {"d1.cnt", "d2.cnt", "letter.cnt", "missing.cnt"})
        EXPECT_FALSE(ahead.courses.filter(QString::fromLatin1(odd)).first().endsWith(u'|')) << odd;
    // Language ENG, load status 0, no read errors, 2 drills and an empty problem list.
    EXPECT_TRUE(ahead.courses.filter(QStringLiteral("wide.cnt")).first().contains(QStringLiteral("Kurs \u00FC 20|ENG|0|0|2|")));
    EXPECT_TRUE(ahead.courses.filter(QStringLiteral("z_crypted.cnt")).first().endsWith(QStringLiteral("|0|0|2|")));
    EXPECT_GE(ahead.boxes.size(), 2);
    // t11.icr shows that the marks of the last plain course reach the profile.
    EXPECT_TRUE(ahead.profile.contains(QStringLiteral("t11.icr")));
}

TEST_F(CatalogueReadAhead, AnEndedLoadStopsReadingAhead)
{
    QDir().mkpath(Folder());
    QStringList files;
    for (int i = 0; i < 10; ++i) {
        files << QStringLiteral("c%1.cnt").arg(i);
        WriteCourse(Course(i, QStringLiteral("eng")), QStringLiteral("lessons/") + files.back());
    }
    QList<int> readsBefore;
    for (const QString &f : files)
        readsBefore << CourseCatalogue::ReadsOf(QDir(Folder()).filePath(f));
    int shown = 0;
    // The last argument throws on its second call, and Load must let the exception out to the
    // caller.
    EXPECT_THROW(CourseCatalogue::Load(Folder(), files, QString(), nullptr,
                                       [&] {
                                           if (++shown == 2)
                                               throw std::runtime_error("quit");
                                       }),
                 std::runtime_error);
    // Only the first two files were read, once each. No later file was opened, even though
    // read-ahead could have started on it.
    for (qsizetype i = 0; i < files.size(); ++i)
        EXPECT_EQ(CourseCatalogue::ReadsOf(QDir(Folder()).filePath(files[i])) - readsBefore[i], i < 2 ? 1 : 0);
    // No file is left held: each opens unshared at once.
    for (const QString &f : files) {
        kv::TRecFile w;
        EXPECT_EQ(w.Open(QDir(Folder()).filePath(f), 1, -1), 1) << f.toStdString();
    }
}
