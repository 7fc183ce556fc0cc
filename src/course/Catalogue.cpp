#include "Catalogue.h"

#include "PathResolver.h"

#include <QDir>

#include <algorithm>

namespace kv {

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
    for (const QString &name : CourseFiles(folder)) {
        int status = -1;
        auto course = TContents::CreateFromFile(dir.filePath(name), revisionMode, practiseTime, &status);
        visit(name, status, course);
    }
}

int TCourseCatalogue::Load(const QString &folder, int revisionMode, int practiseTime, const Progress &progress)
{
    Clear();
    m_folder = folder;
    const QStringList names = CourseFiles(folder);
    const QDir dir(folder);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (progress)
            progress(int(i), int(names.size()), names[i]);
        int status = -1;
        auto course = TContents::CreateFromFile(dir.filePath(names[i]), revisionMode, practiseTime, &status);
        if (status != 0) {
            m_failures.push_back({names[i], status});
            continue;
        }
        m_courses.push_back(std::move(course));
    }
    return Count();
}

void TCourseCatalogue::Clear()
{
    m_courses.clear();
    m_failures.clear();
}

TContents *TCourseCatalogue::Find(const QString &courseId) const
{
    for (const auto &c : m_courses)
        if (c->VCourseID.compare(courseId, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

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
    const auto it = std::upper_bound(m_courses.begin(), m_courses.end(), course,
                                     [](const std::unique_ptr<TContents> &a, const std::unique_ptr<TContents> &b) {
                                         return a->PureFileName.compare(b->PureFileName, Qt::CaseInsensitive) < 0;
                                     });
    return m_courses.insert(it, std::move(course))->get();
}

}  // namespace kv
