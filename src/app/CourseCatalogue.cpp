#include "CourseCatalogue.h"

#include "Contents.h"
#include "Dialogs.h"
#include "MsgForm.h"
#include "PathResolver.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace kv::app {
namespace {

// Takes the reader's message boxes while a course is read; everything else goes on to the
// dialogs that were installed before.
class CollectingDialogs : public IDialogs {
public:
    CollectingDialogs(IDialogs &next, bool show) : m_next(next), m_show(show) {}

    void Message(const QString &caption, const QString &text, DlgIcon icon) override
    {
        messages << text;
        if (m_show)
            m_next.Message(caption, text, icon);
    }
    int Question(const QString &caption, const QString &text, DlgButtons buttons, DlgIcon icon) override
    {
        return m_next.Question(caption, text, buttons, icon);
    }
    QString OpenFileName(const QString &c, const QString &f, const QString &filter) override
    {
        return m_next.OpenFileName(c, f, filter);
    }
    QString SaveFileName(const QString &c, const QString &f, const QString &filter) override
    {
        return m_next.SaveFileName(c, f, filter);
    }
    bool ShellOpen(const QString &target) override { return m_next.ShellOpen(target); }
    bool StartProgram(const QString &program, const QStringList &args) override
    {
        return m_next.StartProgram(program, args);
    }
    void PlaySound(const QString &file) override { m_next.PlaySound(file); }

    QStringList messages;

private:
    IDialogs &m_next;
    bool m_show;
};

QHash<QString, int> &ReadCounts()
{
    static QHash<QString, int> counts;
    return counts;
}

QString CountKey(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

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

CourseRead CourseCatalogue::Read(const QString &path, bool showMessages)
{
    ++ReadCounts()[CountKey(path)];
    CourseRead out;
    int status = 0;
    {
        CollectingDialogs collect(Dialogs(), showMessages);
        ScopedDialogs installed(&collect);
        out.course = TContents::CreateFromFile(path, 0, 35, &status);
        out.problems = collect.messages;
    }
    if (status != 0 || !out.course)
        out.problems << QStringLiteral("The course file cannot be read.");
    else if (out.course->Name.isEmpty() && out.course->Chapters.empty())
        out.problems << QStringLiteral("The file holds no course: no name and no lessons.");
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
    for (qsizetype i = 0; i < files.size(); ++i) {
        // Each file is read as itself: "a.b.cnt" is the course "a.b", not "a".
        CourseRead read = Read(dir.filePath(files[i]), true);
        if (progress)
            progress->ProgressBarShow(int(i) + 1);
        if (processEvents)
            processEvents();
        if (!read.course || !PassesLanguageFilter(read.course->lang, activeLang))
            continue;
        kept.push_back(std::move(read));
    }
    return kept;
}

} // namespace kv::app
