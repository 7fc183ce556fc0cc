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
class TStreamFile;
}

namespace kv::app {

class IProgress;

// One course file as read, with what went wrong while reading it.
struct CourseRead {
    std::unique_ptr<kv::TContents> course;
    // The reader's messages, and a note when the file could not be read or holds no course.
    // Empty for a course that read cleanly.
    QStringList problems;
};

class CourseCatalogue {
public:
    // The course files of the folder (ordinary files only), sorted by name without regard to
    // case so every run lists them in the same order.
    static QStringList CourseFiles(const QString &crsPath);

    // A course is listed when the filter is empty, the course names no language, or both
    // name the same language (compared without regard to case).
    static bool PassesLanguageFilter(const QString &courseLang, const QString &activeLang);

    // Reads one course file. The reader's messages are collected, and shown as well when
    // showMessages is set (a file whose messages were seen once is read again quietly).
    // opened: the file already opened by TStreamFile::Open(path), perhaps on another thread.
    static CourseRead Read(const QString &path, bool showMessages, kv::TStreamFile *opened = nullptr);

    // How often the file at path was read by Read in this process.
    static int ReadsOf(const QString &path);

    // Loads each file of files from crsPath in order, shows the progress, and answers the
    // courses that pass the filter. A file that cannot be read still gives a course (with no
    // name and no lessons), so the author sees it. The next few files are opened and split
    // into lines on a second thread meanwhile; the parsing stays on this one, in order.
    static std::vector<CourseRead> Load(const QString &crsPath, const QStringList &files, const QString &activeLang,
                                        IProgress *progress, const std::function<void()> &processEvents = {});
};

} // namespace kv::app
