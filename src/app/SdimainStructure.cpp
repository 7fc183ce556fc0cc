// Structure edits from the tree: new, delete, move, undo and redo. The course document makes
// the change and the tree model follows it row by row.
#include "Sdimain.h"

#include "Clock.h"
#include "Contents.h"
#include "CourseCatalogue.h"
#include "CourseDocument.h"
#include "CourseTreeModel.h"
#include "CourseTrash.h"
#include "Dialogs.h"
#include "MainWindowText.h"
#include "Retranslate.h"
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
#include <QTreeView>
#include <QUndoGroup>
#include <QUndoStack>
#include <QScopedValueRollback>

#include <algorithm>
#include <functional>

namespace kv::app {

namespace {

kv::CoursePath NodePath(const QModelIndex &item)
{
    return CourseTreeModel::PathOf(item);
}

} // namespace

// Wires the structure commands and a structure undo. It runs as the last step of BuildMenus, after
// the loop there that disables these actions, so the enabling here wins. Edit1, the New, Delete
// and arrow actions must already exist. The undo group's active stack is switched per course by
// ActivateUndoStack, so Undo and Redo always act on the selected course's history.
void TAppForm::BuildStructureActions()
{
    m_undoGroup = new QUndoGroup(this);
    // Made by hand rather than by the group: its captions follow a change of language.
    Undo1 = new QAction(this);
    Undo1->setObjectName(QStringLiteral("Undo1"));
    // The initial state comes from the group; the two connections below keep it in step as stacks
    // are added, activated or emptied.
    Undo1->setEnabled(m_undoGroup->canUndo());
    connect(Undo1, &QAction::triggered, m_undoGroup, &QUndoGroup::undo);
    connect(m_undoGroup, &QUndoGroup::canUndoChanged, Undo1, &QAction::setEnabled);
    // Ctrl+Z undoes the drill text ("Undo Drill Text Changes"); one key on two enabled
    // actions would answer neither.
    Undo1->setShortcut(QKeySequence(QStringLiteral("Alt+Backspace")));
    Redo1 = new QAction(this);
    Redo1->setObjectName(QStringLiteral("Redo1"));
    Redo1->setEnabled(m_undoGroup->canRedo());
    connect(Redo1, &QAction::triggered, m_undoGroup, &QUndoGroup::redo);
    connect(m_undoGroup, &QUndoGroup::canRedoChanged, Redo1, &QAction::setEnabled);
    // Rebuilds both captions from the group's current texts. Example: an undo text "Move" gives
    // "&Undo Move", and an empty text leaves "&Undo" alone.
    const auto captions = [this] {
        const auto prefixed = [](const QString &prefix, const QString &text) {
            return text.isEmpty() ? prefix : prefix + u' ' + text;
        };
        Undo1->setText(prefixed(MainWindowText::tr("&Undo"), m_undoGroup->undoText()));
        Redo1->setText(prefixed(MainWindowText::tr("&Redo"), m_undoGroup->redoText()));
    };
    connect(m_undoGroup, &QUndoGroup::undoTextChanged, this, captions);
    connect(m_undoGroup, &QUndoGroup::redoTextChanged, this, captions);
    Retranslated(this, captions);
    Redo1->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    // value(0) is the old first entry of Edit1, so Undo goes in front of it. value(1) is that same
    // old entry once Undo sits at 0, so Redo lands between them. The menu then reads Undo, Redo,
    // then the entries BuildMenus added. On an empty menu value() returns null and insertAction
    // appends.
    Edit1->insertAction(Edit1->actions().value(0), Undo1);
    Edit1->insertAction(Edit1->actions().value(1), Redo1);

    // These were disabled by BuildMenus; only the structure commands come back here.
    for (QAction *a : {FileNew1, FileNew2, PopNew1, PopNew2, PopDelete, ToolNew, ArrowUp, ArrowDown})
        a->setEnabled(true);
    // Entry 1 inserts; entry 2, the tool bar button and Ctrl+N add.
    connect(FileNew1, &QAction::triggered, this, [this] { FileNew1Execute(true); });
    connect(PopNew1, &QAction::triggered, this, [this] { FileNew1Execute(true); });
    connect(FileNew2, &QAction::triggered, this, [this] { FileNew1Execute(false); });
    connect(PopNew2, &QAction::triggered, this, [this] { FileNew1Execute(false); });
    connect(ToolNew, &QAction::triggered, this, [this] { FileNew1Execute(false); });
    connect(PopDelete, &QAction::triggered, this, &TAppForm::DeleteNode);
    // The delta is the step in the sibling row: -1 moves the node one place up, 1 one place down.
    connect(ArrowUp, &QAction::triggered, this, [this] { ArrowUpDown(-1); });
    connect(ArrowDown, &QAction::triggered, this, [this] { ArrowUpDown(1); });
    EditCurrentCourse1->setEnabled(true);
    connect(EditCurrentCourse1, &QAction::triggered, this, &TAppForm::EditCurrentCourse1Click);
}

// Hands the file g_Contentsfilename in the course folder to the shell. A false return from
// ShellOpen is shown with the full path. Without a current course nothing happens.
void TAppForm::EditCurrentCourse1Click()
{
    if (!CurrentContents)
        return;
    const QString path = QDir(m_session->Settings->CrsPath).filePath(g_Contentsfilename);
    if (!Dialogs().ShellOpen(path))
        Dialogs().Message(MainWindowText::tr("Open Course"),
                          MainWindowText::tr("The course file could not be opened: %1").arg(path), DlgIcon::Error);
}

// Returns the one CourseDocument for a course, creating it on first use. The map owns the
// documents, keyed by the course pointer. ForgetDocuments drops them all, and DeleteCourse drops
// one. A null course gives null and leaves the map untouched.
kv::CourseDocument *TAppForm::DocumentOf(kv::TContents *course)
{
    if (!course)
        return nullptr;
    // operator[] adds an empty entry the first time, and the branch below fills it. Each course
    // therefore gets exactly one document, one stack in the group and one set of listeners.
    auto &doc = m_documents[course];
    if (!doc) {
        doc = std::make_unique<kv::CourseDocument>(*course);
        m_undoGroup->addStack(&doc->UndoStack());
        m_treeModel->Listen(course, *doc);
        ListenTo(*doc, course);
    }
    return doc.get();
}

// Connects a new document's signals to the window. A drill text change refreshes the save actions.
// A change in the changed flag also refreshes the titles. A move of the undo index either reports
// a fresh edit or refreshes the page after an undo or redo.
void TAppForm::ListenTo(kv::CourseDocument &doc, kv::TContents *course)
{
    kv::CourseDocument *d = &doc;
    connect(&doc, &kv::CourseDocument::drillTextChanged, this, &TAppForm::UpdateSaveActions);
    connect(&doc, &kv::CourseDocument::changedChanged, this, [this] {
        UpdateTitles();
        UpdateSaveActions();
    });
    // The pointers are captured raw. The connections have the document and its stack as senders,
    // so they end when those objects are destroyed.
    connect(&doc.UndoStack(), &QUndoStack::indexChanged, this, [this, d, course] {
        // Pushing() separates a newly pushed command from an undo or redo. Only a new edit gets
        // the reminder to save.
        if (d->Pushing()) {
            statusBar()->showMessage(MainWindowText::tr("Data changed - Remember to save changes"));
            return;
        }
        // An undo or redo: the page shows the values as they are now.
        if (CurrentContents == course && !m_buildingTree)
            CourseTreeChange();
    });
}

// Makes the course's stack the group's active one, creating its document if needed. With no
// course, or while a preview runs, no stack is active, so Undo and Redo are disabled.
void TAppForm::ActivateUndoStack(kv::TContents *course)
{
    if (!m_undoGroup)
        return;
    // Undo and redo change the structure a preview runs.
    if (PreviewRunning())
        course = nullptr;
    const auto it = m_documents.find(course);
    // After DocumentOf the entry exists, so the lookup below always finds a document when course
    // is not null.
    if (course && it == m_documents.end())
        DocumentOf(course);
    m_undoGroup->setActiveStack(course ? &m_documents[course]->UndoStack() : nullptr);
}

// The active stack is cleared before the documents, and with them every undo history, are
// destroyed.
void TAppForm::ForgetDocuments()
{
    if (m_undoGroup)
        m_undoGroup->setActiveStack(nullptr);
    m_documents.clear();
}

// Decides whether a structure edit may start. A null course, a busy window or a running preview
// refuses every edit. Deleting is also allowed for a course whose LoadStatus is not 0, while
// adding or moving needs 0. Example: a course with LoadStatus 2 can be deleted, but gets no new
// lesson.
bool TAppForm::StructureAllowed(kv::TContents *course, bool deleting) const
{
    // A preview runs the course's own objects.
    if (!course || m_busy || PreviewRunning())
        return false;
    // A course that did not read whole would be saved as the little that was read.
    return deleting || course->LoadStatus == 0;
}

// Maps the document path back to a tree index and selects it. The path must describe a node the
// model has after the edit.
void TAppForm::SelectCoursePath(kv::TContents *course, const kv::CoursePath &path)
{
    SelectNode(m_treeModel->IndexAt(course, path));
}

// Adds a node next to the selection (insert true) or inside it at the end (insert false). The new
// node is then selected. Insert takes the selected node's own path, so the new node sits where the
// selection was. Add selects the last child of the selected node. Example: on lesson {2} with
// three exercises, Add appends an exercise and selects {2, 3}.
void TAppForm::FileNew1Execute(bool insert)
{
    if (RefusedWhilePreview())
        return;
    const QModelIndex item = CourseTree->currentIndex();
    const int level = TreeBuilder::Level(item);
    // Nothing selected (an empty tree): nothing to add to, and nothing is marked.
    if (level == LevelNone || !TreeBuilder::Object(item))
        return;
    // Inserting beside a course makes a new course file. This returns before StructureAllowed,
    // which only checks the selected course.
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
    // A drill cannot have children, so Add appends a drill at the end of the same exercise. Insert
    // puts one at the selected drill's place.
    case LevelDrill:
        if (doc->NewDrill(path, !insert))
            select = insert ? path : kv::CoursePath{path[0], path[1], doc->ExerciseAt(path)->NumberOfEvents() - 1};
        break;
    }
    // An empty path means the document made no change, so the selection stays as it was.
    if (select.empty())
        return;
    SelectCoursePath(course, select);
}

// Moves the selected lesson, exercise or drill one place among its siblings. A course row does not
// move. A move the document refuses leaves everything as it was.
void TAppForm::ArrowUpDown(int delta)
{
    if (RefusedWhilePreview())
        return;
    const QModelIndex item = CourseTree->currentIndex();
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
    // The node now sits one row further by delta. Example: drill {1, 2, 4} moved up becomes {1, 2,
    // 3}, and that is the path selected.
    path.back() += delta;
    SelectCoursePath(course, path);
    ShowStaleGoalReferences(course);
}

// Lists the goal references the document reports as pointing to removed exercises, joined by
// commas, in the status bar. An empty list leaves the status bar as it was.
void TAppForm::ShowStaleGoalReferences(kv::TContents *course)
{
    const QStringList stale = DocumentOf(course)->StaleGoalReferences();
    if (!stale.isEmpty())
        statusBar()->showMessage(MainWindowText::tr("Goal reference to a deleted exercise kept as written: %1")
                                     .arg(stale.join(QStringLiteral(", "))));
}

// Deletes the selected node after one question. A course row goes to DeleteCourse and its two
// questions instead. The caption names the lesson by title, the exercise by type and the drill by
// event type.
void TAppForm::DeleteNode()
{
    if (RefusedWhilePreview())
        return;
    const QModelIndex item = CourseTree->currentIndex();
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
        caption = MainWindowText::tr("Deleting %1").arg(TreeBuilder::Lesson(item)->Title);
        what = MainWindowText::tr("Warning: The chosen lesson will be deleted");
    } else if (level == LevelExercise) {
        caption = MainWindowText::tr("Deleting %1").arg(TreeBuilder::Exercise(item)->ExerciseType);
        what = MainWindowText::tr("Warning: The chosen exercise will be deleted");
    } else {
        caption = MainWindowText::tr("Deleting Drill %1").arg(TreeBuilder::Drill(item)->EventType);
        what = MainWindowText::tr("Warning: The chosen drill will be deleted");
    }
    if (Dialogs().Question(caption, what + u'\n' + MainWindowText::tr("Are you sure you want to delete all of it?"),
                           DlgButtons::YesNo, icon) != DlgYes)
        return;
    // The path is taken before the delete, while the index still refers to the node.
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

// Moves a course file to the trash after two questions, then drops the course everywhere the
// window holds it. If the move fails, nothing is changed. The course object is destroyed last, by
// its removal from ContList. Everything keyed by its pointer, and the file name checked against
// the preview, is handled before that.
void TAppForm::DeleteCourse(kv::TContents *course)
{
    // Enter, Enter must not take a course away: both questions default to No.
    if (Dialogs().Question(MainWindowText::tr("Deleting %1").arg(course->Name),
                           MainWindowText::tr("Warning: The selected course will be deleted!\nAre you sure "
                                              "you want to delete the whole course?"),
                           DlgButtons::YesNoDefaultNo, DlgIcon::Error) != DlgYes)
        return;
    if (Dialogs().Question(MainWindowText::tr("Deleting a course"),
                           MainWindowText::tr("Confirmation: Are you really sure you want to move this course "
                                              "to the trash?"),
                           DlgButtons::YesNoDefaultNo, DlgIcon::Error) != DlgYes)
        return;
    // The message is built here while course->Name is still readable.
    const QString file = QDir(m_session->Settings->CrsPath).filePath(course->PureFileName);
    const TrashedCourse trashed = MoveCourseToTrash(*course, file);
    // A file that stays would bring the course back at the next reload: keep it listed.
    if (!trashed.ok) {
        Dialogs().Message(MainWindowText::tr("Delete Course"),
                          MainWindowText::tr("The course file %1 could not be moved to the trash: %2\nNothing was deleted.")
                              .arg(QDir::toNativeSeparators(file), trashed.error),
                          DlgIcon::Error);
        return;
    }
    // Where it went, said once the tree no longer lists it.
    QString where;
    if (!trashed.moved.isEmpty() || !trashed.kept.isEmpty()) {
        where = MainWindowText::tr("The course \"%1\" was moved to the trash, where it can be restored:\n%2")
                    .arg(course->Name, trashed.moved.join(u'\n'));
        if (!trashed.kept.isEmpty())
            where += MainWindowText::tr("\n\nThese stayed where they were:\n%1").arg(trashed.kept.join(u'\n'));
    }
    // The neighbour is chosen while the course is still listed: the row above, or the row below
    // for the first course. Example: deleting row 0 of three selects row 1, which becomes row 0
    // after the removal. A sole course leaves no neighbour, and the current index is cleared.
    const int index = m_treeModel->CourseIndex(course).row();
    // Selection first, then the node, then the objects.
    const QModelIndex next = m_treeModel->CourseIndex(index > 0 ? index - 1 : index + 1);
    if (next.isValid())
        SelectNode(next);
    else
        CourseTree->setCurrentIndex({});
    {
        // With m_buildingTree set, the current-row change caused by the removal does not refresh
        // the page halfway. The flag is restored at the end of the block.
        const QScopedValueRollback quiet(m_buildingTree, true);
        m_treeModel->RemoveCourse(course);
    }
    if (m_undoGroup && m_documents.count(course))
        m_undoGroup->removeStack(&m_documents[course]->UndoStack());
    m_documents.erase(course);
    if (PreviewContentsFileName == course->PureFileName) {
        PreviewContents.reset();
        PreviewContentsFileName.clear();
    }
    m_saver.Forget(course);
    m_session->ReadProblems.remove(course);
    // ContList owns the course. Erasing the entry destroys it, so course must not be dereferenced
    // after this loop.
    auto &list = m_session->ContList;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == course) {
            list.erase(it);
            break;
        }
    // With no course left to select, nothing else refreshes the page, so it is refreshed here.
    if (!next.isValid())
        CourseTreeChange();
    UpdateSaveActions();
    if (!where.isEmpty())
        Dialogs().Message(MainWindowText::tr("Delete Course"), where, trashed.kept.isEmpty() ? DlgIcon::Information : DlgIcon::Warning);
}

// Writes a new course file under a random unused name, reads it back and lists it. The listed
// object is the one read from disk, not the one written. A read that fails or reports a nonzero
// LoadStatus ends here with no message and no tree entry.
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
        Dialogs().Message(MainWindowText::tr("New Course"),
                          MainWindowText::tr("No free name for a new course in %1").arg(folder.path()), DlgIcon::Error);
        return;
    }
    const QString path = folder.filePath(name);
    const bool ostrel = m_session->Policy && m_session->Policy->GetSettingBo(QStringLiteral("ostrelmode"));
    {
        // The block ends the written object's life before the file is read back as the course to
        // list.
        kv::TContents fresh(path, 0, 35);
        fresh.Name = QStringLiteral("New course");
        fresh.Description = QStringLiteral("Enter here the course description");
        const QString lang = m_session->Editor ? m_session->Editor->GetSettingSS(QStringLiteral("EditorLang")) : QString();
        // The author's editor language is used when set, otherwise "eng".
        fresh.lang = lang.isEmpty() ? QStringLiteral("eng") : lang;
        fresh.vKeyboardLayout = ostrel ? QStringLiteral("policy") : QStringLiteral("all");
        if (fresh.SaveToFile(path) != 0) {
            Dialogs().Message(MainWindowText::tr("New Course"),
                              MainWindowText::tr("The new course could not be written to %1: %2").arg(path, fresh.LastSaveError),
                              DlgIcon::Error);
            return;
        }
    }
    CourseRead read = CourseCatalogue::Read(path, true);
    if (!read.course || read.course->LoadStatus != 0)
        return;
    // The raw pointer stays valid after the move below: moving the unique_ptr into ContList does
    // not move the course object.
    kv::TContents *course = read.course.get();
    m_saver.Remember(course, false);
    m_session->ContList.push_back(std::move(read.course));
    m_treeModel->AddCourse(course);
    SelectNode(m_treeModel->CourseIndex(course));
    if (ostrel)
        Dialogs().Message(QStringLiteral("Kestrova Ostrel"),
                          MainWindowText::tr("The new course has been created.\nNotice: You must restart Kestrova Ostrel "
                                             "to make course visible"),
                          DlgIcon::Information);
}

} // namespace kv::app
