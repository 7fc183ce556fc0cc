#include "Sdimain.h"
#include "PreviewSession.h"
#include "DrillPage.h"
#include "CoursePage.h"
#include "ExercisePage.h"
#include "LessonPage.h"
#include "PageParts.h"

#include "Chapter.h"
#include "Contents.h"
#include "CourseCatalogue.h"
#include "CourseEnv.h"
#include "DetailPages.h"
#include "Dialogs.h"
#include "DrillTable.h"
#include "Clock.h"
#include "DynamicSettings.h"
#include "EventLdr.h"
#include "Exercise.h"
#include "Installation.h"
#include "KeyDataExt.h"
#include "LangRes.h"
#include "LayoutKeys.h"
#include "MainWindowText.h"
#include "PathResolver.h"
#include "PrgSetup.h"
#include "Services.h"
#include "StartUp.h"
#include "StrUtils.h"
#include "TreeBuilder.h"
#include "CourseTreeModel.h"
#include "User.h"

#include <QAction>
#include <QScopedValueRollback>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>

namespace kv::app {
// Start-up's view of the window: the progress window and a chance to paint.
class TAppForm::Host : public IStartUpHost {
public:
    explicit Host(TAppForm &form) : m_form(form) {}
    IProgress *CreateProgress() override
    {
        if (!m_form.m_msgForm)
            m_form.m_msgForm = new TMyMsgForm(&m_form);
        m_form.m_msgForm->ShowProgress();
        return m_form.m_msgForm;
    }
    void ProcessEvents() override { m_form.ProcessEvents(); }

private:
    TAppForm &m_form;
};

TAppForm::TAppForm(const AppOptions &options, QWidget *parent) : QMainWindow(parent), m_options(options)
{
    if (m_options.installFolder.isEmpty())
        m_options.installFolder = TProgramSettings::DefaultInstallFolder();
    m_session = std::make_unique<EditorSession>(m_options.installFolder);
    BuildUi();
    BuildWindows();
    if (m_options.runFormCreate)
        FormCreate();
}

TAppForm::~TAppForm()
{
    m_autosaveTimer.reset();
    m_preview.reset();
    // Tree nodes and the preview copy refer into the session's objects: they go first.
    m_buildingTree = true;
    m_treeModel->Clear();
    PreviewContents.reset();
    m_session.reset();
}

const std::vector<std::unique_ptr<TContents>> &TAppForm::ContList() const
{
    return m_session->ContList;
}

void TAppForm::ProcessEvents()
{
    // Only painting: no command may reach the editor while it loads.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TAppForm::Quit(int status)
{
    m_quitStatus = status;
    if (m_msgForm)
        m_msgForm->HideProgress();
}

bool TAppForm::FormCreate()
{
    newuser = false;
    QString error;
    if (!PrepareInstallFolder(m_session->InstallFolder, BundledDataCandidates(), &error)) {
        // No text table yet: the program's own name is the caption.
        Dialogs().Message(QCoreApplication::applicationName().isEmpty() ? QStringLiteral("KV Course Editor")
                                                                         : QCoreApplication::applicationName(),
                          error, DlgIcon::Error);
        Quit(ExitInstallFolder);
        return false;
    }

    Host host(*this);
    StartUp startUp(*m_session, &host);
    if (const int status = startUp.Run(); status != ExitNone) {
        Quit(status);
        return false;
    }
    setWindowTitle(m_session->ApplicationTitle);
    m_drillPage->SetPictures(
        PathResolver::ListSorted(QDir::cleanPath(m_session->Settings->RootPath), QStringLiteral("*")));

    EditorSession &s = *m_session;
    if (s.KeyDataLoaded) {
        ShowChoiceLists();
        g_activelang = s.ActiveLang;
        ProcessEvents();
        OfferDrillTextRestore();
        m_restore = OfferRestore();
        if (!LoadCourses(true))
            return false;
        UpdateTitles();
        UpdateSaveActions();
        newuser = s.NewUser;
    }
    m_autosaveTimer = Timers().CreateTimer();
    // A run in progress (a save, a reload) leaves the copies to its own end.
    m_autosaveTimer->OnTimeout = [this] {
        if (!m_busy)
            Autosave();
    };
    m_autosaveTimer->Start(60000);
    if (m_msgForm)
        m_msgForm->HideProgress();

    RestoreWindowPlaces();
    m_started = true;
    BuildPreviewActions();
    if (s.KeyDataLoaded)
        RestoreTreePlace();
    // A profile made at this start gets its settings first, as soon as the window runs (queued:
    // the dialog's reload must not run inside start-up). A selection before then takes it over.
    if (newuser)
        QTimer::singleShot(0, this, [this] {
            if (newuser)
                Settings1Click();
        });
    return true;
}

void TAppForm::ShowChoiceLists()
{
    const EditorSession &s = *m_session;
    m_coursePage->SetChoices({s.KeyboardItems, s.Settings->KeyboardLayoutValues, s.LanguageKeys, s.LanguageCodes});
    m_drillPage->SetObjectives(s.ObjectiveItems);
}

void TAppForm::FormActivate()
{
    // Only a title bar above the work area comes back down; the place the author chose stays.
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s || isMaximized() || isFullScreen())
        return;
    const int top = s->availableGeometry().top();
    if (frameGeometry().top() < top)
        move(x(), y() + top - frameGeometry().top());
}

void TAppForm::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_started)
        FormActivate();
}

void TAppForm::LoadCourseList()
{
    LoadCourses(!m_started);
}

bool TAppForm::LoadCourses(bool firstStart)
{
    EditorSession &s = *m_session;
    const QString crsPath = s.Settings->CrsPath;
    const QStringList files = CourseCatalogue::CourseFiles(crsPath);
    if (m_msgForm) {
        m_msgForm->ShowProgress();
        m_msgForm->ProgressBarInit(0, int(files.size()), QString(), QString(), 1);
        ProcessEvents();
    }
    if (files.isEmpty()) {
        if (m_msgForm)
            m_msgForm->HideProgress();
        if (firstStart) {
            // The code's own texts, and where the files were looked for.
            ReportError(-6123, TProgramSettings::ErrorMessage(-1) + QStringLiteral(": ") +
                                   QDir::toNativeSeparators(QDir(crsPath).filePath(QStringLiteral("*.cnt"))));
            Quit(ExitNoCourses);
        } else {
            // A reload must not throw away what the author is working on.
            Dialogs().Message(MainWindowText::tr("Reload Courses"),
                              MainWindowText::tr("No course file (*.cnt) was found in %1.\nThe courses loaded before stay open.")
                                  .arg(crsPath),
                              DlgIcon::Warning);
        }
        return false;
    }

    std::vector<CourseRead> courses =
        CourseCatalogue::Load(crsPath, files, g_activelang, m_msgForm, [this] { ProcessEvents(); });
    // Changes the last run could not save come back as unsaved changes.
    for (CourseRead &read : courses) {
        const QString copy = m_restore.value(read.course->PureFileName);
        if (copy.isEmpty())
            continue;
        if (CourseRead restored = CourseCatalogue::Read(copy, true); restored.course && restored.course->LoadStatus == 0) {
            read = std::move(restored);
            read.course->EditorChanges = true;
        }
    }
    m_restore.clear();

    CourseTree->setUpdatesEnabled(false);
    m_buildingTree = true;
    m_treeModel->Clear();
    ForgetCurrent();
    PreviewContents.reset();
    PreviewContentsFileName.clear();
    ForgetDocuments();
    s.ContList.clear();
    s.ReadProblems.clear();
    std::vector<CourseTreeModel::CourseEntry> branches;
    branches.reserve(courses.size());
    int firstSound = -1;
    for (CourseRead &read : courses) {
        branches.push_back({read.course.get(), read.problems});
        if (read.problems.isEmpty() && firstSound < 0)
            firstSound = int(branches.size()) - 1;
        if (!read.problems.isEmpty())
            s.ReadProblems.insert(read.course.get(), read.problems);
        s.ContList.push_back(std::move(read.course));
    }
    m_treeModel->SetCourses(branches);
    m_buildingTree = false;
    // What each file held when it was read, so a save can tell another program's change.
    m_saver.SetFolders(crsPath, s.Settings->RootPath);
    m_saver.ostrelMode = s.Policy && s.Policy->GetSettingBo(QStringLiteral("ostrelmode"));
    m_saver.aiccMode = s.Policy && s.Policy->GetSettingBo(QStringLiteral("aiccmode"));
    m_saver.ForgetAll();
    for (const auto &c : s.ContList)
        m_saver.Remember(c.get(), s.ReadProblems.contains(c.get()));
    CourseTree->setUpdatesEnabled(true);
    if (m_msgForm)
        m_msgForm->HideProgress();
    // The pages show a real course from the start, as after a click on it; a course that read
    // with errors waits for the author to pick it (its messages have been shown once).
    if (firstSound >= 0)
        SelectNode(m_treeModel->CourseIndex(firstSound));
    return true;
}

void TAppForm::ForgetCurrent()
{
    CurrentLevel = -1;
    CurrentContents = nullptr;
    CurrentChapter = nullptr;
    CurrentExercise = nullptr;
    CurrentEvent = nullptr;
}

QModelIndex TAppForm::CurrentNode() const
{
    return CourseTree->currentIndex();
}

void TAppForm::SelectNode(const QModelIndex &item)
{
    if (!item.isValid())
        return;
    // Qt opens a collapsed branch to show the new current node, and opening a node selects it:
    // open the branch first, quietly, so the node asked for is the one selected.
    QList<QModelIndex> closed;
    for (QModelIndex p = item.parent(); p.isValid(); p = p.parent())
        if (!CourseTree->isExpanded(p))
            closed.prepend(p);
    if (!closed.isEmpty()) {
        const QScopedValueRollback quiet(m_expandingAll, true);
        for (const QModelIndex &p : closed)
            CourseTree->expand(p);
    }
    if (CourseTree->currentIndex() == item)
        CourseTreeChange();
    else
        CourseTree->setCurrentIndex(item);
}

void TAppForm::SetNewCaptions(int level)
{
    static const char *const captions[4][4] = {
        {QT_TRANSLATE_NOOP("MainWindowText", "Create New Course"), QT_TRANSLATE_NOOP("MainWindowText", "Add New Lesson"),
         QT_TRANSLATE_NOOP("MainWindowText", "New Course"), QT_TRANSLATE_NOOP("MainWindowText", "New Lesson")},
        {QT_TRANSLATE_NOOP("MainWindowText", "Insert New Lesson"), QT_TRANSLATE_NOOP("MainWindowText", "Add New Exercise"),
         QT_TRANSLATE_NOOP("MainWindowText", "New Lesson"), QT_TRANSLATE_NOOP("MainWindowText", "New Exercise")},
        {QT_TRANSLATE_NOOP("MainWindowText", "Insert New Exercise"), QT_TRANSLATE_NOOP("MainWindowText", "Add New Drill"),
         QT_TRANSLATE_NOOP("MainWindowText", "New Exercise"), QT_TRANSLATE_NOOP("MainWindowText", "New Drill")},
        {QT_TRANSLATE_NOOP("MainWindowText", "Insert New Drill"), QT_TRANSLATE_NOOP("MainWindowText", "Add New Drill"),
         QT_TRANSLATE_NOOP("MainWindowText", "New Drill"), QT_TRANSLATE_NOOP("MainWindowText", "New Drill to end")},
    };
    if (level < 0 || level > 3)
        return;
    // The arrows name what they move; whole sentences, as German places the verb apart.
    static const char *const moved[4][2] = {
        {QT_TRANSLATE_NOOP("MainWindowText", "Move up"), QT_TRANSLATE_NOOP("MainWindowText", "Move down")},
        {QT_TRANSLATE_NOOP("MainWindowText", "Move Lesson up"), QT_TRANSLATE_NOOP("MainWindowText", "Move Lesson down")},
        {QT_TRANSLATE_NOOP("MainWindowText", "Move Exercise up"),
         QT_TRANSLATE_NOOP("MainWindowText", "Move Exercise down")},
        {QT_TRANSLATE_NOOP("MainWindowText", "Move Drill up"), QT_TRANSLATE_NOOP("MainWindowText", "Move Drill down")},
    };
    ArrowUp->setText(MainWindowText::tr(moved[level][0]));
    ArrowDown->setText(MainWindowText::tr(moved[level][1]));
    for (QAction *a : {ArrowUp, ArrowDown})
        a->setToolTip(a->text());
    PopNew1->setText(MainWindowText::tr(captions[level][0]));
    PopNew2->setText(MainWindowText::tr(captions[level][1]));
    FileNew1->setText(MainWindowText::tr(captions[level][2]));
    FileNew2->setText(MainWindowText::tr(captions[level][3]));
    // The tool bar's New adds as entry 2 does.
    ToolNew->setToolTip(MainWindowText::tr("%1 (%2)").arg(MainWindowText::tr(captions[level][1]),
                                                          FileNew2->shortcut().toString(QKeySequence::NativeText)));
}

void TAppForm::CourseTreeChange()
{
    const QModelIndex item = CourseTree->currentIndex();
    m_changeDeferred = false;
    m_drillPage->ShowNewKeys({});
    DebugLabel->clear();
    const int level = TreeBuilder::Level(item);
    if (level == LevelNone || !TreeBuilder::Object(item)) {
        // No node: nothing is current, so no command reaches a course that may be gone.
        ShowMoveArrows(false);
        ForgetCurrent();
        ActivateUndoStack(nullptr);
        UpdatePreviewActions();
        return;
    }

    ShowMoveArrows(false);
    CurrentLevel = level;
    CurrentContents = TreeBuilder::CourseOf(item);
    CurrentChapter = TreeBuilder::LessonOf(item);
    CurrentExercise = TreeBuilder::ExerciseOf(item);
    CurrentEvent = TreeBuilder::Drill(item);
    UpdatePreviewActions();
    if (!CurrentContents)
        return;
    g_Contentsfilename = CurrentContents->PureFileName;
    SetNewCaptions(level);
    ActivateUndoStack(CurrentContents);

    switch (level) {
    case LevelCourse:
        Notebook1->setCurrentIndex(PageContents);
        DebugLabel->setText(MainWindowText::tr("Choose one of the lessons to edit the study material."));
        m_coursePage->show(*DocumentOf(CurrentContents));
        break;
    case LevelLesson:
        ShowMoveArrows(true);
        Notebook1->setCurrentIndex(PageChapter);
        m_lessonPage->show(*DocumentOf(CurrentContents), {CurrentChapter->ChapterNumber - 1}, MaterialBase());
        break;
    case LevelExercise:
        ShowMoveArrows(true);
        Notebook1->setCurrentIndex(PageExercise);
        FillExercisePage(CurrentExercise);
        break;
    case LevelDrill:
        ShowMoveArrows(true);
        Notebook1->setCurrentIndex(PageEvent);
        ShowEventDetails(CurrentEvent);
        break;
    }
    UpdateTitles();
    UpdatePreviewCourse();
    KeyboardFollowsSelection(level);
    // A profile made at this start gets its settings first. Not from inside this handler: the
    // dialog's reload deletes the node whose change is being handled.
    if (newuser) {
        newuser = false;
        QTimer::singleShot(0, this, &TAppForm::Settings1Click);
    }
}

void TAppForm::ShowMoveArrows(bool show)
{
    ArrowUp->setVisible(show);
    ArrowDown->setVisible(show);
    if (m_arrowSeparator)
        m_arrowSeparator->setVisible(show);
}

bool TAppForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CourseTree && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Asterisk) {
        ExpandAllBelowCurrent();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TAppForm::ExpandAllBelowCurrent()
{
    const QModelIndex current = CourseTree->currentIndex();
    if (!current.isValid())
        return;
    // Opening a branch by hand selects it; opening them all at once must not walk the
    // selection through every node, or tree and page part ways.
    m_expandingAll = true;
    CourseTree->expandRecursively(current);
    m_expandingAll = false;
}

void TAppForm::CourseTreeExpanding(const QModelIndex &node)
{
    m_expandSelected = CourseTree->currentIndex() != node;
    if (m_expandSelected)
        CourseTree->setCurrentIndex(node);
}

void TAppForm::CourseTreeExpanded(const QModelIndex &)
{
    // A node that expanding just selected has shown its page already.
    if (!m_expandSelected)
        CourseTreeChange();
    m_expandSelected = false;
}

void TAppForm::CourseTreeMouseDown(const QPoint &pos)
{
    const QModelIndex item = CourseTree->indexAt(pos);
    if (!item.isValid())
        return;
    SelectNode(item);
    PopupMenu1->popup(CourseTree->viewport()->mapToGlobal(pos));
}

void TAppForm::UpdateTitles()
{
    if (!CurrentContents)
        return;
    const QString title = MainWindowText::tr("%1: %2").arg(EditorTitle(), TreeBuilder::CourseTitle(*CurrentContents));
    setWindowTitle(title + (CurrentContents->EditorChanges ? QStringLiteral("*") : QString()));
    m_session->ApplicationTitle = title;
}

void TAppForm::UpdatePreviewCourse()
{
    if (!CurrentContents)
        return;
    if (PreviewContents && PreviewContentsFileName == CurrentContents->PureFileName)
        return;
    // Start-up and selection read nothing more: the copy is read when it is asked for.
    PreviewContents.reset();
    PreviewContentsFileName = CurrentContents->PureFileName;
}

const kv::TContents *TAppForm::PreviewCourse() const
{
    if (!PreviewContents && !PreviewContentsFileName.isEmpty())
        // The catalogue showed this file's messages when it read it; the copy is read quietly.
        PreviewContents =
            CourseCatalogue::Read(QDir(m_session->Settings->CrsPath).filePath(PreviewContentsFileName), false).course;
    return PreviewContents.get();
}

QString TAppForm::MaterialBase() const
{
    return m_session->KeyData ? m_session->KeyData->materialBase : QString();
}

void TAppForm::LoadKeysFor(TExercise *ex)
{
    G_thekeys.clear();
    G_newkeys.clear();
    if (!ex || !m_session->Editor)
        return;
    const ExerciseKeys keys = KeysOf(*ex, *m_session->Editor, CourseEnvironment());
    G_thekeys = keys.studied;
    G_newkeys = keys.fresh;
    m_drillPage->ShowNewKeys(G_newkeys);
}

void TAppForm::FillExercisePage(TExercise *ex)
{
    LoadKeysFor(ex);
    kv::CourseDocument *doc = DocumentOf(CurrentContents);
    m_exercisePage->show(*doc, doc->PathOf(ex), MaterialBase(),
                         NotOnLayoutNote(G_thekeys + G_newkeys, m_session->KeyData.get()));
    AttachKeyRows(ex);
}

void TAppForm::ShowEventDetails(TEventLoader *ev)
{
    LoadKeysFor(ev->Parent);
    m_drillPage->ShowContext(ev);
    m_drillPage->show(ev);
}

void TAppForm::AdvancedGoals1Click()
{
    AdvancedGoals1->setChecked(m_drillPage->ToggleGoals());
}

} // namespace kv::app
