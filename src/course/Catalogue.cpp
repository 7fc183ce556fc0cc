/*
 * Loads the course files of a folder in a fixed order, with a worker thread opening and splitting
 * upcoming files while the caller parses. The worker and Take share one State under a mutex and
 * condition variable: the worker pushes exactly one entry per path in list order, and Take pops
 * them in the same order. ForEachCourse hands each taken file to TContents::CreateFromFile and the
 * result to a visitor. TCourseCatalogue::Load uses that visitor to fill its course and failure
 * lists. Insert keeps courses ordered by file name.
 */
#include "Catalogue.h"

#include "FileObj.h"
#include "PathResolver.h"

#include <QDir>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace kv {

// Owned through a pointer whose target never moves, so the worker's raw pointer stays valid until
// the destructor joins it.
struct TCourseReadAhead::State {
    QStringList paths;
    size_t ahead = 3;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::unique_ptr<TStreamFile>> ready;
    // Entries handed out so far; Take compares it with the path count to know when the list is
    // done.
    qsizetype taken = 0;
    bool stop = false;
    std::thread worker;

    void Run()
    {
        for (qsizetype i = 0; i < paths.size(); ++i) {
            {
                std::unique_lock lock(mutex);
                // Sleeps while ahead entries are waiting; the destructor's stop also wakes it.
                changed.wait(lock, [this] { return stop || ready.size() < ahead; });
                if (stop)
                    return;
            }
            // An entry is pushed for every path, nullptr included, so the n-th Take always gets
            // the n-th path.
            std::unique_ptr<TStreamFile> file;
            try {
                file = std::make_unique<TStreamFile>();
                // The lines are split only when Open answers 1; otherwise the file is queued as
                // Open left it.
                if (file->Open(std::as_const(paths)[i]) == 1)
                    file->SplitLines();
            } catch (...) {
                file.reset();  // the reader opens it itself and meets the trouble there
            }
            {
                std::lock_guard lock(mutex);
                ready.push_back(std::move(file));
            }
            changed.notify_all();
        }
    }
};

TCourseReadAhead::TCourseReadAhead(const QStringList &paths, int ahead) : m_state(std::make_unique<State>())
{
    m_state->paths = paths;
    // An ahead below 1 becomes 1; with 0 the worker would wait forever before its first file.
    m_state->ahead = size_t(std::max(ahead, 1));
    if (paths.isEmpty())
        return;
    // If the thread cannot start, worker stays not joinable, and Take then answers nullptr for
    // every file.
    try {
        m_state->worker = std::thread([s = m_state.get()] { s->Run(); });
    } catch (const std::system_error &) {
        // No thread to be had: every file is opened by the reader, as without this.
    }
}

TCourseReadAhead::~TCourseReadAhead()
{
    {
        std::lock_guard lock(m_state->mutex);
        // Setting stop under the lock means a waiting worker cannot miss it. Joining before State
        // is freed matters because the worker uses it through a raw pointer.
        m_state->stop = true;
    }
    m_state->changed.notify_all();
    if (m_state->worker.joinable())
        m_state->worker.join();
}

std::unique_ptr<TStreamFile> TCourseReadAhead::Take()
{
    State &s = *m_state;
    std::unique_lock lock(s.mutex);
    // Also answers nullptr when no worker runs, so the caller opens every file itself.
    if (s.taken >= s.paths.size() || !s.worker.joinable())
        return nullptr;
    // Blocks until the worker has pushed the next entry.
    s.changed.wait(lock, [&s] { return !s.ready.empty(); });
    std::unique_ptr<TStreamFile> file = std::move(s.ready.front());
    s.ready.pop_front();
    ++s.taken;
    lock.unlock();
    // Wakes a worker that was waiting for room in the queue.
    s.changed.notify_all();
    return file;
}

QStringList TCourseCatalogue::CourseFiles(const QString &folder)
{
    QStringList out;
    for (const QString &name : PathResolver::ListSorted(QDir::cleanPath(folder), QStringLiteral("*.cnt"), true))
        // The pattern also matches names that merely end in ".cnt" in another case.
        if (name.size() > 4 && name.endsWith(QStringLiteral(".cnt"), Qt::CaseInsensitive))
            out << name;
    return out;
}

void TCourseCatalogue::ForEachCourse(const QString &folder, int revisionMode, int practiseTime, const Visit &visit)
{
    const QDir dir(folder);
    const QStringList names = CourseFiles(folder);
    QStringList paths;
    for (const QString &name : names)
        paths << dir.filePath(name);
    TCourseReadAhead ahead(paths);
    for (qsizetype i = 0; i < names.size(); ++i) {
        int status = -1;
        // The stream lives until the end of this iteration, after CreateFromFile has used it, and
        // may be null.
        const std::unique_ptr<TStreamFile> opened = ahead.Take();
        auto course = TContents::CreateFromFile(paths[i], revisionMode, practiseTime, &status, opened.get());
        // visit may move the course out; whatever it leaves is freed when course goes out of scope
        // here.
        visit(names[i], status, course);
    }
}

int TCourseCatalogue::Load(const QString &folder, int revisionMode, int practiseTime)
{
    // A reload starts empty, so courses and failures from an earlier folder never mix.
    Clear();
    m_folder = folder;
    ForEachCourse(folder, revisionMode, practiseTime,
                  [this](const QString &fileName, int status, std::unique_ptr<TContents> &course) {
                      // A nonzero status records the file name and status, and the course is
                      // dropped.
                      if (status != 0)
                          m_failures.push_back({fileName, status});
                      else
                          m_courses.push_back(std::move(course));
                  });
    return Count();
}

void TCourseCatalogue::Clear()
{
    m_courses.clear();
    m_failures.clear();
}

// Linear search; with duplicate identifiers, the first in name order is returned.
TContents *TCourseCatalogue::Find(const QString &courseId) const
{
    for (const auto &c : m_courses)
        if (c->VCourseID.compare(courseId, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

// Matches by address, not identifier; the remaining courses keep their order, and an unknown
// pointer gives nullptr.
std::unique_ptr<TContents> TCourseCatalogue::Take(TContents *course)
{
    for (auto it = m_courses.begin(); it != m_courses.end(); ++it)
        if (it->get() == course) {
            std::unique_ptr<TContents> out = std::move(*it);
            m_courses.erase(it);
            return out;
        }
    return nullptr;
}

TContents *TCourseCatalogue::Insert(std::unique_ptr<TContents> course)
{
    // upper_bound puts a course after any existing one with the same name ignoring case; the order
    // compares PureFileName, not the file names listed by CourseFiles.
    const auto it = std::upper_bound(m_courses.begin(), m_courses.end(), course,
                                     [](const std::unique_ptr<TContents> &a, const std::unique_ptr<TContents> &b) {
                                         return a->PureFileName.compare(b->PureFileName, Qt::CaseInsensitive) < 0;
                                     });
    return m_courses.insert(it, std::move(course))->get();
}

}  // namespace kv
