#pragma once
// The course catalogue of the editor: every ".cnt" file of the course folder that passes the
// language filter, each loaded as itself.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace kv {
class TContents;
}

namespace kv::app {

class IProgress;

class CourseCatalogue {
public:
    // The course files of the folder (ordinary files only), sorted by name without regard to
    // case so every run lists them in the same order.
    static QStringList CourseFiles(const QString &crsPath);

    // A course is listed when the filter is empty, the course names no language, or both
    // name the same language (compared without regard to case).
    static bool PassesLanguageFilter(const QString &courseLang, const QString &activeLang);

    // Loads each file of files from crsPath in order, shows the progress, and answers the
    // courses that pass the filter. A file that cannot be read still gives a course (with no
    // name and no lessons), so the author sees it.
    static std::vector<std::unique_ptr<kv::TContents>> Load(const QString &crsPath, const QStringList &files,
                                                            const QString &activeLang, IProgress *progress,
                                                            const std::function<void()> &processEvents = {});
};

} // namespace kv::app
