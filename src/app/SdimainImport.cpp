// File > Import: a course of another typing tutor written into the course folder, then shown.
#include "Contents.h"
#include "CourseImport.h"
#include "Dialogs.h"
#include "LangRes.h"
#include "PathResolver.h"
#include "PrgSetup.h"
#include "Sdimain.h"
#include "StartUp.h"
#include "TreeBuilder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include "CourseTreeModel.h"

namespace kv::app {

namespace {

// "German (Neo) 2.xml" -> "german_neo_2.cnt": a name every course folder can hold.
QString CourseFileFor(const QString &source)
{
    QString base = QFileInfo(source).completeBaseName().toLower();
    base.replace(QRegularExpression(QStringLiteral("[^a-z0-9._-]+")), QStringLiteral("_"));
    base.remove(QRegularExpression(QStringLiteral("^[._]+|[._]+$")));
    return (base.isEmpty() ? QStringLiteral("imported") : base) + QStringLiteral(".cnt");
}

bool Listed(const CourseTreeModel &tree, const QString &fileName)
{
    for (int i = 0; i < tree.CourseCount(); ++i)
        if (const TContents *c = TreeBuilder::Course(tree.CourseIndex(i)); c && c->PureFileName == fileName)
            return true;
    return false;
}

// Where the other tutors' packages keep their courses (/usr/share/ktouch/courses,
// /usr/share/gtypist), when one is installed; else the home folder.
QString ImportStartFolder()
{
    for (const char *sub : {"ktouch/courses", "gtypist"}) {
        const QString found = QStandardPaths::locate(QStandardPaths::GenericDataLocation, QString::fromLatin1(sub),
                                                    QStandardPaths::LocateDirectory);
        if (!found.isEmpty())
            return found;
    }
    return QDir::homePath();
}

} // namespace

void TAppForm::ImportCourse1Click()
{
    if (Busy())
        return;
    const QString source = Dialogs().OpenFileName(
        QStringLiteral("Import a course"), ImportStartFolder(),
        QStringLiteral("Courses of other tutors (*.xml *.typ);;KTouch courses (*.xml);;GNU Typist scripts (*.typ)"));
    if (!source.isEmpty())
        ImportCourseFile(source);
}

bool TAppForm::ImportCourseFile(const QString &source)
{
    if (RefusedWhilePreview())
        return false;
    bool imported = false;
    RunExclusive([&] { imported = ImportNow(source); });
    return imported;
}

bool TAppForm::ImportNow(const QString &source)
{
    const ImportFormat format =
        source.endsWith(QStringLiteral(".typ"), Qt::CaseInsensitive) ? ImportFormat::Gtypist : ImportFormat::KTouch;
    const QString name = CourseFileFor(source);
    const QString target = QDir(Session()->Settings->CrsPath).filePath(name);
    const QString texts = ImportTextFolder(target);
    const bool taken = ImportWouldReplace(target);
    if (taken && Dialogs().Question(QStringLiteral("Import Course"),
                                    QStringLiteral("The course folder already holds ") + name + QStringLiteral(" or its texts (") +
                                        QFileInfo(texts).fileName() + QStringLiteral("/).\nReplace them with the imported course?"),
                                    DlgButtons::YesNo, DlgIcon::Question) != DlgYes)
        return false;
    // The new course joins the others as a reload reads them, so unsaved changes are decided
    // first; once the course is written, nothing may keep it out of the tree.
    if (!DecideChanges(QStringLiteral("Import anyway and lose them?")))
        return false;

    QString keyb;
    PathResolver::Find(Session()->Settings->ExeRootPath, u"KVKeyb.ini", &keyb);
    const ImportResult r = ImportCourse(format, source, target, keyb, taken);
    if (r.status != ImportResult::Written) {
        Dialogs().Message(QStringLiteral("Import Course"), QStringLiteral("Cannot import ") + source + QStringLiteral(":\n") + r.error, DlgIcon::Error);
        return false;
    }
    const bool shown = ReloadCourses() && Listed(*m_treeModel, name) && SelectCourseFile(target);
    QString report = QStringLiteral("Imported %1 lessons into %2.").arg(r.lessons).arg(target);
    report += r.layoutFile.isEmpty() ? QString() : QStringLiteral("\nKeyboard layout: ") + r.layoutFile;
    if (!r.unmapped.isEmpty())
        report += QStringLiteral("\n\nNot carried over:\n- ") + r.unmapped.join(QStringLiteral("\n- "));
    if (!shown)
        report += QStringLiteral("\n\nThe course shows after the next reload.");
    Dialogs().Message(QStringLiteral("Import Course"), report, DlgIcon::Information);
    return true;
}

} // namespace kv::app
