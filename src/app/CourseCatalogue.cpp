#include "CourseCatalogue.h"

#include "Contents.h"
#include "MsgForm.h"
#include "PathResolver.h"

#include <QDir>

namespace kv::app {

QStringList CourseCatalogue::CourseFiles(const QString &crsPath)
{
    QStringList out;
    for (const QString &name : PathResolver::ListSorted(QDir::cleanPath(crsPath), QStringLiteral("*.cnt"), true))
        // The pattern also matches names that merely end in ".cnt" in another case.
        if (name.size() > 4 && name.endsWith(QStringLiteral(".cnt"), Qt::CaseInsensitive))
            out << name;
    return out;
}

bool CourseCatalogue::PassesLanguageFilter(const QString &courseLang, const QString &activeLang)
{
    return activeLang.isEmpty() || courseLang.isEmpty() || courseLang.compare(activeLang, Qt::CaseInsensitive) == 0;
}

std::vector<std::unique_ptr<TContents>> CourseCatalogue::Load(const QString &crsPath, const QStringList &files,
                                                              const QString &activeLang, IProgress *progress,
                                                              const std::function<void()> &processEvents)
{
    std::vector<std::unique_ptr<TContents>> kept;
    const QDir dir(QDir::cleanPath(crsPath));
    for (qsizetype i = 0; i < files.size(); ++i) {
        // Each file is read as itself: "a.b.cnt" is the course "a.b", not "a".
        int status = 0;
        std::unique_ptr<TContents> course = TContents::CreateFromFile(dir.filePath(files[i]), 0, 35, &status);
        if (progress)
            progress->ProgressBarShow(int(i) + 1);
        if (processEvents)
            processEvents();
        if (!course || !PassesLanguageFilter(course->lang, activeLang))
            continue;
        kept.push_back(std::move(course));
    }
    return kept;
}

} // namespace kv::app
