// Opening the editor on one course file (the command line, a file manager's "Open with").
#include "Contents.h"
#include "Dialogs.h"
#include "LangRes.h"
#include "MainWindowText.h"
#include "PrgSetup.h"
#include "Sdimain.h"
#include "StartUp.h"
#include "TreeBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeView>
#include "CourseTreeModel.h"

namespace kv::app {

namespace {

// Finds the tree item of the course with this file name: an exact match is returned at once, else
// the first case-insensitive match, else an invalid index. With "Abc.crs" and "abc.crs" listed,
// asking for "abc.crs" returns the second; asking for "ABC.crs" returns the first.
QModelIndex CourseNode(const CourseTreeModel &tree, const QString &fileName)
{
    QModelIndex caseless;
    for (int i = 0; i < tree.CourseCount(); ++i) {
        const QModelIndex item = tree.CourseIndex(i);
        const kv::TContents *c = TreeBuilder::Course(item);
        if (!c)
            continue;
        if (c->PureFileName == fileName)
            return item;
        if (!caseless.isValid() && c->PureFileName.compare(fileName, Qt::CaseInsensitive) == 0)
            caseless = item;
    }
    return caseless;
}

} // namespace

bool TAppForm::SelectCourseFile(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile()) {
        Dialogs().Message(MainWindowText::tr("Open Course"),
                          MainWindowText::tr("The course file %1 does not exist.").arg(file.absoluteFilePath()),
                          DlgIcon::Warning);
        return false;
    }
    const QString crsPath = Session()->Settings->CrsPath;
    const QString folder = QFileInfo(crsPath).canonicalFilePath();
    // Canonical paths resolve symbolic links and relative parts, so the course folder reached by
    // another path still counts as the same folder.
    if (file.canonicalPath() != folder) {
        // The editor works on its installation's course folder; a course from elsewhere joins it
        // as a copy, never by overwriting a course of the same name.
        const QString target = QDir(crsPath).filePath(file.fileName());
        if (QFileInfo::exists(target)) {
            Dialogs().Message(
                MainWindowText::tr("Open Course"),
                MainWindowText::tr("%1 is not in the course folder %2, which already holds a course named %3.")
                    .arg(file.absoluteFilePath(), folder, file.fileName()),
                DlgIcon::Warning);
            return false;
        }
        if (Dialogs().Question(MainWindowText::tr("Open Course"),
                               MainWindowText::tr("%1 is not in the course folder %2.\nCopy it there and open it?")
                                   .arg(file.absoluteFilePath(), folder),
                               DlgButtons::YesNo, DlgIcon::Question) != DlgYes)
            return false;
        if (!QFile::copy(file.absoluteFilePath(), target)) {
            Dialogs().Message(MainWindowText::tr("Open Course"),
                              MainWindowText::tr("Cannot copy %1 to %2.").arg(file.absoluteFilePath(), target),
                              DlgIcon::Error);
            return false;
        }
        // As in CopyTree, the owner gets write access so the editor can save into the copy.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
        // The course list is reloaded so the copied file is in the tree before it is searched for
        // below.
        LoadCourseList();
    }
    // Matched by file name alone, as CourseNode does; an invalid index means no course in the tree
    // has this name, and the author is told so.
    const QModelIndex node = CourseNode(*m_treeModel, file.fileName());
    if (!node.isValid()) {
        Dialogs().Message(MainWindowText::tr("Open Course"),
                          MainWindowText::tr("The course file %1 could not be opened.").arg(file.fileName()),
                          DlgIcon::Warning);
        return false;
    }
    // The course is selected and scrolled into view; true tells the caller it is open.
    SelectNode(node);
    CourseTree->scrollTo(node);
    return true;
}

} // namespace kv::app
