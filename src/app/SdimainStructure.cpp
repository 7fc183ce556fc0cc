// Structure edits from the tree: new, delete, move, undo and redo. The course document makes
// the change; the tree is then rebuilt for that course, so no node outlives its object.
#include "Sdimain.h"

#include "Clock.h"
#include "Contents.h"
#include "CourseCatalogue.h"
#include "CourseDocument.h"
#include "CourseTrash.h"
#include "Dialogs.h"
#include "DynamicSettings.h"
#include "PrgSetup.h"
#include "Services.h"
#include "StartUp.h"
#include "TreeBuilder.h"
#include "User.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTreeWidget>
#include <QUndoGroup>
#include <QUndoStack>

#include <algorithm>
#include <functional>

namespace kv::app {

namespace {

// The node's place below its course node, counting from 0.
kv::CoursePath NodePath(const QTreeWidgetItem *item)
{
    kv::CoursePath path;
    for (; item && item->parent(); item = item->parent())
        path.insert(path.begin(), item->parent()->indexOfChild(const_cast<QTreeWidgetItem *>(item)));
    return path;
}

QTreeWidgetItem *NodeAt(QTreeWidgetItem *courseNode, const kv::CoursePath &path)
{
    QTreeWidgetItem *item = courseNode;
    for (int index : path) {
        if (!item || item->childCount() == 0)
            break;
        item = item->child(std::clamp(index, 0, item->childCount() - 1));
    }
    return item;
}

} // namespace

void TAppForm::BuildStructureActions()
{
    m_undoGroup = new QUndoGroup(this);
    Undo1 = m_undoGroup->createUndoAction(this, QStringLiteral("&Undo"));
    Undo1->setObjectName(QStringLiteral("Undo1"));
    // Ctrl+Z undoes the drill text ("Undo Drill Text Changes"); one key on two enabled
    // actions would answer neither.
    Undo1->setShortcut(QKeySequence(QStringLiteral("Alt+Backspace")));
    Redo1 = m_undoGroup->createRedoAction(this, QStringLiteral("&Redo"));
    Redo1->setObjectName(QStringLiteral("Redo1"));
    Redo1->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    Edit1->insertAction(Edit1->actions().value(0), Undo1);
    Edit1->insertAction(Edit1->actions().value(1), Redo1);

    for (QAction *a : {FileNew1, FileNew2, PopNew1, PopNew2, PopDelete, ToolNew, ArrowUp, ArrowDown})
        a->setEnabled(true);
    // Entry 1 inserts; entry 2, the tool bar button and Ctrl+N add.
    connect(FileNew1, &QAction::triggered, this, [this] { FileNew1Execute(true); });
    connect(PopNew1, &QAction::triggered, this, [this] { FileNew1Execute(true); });
    connect(FileNew2, &QAction::triggered, this, [this] { FileNew1Execute(false); });
    connect(PopNew2, &QAction::triggered, this, [this] { FileNew1Execute(false); });
    connect(ToolNew, &QAction::triggered, this, [this] { FileNew1Execute(false); });
    connect(PopDelete, &QAction::triggered, this, &TAppForm::DeleteNode);
    connect(ArrowUp, &QAction::triggered, this, [this] { ArrowUpDown(-1); });
    connect(ArrowDown, &QAction::triggered, this, [this] { ArrowUpDown(1); });
    EditCurrentCourse1->setEnabled(true);
    connect(EditCurrentCourse1, &QAction::triggered, this, &TAppForm::EditCurrentCourse1Click);
}

void TAppForm::EditCurrentCourse1Click()
{
    if (!CurrentContents)
        return;
    const QString path = QDir(m_session->Settings->CrsPath).filePath(g_Contentsfilename);
    if (!Dialogs().ShellOpen(path))
        Dialogs().Message(QStringLiteral("Open Course"), QStringLiteral("The course file could not be opened: ") + path, DlgIcon::Error);
}

kv::CourseDocument *TAppForm::DocumentOf(kv::TContents *course)
{
    if (!course)
        return nullptr;
    auto &doc = m_documents[course];
    if (!doc) {
        doc = std::make_unique<kv::CourseDocument>(*course);
        m_undoGroup->addStack(&doc->UndoStack());
        ListenTo(*doc, course);
    }
    return doc.get();
}

QTreeWidgetItem *TAppForm::CourseNodeOf(const kv::TContents *course) const
{
    for (int i = 0; i < CourseTree->topLevelItemCount(); ++i)
        if (TreeBuilder::Course(CourseTree->topLevelItem(i)) == course)
            return CourseTree->topLevelItem(i);
    return nullptr;
}

void TAppForm::ListenTo(kv::CourseDocument &doc, kv::TContents *course)
{
    // The nodes an edit touches are shown again; the structure's own edits rebuild the branch
    // and stay near the place.
    auto node = [this, course](const kv::CoursePath &path) -> QTreeWidgetItem * {
        QTreeWidgetItem *item = CourseNodeOf(course);
        return item && NodePath(NodeAt(item, path)) == path ? NodeAt(item, path) : nullptr;
    };
    connect(&doc, &kv::CourseDocument::courseChanged, this, [node] { TreeBuilder::FormatCourseNode(node({})); });
    connect(&doc, &kv::CourseDocument::lessonChanged, this,
            [node](const kv::CoursePath &p) { TreeBuilder::FormatLessonNode(node(p)); });
    connect(&doc, &kv::CourseDocument::exerciseChanged, this,
            [node](const kv::CoursePath &p) { TreeBuilder::FormatExerciseNode(node(p)); });
    connect(&doc, &kv::CourseDocument::drillChanged, this,
            [node](const kv::CoursePath &p) { TreeBuilder::FormatDrillNode(node(p)); });
    connect(&doc, &kv::CourseDocument::lessonNumbersChanged, this, [node](const kv::CoursePath &p) {
        TreeBuilder::FormatCourseNode(node({}));
        QTreeWidgetItem *lesson = node(p);
        if (!lesson)
            return;
        TreeBuilder::FormatLessonNode(lesson);
        for (int i = 0; i < lesson->childCount(); ++i) {
            QTreeWidgetItem *ex = lesson->child(i);
            TreeBuilder::FormatExerciseNode(ex);
            for (int k = 0; k < ex->childCount(); ++k)
                TreeBuilder::FormatDrillNode(ex->child(k));
        }
    });
    // The command that pushes a structure edit selects the node it made or moved afterwards.
    kv::CourseDocument *d = &doc;
    auto rebuild = [this, course, d] {
        QTreeWidgetItem *current = CourseTree->currentItem();
        const bool here = current && TreeBuilder::CourseOf(current) == course;
        RefreshCourseBranch(course, here ? NodePath(current) : kv::CoursePath{}, here && !d->Pushing());
    };
    connect(&doc, &kv::CourseDocument::inserted, this, rebuild);
    connect(&doc, &kv::CourseDocument::removed, this, rebuild);
    connect(&doc, &kv::CourseDocument::moved, this, rebuild);
    connect(&doc, &kv::CourseDocument::drillTextChanged, this, &TAppForm::UpdateSaveActions);
    connect(&doc, &kv::CourseDocument::changedChanged, this, [this] {
        UpdateTitles();
        UpdateSaveActions();
    });
    connect(&doc.UndoStack(), &QUndoStack::indexChanged, this, [this, d, course] {
        if (d->Pushing()) {
            statusBar()->showMessage(QStringLiteral("Data changed - Remember to save changes"));
            return;
        }
        // An undo or redo: the page shows the values as they are now.
        if (CurrentContents == course && !m_buildingTree)
            CourseTreeChange();
    });
}

void TAppForm::ActivateUndoStack(kv::TContents *course)
{
    if (!m_undoGroup)
        return;
    // Undo and redo change the structure a preview runs.
    if (PreviewRunning())
        course = nullptr;
    const auto it = m_documents.find(course);
    if (course && it == m_documents.end())
        DocumentOf(course);
    m_undoGroup->setActiveStack(course ? &m_documents[course]->UndoStack() : nullptr);
}

void TAppForm::ForgetDocuments()
{
    if (m_undoGroup)
        m_undoGroup->setActiveStack(nullptr);
    m_documents.clear();
}

bool TAppForm::StructureAllowed(kv::TContents *course, bool deleting) const
{
    // A preview runs the course's own objects.
    if (!course || m_busy || PreviewRunning())
        return false;
    // A course that did not read whole would be saved as the little that was read.
    return deleting || course->LoadStatus == 0;
}

void TAppForm::RefreshCourseBranch(kv::TContents *course, const kv::CoursePath &select, bool selectIt)
{
    int index = -1;
    for (int i = 0; i < CourseTree->topLevelItemCount() && index < 0; ++i)
        if (TreeBuilder::Course(CourseTree->topLevelItem(i)) == course)
            index = i;
    if (index < 0)
        return;
    QTreeWidgetItem *old = CourseTree->topLevelItem(index);
    QList<kv::CoursePath> open;
    std::function<void(QTreeWidgetItem *)> collect = [&](QTreeWidgetItem *item) {
        if (!item->isExpanded())
            return;
        open << NodePath(item);
        for (int i = 0; i < item->childCount(); ++i)
            collect(item->child(i));
    };
    collect(old);
    QTreeWidgetItem *fresh = TreeBuilder::MakeCourseBranch(course, TreeBuilder::Problems(old));
    {
        // The old nodes go without a selection change in between: the new ones take over.
        const QSignalBlocker block(CourseTree);
        m_buildingTree = true;
        CourseTree->insertTopLevelItem(index, fresh);
        for (const kv::CoursePath &p : open)
            if (QTreeWidgetItem *item = NodeAt(fresh, p); item && NodePath(item) == p)
                item->setExpanded(true);
        if (selectIt || CourseTree->currentItem() == old)
            CourseTree->setCurrentItem(fresh);
        delete old;
        m_buildingTree = false;
    }
    if (!selectIt)
        return;
    QTreeWidgetItem *target = NodeAt(fresh, select);
    for (QTreeWidgetItem *p = target ? target->parent() : nullptr; p; p = p->parent())
        p->setExpanded(true);
    CourseTree->setCurrentItem(nullptr);
    SelectNode(target);
}

void TAppForm::SelectCoursePath(kv::TContents *course, const kv::CoursePath &path)
{
    QTreeWidgetItem *target = NodeAt(CourseNodeOf(course), path);
    for (QTreeWidgetItem *p = target ? target->parent() : nullptr; p; p = p->parent())
        p->setExpanded(true);
    SelectNode(target);
}

void TAppForm::FileNew1Execute(bool insert)
{
    if (RefusedWhilePreview())
        return;
    QTreeWidgetItem *item = CourseTree->currentItem();
    const int level = TreeBuilder::Level(item);
    // Nothing selected (an empty tree): nothing to add to, and nothing is marked.
    if (level == LevelNone || !TreeBuilder::Object(item))
        return;
    if (insert && level == LevelCourse) {
        AddNewCourse1Click();
        return;
    }
    kv::TContents *course = TreeBuilder::CourseOf(item);
    if (!StructureAllowed(course, false))
        return;
    kv::CourseDocument *doc = DocumentOf(course);
    kv::CoursePath path = NodePath(item);
    kv::CoursePath select;
    switch (level) {
    case LevelCourse:
        if (doc->NewLesson(-1))
            select = {int(course->Chapters.size()) - 1};
        break;
    case LevelLesson:
        if (insert && doc->NewLesson(path[0]))
            select = path;
        else if (!insert && doc->NewExercise(path, true))
            select = {path[0], int(course->Chapters[size_t(path[0])]->Exercises.size()) - 1};
        break;
    case LevelExercise:
        if (insert && doc->NewExercise(path, false))
            select = path;
        else if (!insert && doc->NewDrill(path, true))
            select = {path[0], path[1], doc->ExerciseAt(path)->NumberOfEvents() - 1};
        break;
    case LevelDrill:
        if (doc->NewDrill(path, !insert))
            select = insert ? path : kv::CoursePath{path[0], path[1], doc->ExerciseAt(path)->NumberOfEvents() - 1};
        break;
    }
    if (select.empty())
        return;
    SelectCoursePath(course, select);
}

void TAppForm::ArrowUpDown(int delta)
{
    if (RefusedWhilePreview())
        return;
    QTreeWidgetItem *item = CourseTree->currentItem();
    const int level = TreeBuilder::Level(item);
    if ((level != LevelLesson && level != LevelExercise && level != LevelDrill) || !TreeBuilder::Object(item))
        return;
    kv::TContents *course = TreeBuilder::CourseOf(item);
    if (!StructureAllowed(course, false))
        return;
    kv::CoursePath path = NodePath(item);
    const bool moved = DocumentOf(course)->Move(path, delta);
    // The first up or the last down changes nothing, so nothing is marked.
    if (!moved)
        return;
    path.back() += delta;
    SelectCoursePath(course, path);
    ShowStaleGoalReferences(course);
}

void TAppForm::ShowStaleGoalReferences(kv::TContents *course)
{
    const QStringList stale = DocumentOf(course)->StaleGoalReferences();
    if (!stale.isEmpty())
        statusBar()->showMessage(QStringLiteral("Goal reference to a deleted exercise kept as written: ") +
                                 stale.join(QStringLiteral(", ")));
}

void TAppForm::DeleteNode()
{
    if (RefusedWhilePreview())
        return;
    QTreeWidgetItem *item = CourseTree->currentItem();
    const int level = TreeBuilder::Level(item);
    if (level == LevelNone || !TreeBuilder::Object(item))
        return;
    kv::TContents *course = TreeBuilder::CourseOf(item);
    if (!StructureAllowed(course, true))
        return;
    if (level == LevelCourse) {
        DeleteCourse(course);
        return;
    }
    QString caption, what;
    DlgIcon icon = DlgIcon::Warning;
    if (level == LevelLesson) {
        caption = QStringLiteral("Deleting ") + TreeBuilder::Lesson(item)->Title;
        what = QStringLiteral("Warning: The chosen lesson will be deleted");
    } else if (level == LevelExercise) {
        caption = QStringLiteral("Deleting ") + TreeBuilder::Exercise(item)->ExerciseType;
        what = QStringLiteral("Warning: The chosen exercise will be deleted");
    } else {
        caption = QStringLiteral("Deleting Drill ") + TreeBuilder::Drill(item)->EventType;
        what = QStringLiteral("Warning: The chosen drill will be deleted");
    }
    if (Dialogs().Question(caption, what + QStringLiteral("\nAre you sure you want to delete all of it?"),
                           DlgButtons::YesNo, icon) != DlgYes)
        return;
    kv::CoursePath path = NodePath(item);
    // The document keeps the object for an undo: the nodes are rebuilt before anything dies.
    const bool deleted = DocumentOf(course)->Delete(path);
    if (!deleted)
        return;
    // The selection goes to the node above: the previous sibling, else the parent.
    if (path.back() > 0)
        --path.back();
    else
        path.pop_back();
    SelectCoursePath(course, path);
    ShowStaleGoalReferences(course);
}

} // namespace kv::app

namespace kv::app {

void TAppForm::DeleteCourse(kv::TContents *course)
{
    // Enter, Enter must not take a course away: both questions default to No.
    if (Dialogs().Question(QStringLiteral("Deleting ") + course->Name,
                           QStringLiteral("Warning: The selected course will be deleted!\nAre you sure "
                                          "you want to delete the whole course?"),
                           DlgButtons::YesNoDefaultNo, DlgIcon::Error) != DlgYes)
        return;
    if (Dialogs().Question(QStringLiteral("Deleting a course"),
                           QStringLiteral("Confirmation: Are you really sure you want to move this course "
                                          "to the trash?"),
                           DlgButtons::YesNoDefaultNo, DlgIcon::Error) != DlgYes)
        return;
    const QString file = QDir(m_session->Settings->CrsPath).filePath(course->PureFileName);
    const TrashedCourse trashed = MoveCourseToTrash(*course, file);
    // A file that stays would bring the course back at the next reload: keep it listed.
    if (!trashed.ok) {
        Dialogs().Message(QStringLiteral("Delete Course"),
                          QStringLiteral("The course file ") + QDir::toNativeSeparators(file) +
                              QStringLiteral(" could not be moved to the trash: ") + trashed.error +
                              QStringLiteral("\nNothing was deleted."),
                          DlgIcon::Error);
        return;
    }
    // Where it went, said once the tree no longer lists it.
    QString where;
    if (!trashed.moved.isEmpty() || !trashed.kept.isEmpty()) {
        where = QStringLiteral("The course \"") + course->Name +
                QStringLiteral("\" was moved to the trash, where it can be restored:\n") + trashed.moved.join(u'\n');
        if (!trashed.kept.isEmpty())
            where += QStringLiteral("\n\nThese stayed where they were:\n") + trashed.kept.join(u'\n');
    }
    int index = -1;
    for (int i = 0; i < CourseTree->topLevelItemCount() && index < 0; ++i)
        if (TreeBuilder::Course(CourseTree->topLevelItem(i)) == course)
            index = i;
    // Selection first, then the node, then the objects.
    QTreeWidgetItem *next = index > 0 ? CourseTree->topLevelItem(index - 1) : CourseTree->topLevelItem(index + 1);
    if (next)
        SelectNode(next);
    else
        CourseTree->setCurrentItem(nullptr);
    delete CourseTree->takeTopLevelItem(index);
    if (m_undoGroup && m_documents.count(course))
        m_undoGroup->removeStack(&m_documents[course]->UndoStack());
    m_documents.erase(course);
    if (PreviewContentsFileName == course->PureFileName) {
        PreviewContents.reset();
        PreviewContentsFileName.clear();
    }
    m_saver.Forget(course);
    m_session->ReadProblems.remove(course);
    auto &list = m_session->ContList;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == course) {
            list.erase(it);
            break;
        }
    if (!next)
        CourseTreeChange();
    UpdateSaveActions();
    if (!where.isEmpty())
        Dialogs().Message(QStringLiteral("Delete Course"), where, trashed.kept.isEmpty() ? DlgIcon::Information : DlgIcon::Warning);
}

void TAppForm::AddNewCourse1Click()
{
    if (m_busy)
        return;
    const QDir folder(m_session->Settings->CrsPath);
    const QStringList taken = folder.entryList(QDir::Files);
    QString name;
    // A name already there is drawn again (names differ only by case on some file systems).
    for (int tries = 0; tries < 100 && name.isEmpty(); ++tries) {
        const QString candidate = QStringLiteral("zcrs") + QString::number(kv::Random().Next(9999)) + QStringLiteral(".cnt");
        if (!taken.contains(candidate, Qt::CaseInsensitive))
            name = candidate;
    }
    if (name.isEmpty()) {
        Dialogs().Message(QStringLiteral("New Course"), QStringLiteral("No free name for a new course in ") + folder.path(), DlgIcon::Error);
        return;
    }
    const QString path = folder.filePath(name);
    const bool ostrel = m_session->Policy && m_session->Policy->GetSettingBo(QStringLiteral("ostrelmode"));
    {
        kv::TContents fresh(path, 0, 35);
        fresh.Name = QStringLiteral("New course");
        fresh.Description = QStringLiteral("Enter here the course description");
        const QString lang = m_session->Editor ? m_session->Editor->GetSettingSS(QStringLiteral("EditorLang")) : QString();
        fresh.lang = lang.isEmpty() ? QStringLiteral("eng") : lang;
        fresh.vKeyboardLayout = ostrel ? QStringLiteral("policy") : QStringLiteral("all");
        if (fresh.SaveToFile(path) != 0) {
            Dialogs().Message(QStringLiteral("New Course"), QStringLiteral("The new course could not be written to ") + path +
                                        QStringLiteral(": ") + fresh.LastSaveError,
                              DlgIcon::Error);
            return;
        }
    }
    CourseRead read = CourseCatalogue::Read(path, true);
    if (!read.course || read.course->LoadStatus != 0)
        return;
    kv::TContents *course = read.course.get();
    m_saver.Remember(course, false);
    m_session->ContList.push_back(std::move(read.course));
    QTreeWidgetItem *node = TreeBuilder::MakeCourseBranch(course);
    CourseTree->addTopLevelItem(node);
    SelectNode(node);
    if (ostrel)
        Dialogs().Message(QStringLiteral("Kestrova Ostrel"),
                          QStringLiteral("The new course has been created.\nNotice: You must restart Kestrova Ostrel "
                                         "to make course visible"),
                          DlgIcon::Information);
}

} // namespace kv::app
