/*
 * Reads course files through the contents reader and pairs each result with the messages gathered
 * while reading it. Read adds at most one note of its own when the status or the result shows that
 * no course was read. Load turns the file names into paths under the folder and takes each file,
 * already opened, from a read-ahead object in the same order. After each read it reports progress
 * and may let events run, and it keeps only the courses that pass the language filter. A table
 * shared by the whole process counts the reads of each file for ReadsOf.
 */
#include "CourseCatalogue.h"

#include "CollectingDialogs.h"
#include "Catalogue.h"
#include "Contents.h"
#include "Dialogs.h"
#include "FileObj.h"
#include "MsgForm.h"
#include "PathResolver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace kv::app {
namespace {

QHash<QString, int> &ReadCounts()
{
    static QHash<QString, int> counts;
    return counts;
}

// Counts are keyed by the absolute, cleaned path, so "x/./a.cnt" and "x/a.cnt" count as one file.
QString CountKey(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

QStringList CourseCatalogue::CourseFiles(const QString &crsPath)
{
    return TCourseCatalogue::CourseFiles(crsPath);
}

bool CourseCatalogue::PassesLanguageFilter(const QString &courseLang, const QString &activeLang)
{
    // Examples: course "EN" with filter "en" passes, course "de" with filter "en" is dropped, and
    // a course with no language passes any filter.
    return activeLang.isEmpty() || courseLang.isEmpty() || courseLang.compare(activeLang, Qt::CaseInsensitive) == 0;
}

CourseRead CourseCatalogue::Read(const QString &path, bool showMessages, kv::TStreamFile *opened)
{
    // The count goes up before reading, so a file that fails to read is counted as well.
    ++ReadCounts()[CountKey(path)];
    CourseRead out;
    int status = 0;
    {
        CollectingDialogs collect(Dialogs(), showMessages);
        ScopedDialogs installed(&collect);
        out.course = TContents::CreateFromFile(path, 0, 35, &status, opened);
        out.problems = collect.messages;
    }
    // The notes are tried in order: status -2 first, then any other non-zero status or a missing
    // course, then a course with no name and no lessons.
    if (status == -2)
        out.problems << QCoreApplication::translate("CourseCatalogue",
                                                    "This file is not a course: it has no header, no lesson and "
                                                    "no course setting. It is left as it is.");
    else if (status != 0 || !out.course)
        out.problems << QCoreApplication::translate("CourseCatalogue", "The course file cannot be read.");
    else if (out.course->Name.isEmpty() && out.course->Chapters.empty())
        out.problems << QCoreApplication::translate("CourseCatalogue",
                                                    "The file holds no course: no name and no lessons.");
    return out;
}

int CourseCatalogue::ReadsOf(const QString &path)
{
    return ReadCounts().value(CountKey(path));
}

std::vector<CourseRead> CourseCatalogue::Load(const QString &crsPath, const QStringList &files,
                                              const QString &activeLang, IProgress *progress,
                                              const std::function<void()> &processEvents)
{
    std::vector<CourseRead> kept;
    const QDir dir(QDir::cleanPath(crsPath));
    // Each file is read as itself: "a.b.cnt" is the course "a.b", not "a".
    QStringList paths;
    for (const QString &file : files)
        paths << dir.filePath(file);
    // The loop calls Take once per path, in the same order the paths were handed to ahead.
    TCourseReadAhead ahead(paths);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        CourseRead read = Read(paths[i], true, ahead.Take().get());
        // Progress counts finished files from 1, so after the third file it shows 3.
        if (progress)
            progress->ProgressBarShow(int(i) + 1);
        if (processEvents)
            processEvents();
        // A read that still produced a course object is kept even when it has problems; only a
        // missing course or a language mismatch drops it.
        if (!read.course || !PassesLanguageFilter(read.course->lang, activeLang))
            continue;
        kept.push_back(std::move(read));
    }
    return kept;
}

} // namespace kv::app
