// File > Import: a course of another typing tutor written into the course folder, then shown.
#include "Contents.h"
#include "CourseImport.h"
#include "Dialogs.h"
#include "LangRes.h"
#include "MainWindowText.h"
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
    // The base name loses only its last suffix and is lowercased. Each run of characters other
    // than lowercase letters, digits, dot, underscore and hyphen becomes a single underscore.
    QString base = QFileInfo(source).completeBaseName().toLower();
    base.replace(QRegularExpression(QStringLiteral("[^a-z0-9._-]+")), QStringLiteral("_"));
    // Dots and underscores at either end are stripped, so "(x).xml" becomes "_x_" and then "x". A
    // name left empty falls back to "imported".
    base.remove(QRegularExpression(QStringLiteral("^[._]+|[._]+$")));
    return (base.isEmpty() ? QStringLiteral("imported") : base) + QStringLiteral(".cnt");
}

// Matches on the bare file name, the same value CourseFileFor produced, and not on a full path.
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
    // KTouch's folder is tried before gtypist's, and the first folder found wins.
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
        MainWindowText::tr("Import a course"), ImportStartFolder(),
        MainWindowText::tr(
            "Courses of other tutors (*.xml *.typ);;KTouch courses (*.xml);;GNU Typist scripts (*.typ)"));
    if (!source.isEmpty())
        ImportCourseFile(source);
}

bool TAppForm::ImportCourseFile(const QString &source)
{
    if (RefusedWhilePreview())
        return false;
    bool imported = false;
    // If RunExclusive does not run the lambda, imported stays false and the import counts as not
    // done.
    RunExclusive([&] { imported = ImportNow(source); });
    return imported;
}

bool TAppForm::ImportNow(const QString &source)
{
    // Only the suffix decides the format. Every file not ending in ".typ", in any case, is read as
    // KTouch.
    const ImportFormat format =
        source.endsWith(QStringLiteral(".typ"), Qt::CaseInsensitive) ? ImportFormat::Gtypist : ImportFormat::KTouch;
    const QString name = CourseFileFor(source);
    const QString target = QDir(Session()->Settings->CrsPath).filePath(name);
    const QString texts = ImportTextFolder(target);
    // The answer is handed to ImportCourse as well, so writing over the existing course or texts
    // happens only after the author agreed.
    const bool taken = ImportWouldReplace(target);
    if (taken && Dialogs().Question(MainWindowText::tr("Import Course"),
                                    MainWindowText::tr("The course folder already holds %1 or its texts (%2/).\n"
                                                       "Replace them with the imported course?")
                                        .arg(name, QFileInfo(texts).fileName()),
                                    DlgButtons::YesNo, DlgIcon::Question) != DlgYes)
        return false;
    // The new course joins the others as a reload reads them, so unsaved changes are decided
    // first; once the course is written, nothing may keep it out of the tree.
    if (!DecideChanges(MainWindowText::tr("Import anyway and lose them?")))
        return false;

    QString keyb;
    // Find's result is not checked, so keyb stays empty when KVKeyb.ini is not found.
    PathResolver::Find(Session()->Settings->ExeRootPath, u"KVKeyb.ini", &keyb);
    const ImportResult r = ImportCourse(format, source, target, keyb, taken);
    // Any status other than Written stops here, and nothing is reloaded.
    if (r.status != ImportResult::Written) {
        Dialogs().Message(MainWindowText::tr("Import Course"),
                          MainWindowText::tr("Cannot import %1:\n%2").arg(source, r.error), DlgIcon::Error);
        return false;
    }
    // The checks short-circuit: the course is looked up only after a successful reload, and
    // selected only once it is listed. If any step fails, the import still counts as done, because
    // the file is written, and the report adds a note.
    const bool shown = ReloadCourses() && Listed(*m_treeModel, name) && SelectCourseFile(target);
    QString report = MainWindowText::tr("Imported %1 lessons into %2.").arg(r.lessons).arg(target);
    // The layout line appears only when the import named a layout file.
    report += r.layoutFile.isEmpty() ? QString() : u'\n' + MainWindowText::tr("Keyboard layout: %1").arg(r.layoutFile);
    // Each unmapped item goes on its own dashed line under one heading.
    if (!r.unmapped.isEmpty())
        report += QStringLiteral("\n\n") + MainWindowText::tr("Not carried over:") + QStringLiteral("\n- ") +
                  r.unmapped.join(QStringLiteral("\n- "));
    if (!shown)
        report += QStringLiteral("\n\n") + MainWindowText::tr("The course shows after the next reload.");
    Dialogs().Message(MainWindowText::tr("Import Course"), report, DlgIcon::Information);

    return true;
}

} // namespace kv::app
