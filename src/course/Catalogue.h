#pragma once
// Every course of a course folder, loaded as the editor loads them at start and kept for the
// whole run.
#include "Contents.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace kv {

class TStreamFile;

// Opens course files and splits them into lines on a worker thread, a few files ahead of the
// caller, who takes them in list order and parses them on its own thread: parsing changes
// shared state (key levels, layout, text table) and its messages must keep their order. The
// worker holds at most `ahead` files not taken yet, so memory stays that of a few files.
class TCourseReadAhead {
public:
    explicit TCourseReadAhead(const QStringList &paths, int ahead = 3);
    // Stops the worker: files not taken are closed unread.
    ~TCourseReadAhead();
    TCourseReadAhead(const TCourseReadAhead &) = delete;
    TCourseReadAhead &operator=(const TCourseReadAhead &) = delete;

    // The next file of the list as TStreamFile::Open left it (VStatus tells), split when
    // opened; nullptr when the worker could not open it (the caller opens it itself) or the
    // list is done.
    std::unique_ptr<TStreamFile> Take();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

class TCourseCatalogue {
public:
    struct Failure {
        QString fileName;
        int status;
    };
    // The course files of folder: ordinary files named "*.cnt" in any case, sorted by name
    // without regard to case so every run lists them in the same order.
    static QStringList CourseFiles(const QString &folder);

    // Reads the courses of folder one by one, in the order of CourseFiles, and hands each to
    // visit as soon as it is read (status as CreateFromFile gives it); a course not taken by
    // visit is freed before the next one is read, so memory stays that of one course.
    using Visit = std::function<void(const QString &fileName, int status, std::unique_ptr<TContents> &course)>;
    static void ForEachCourse(const QString &folder, int revisionMode, int practiseTime, const Visit &visit);

    // Lists the ".cnt" files of folder (sorted by name without regard to case) and loads each
    // one. Answers the number of courses loaded; files that cannot be read go to Failures().
    int Load(const QString &folder, int revisionMode = 0, int practiseTime = -1);
    void Clear();

    const QString &Folder() const { return m_folder; }
    const std::vector<std::unique_ptr<TContents>> &Courses() const { return m_courses; }
    const std::vector<Failure> &Failures() const { return m_failures; }
    int Count() const { return int(m_courses.size()); }
    TContents *At(int i) const { return m_courses[size_t(i)].get(); }
    // By identifier ("EN01"), without regard to case; nullptr when missing.
    TContents *Find(const QString &courseId) const;
    // Takes a course out of the catalogue (for deletion or reload).
    std::unique_ptr<TContents> Take(TContents *course);
    // Adds a course (a new one, or a reloaded one) in name order.
    TContents *Insert(std::unique_ptr<TContents> course);

private:
    QString m_folder;
    std::vector<std::unique_ptr<TContents>> m_courses;
    std::vector<Failure> m_failures;
};

}  // namespace kv
