// The main window's controls: menus, tool bar, tree and the four detail pages.
#include "CoursePage.h"
#include "CourseTreeDrag.h"
#include "CourseTreeModel.h"
#include "DrillPage.h"
#include "ExercisePage.h"
#include "LessonPage.h"
#include "DrillTable.h"
#include "MainWindowText.h"
#include "MsgForm.h"
#include "ResultsReportMenu.h"
#include "Retranslate.h"
#include "PageParts.h"
#include "Sdimain.h"
#include "StartUp.h"
#include "TreeIcons.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <utility>

namespace kv::app {
using namespace pages;
namespace {

// Makes a parented action whose object name is the given Latin-1 name.
QAction *Act(QObject *parent, const char *name, const QString &text)
{
    auto *a = new QAction(text, parent);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

// Builds the menus, tool bar and tree pop-up. Most actions start with empty text; the Retranslated
// callback at the end fills every caption and title. That callback and its tool tips refer to all
// actions and shortcuts made above, so it is registered only after all of them.
// BuildStructureActions comes last because it re-enables actions that the disabling loop turns
// off.
void TAppForm::BuildMenus()
{
    // Menus start with no title; the retranslation callback below sets them.
    File1 = Named(menuBar()->addMenu(QString()), "File1");
    FileNew1 = Act(this, "FileNew1", MainWindowText::tr("New Course"));
    FileNew2 = Act(this, "FileNew2", MainWindowText::tr("New Lesson"));
    SaveChanges1 = Act(this, "SaveChanges1", QString());
    ReloadCourselist1 = Act(this, "ReloadCourselist1", QString());
    Exit1 = Act(this, "Exit1", QString());
    ImportCourse1 = Act(this, "ImportCourse1", QString());
    // Standard keys; commands that arrive with later work show theirs already.
    // Ctrl+N adds, so it sits on the entry whose caption says what it adds.
    FileNew2->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    SaveChanges1->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    ReloadCourselist1->setShortcut(QKeySequence(QStringLiteral("F5")));
    Exit1->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    File1->addAction(FileNew1);
    File1->addAction(FileNew2);
    File1->addSeparator();
    File1->addAction(SaveChanges1);
    File1->addAction(ReloadCourselist1);
    File1->addAction(ImportCourse1);
    File1->addSeparator();
    File1->addAction(Exit1);

    Edit1 = Named(menuBar()->addMenu(QString()), "Edit1");
    UndoChanges1 = Act(this, "UndoChanges1", QString());
    EditCurrentCourse1 = Act(this, "EditCurrentCourse1", QString());
    // Ctrl+Z stays here alone. The structure Undo inserted later into this menu uses Alt+Backspace
    // instead.
    UndoChanges1->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    Edit1->addAction(UndoChanges1);
    Edit1->addAction(EditCurrentCourse1);

    Tools1 = Named(menuBar()->addMenu(QString()), "Tools1");
    TestDrive1 = Act(this, "TestDrive1", QString());
    RunKestrova1 = Act(this, "RunKestrova1", QString());
    VerifyUsedCharacters1 = Act(this, "VerifyUsedCharacters1", QString());
    VerifyAllMaterial1 = Act(this, "VerifyAllMaterial1", QString());
    UpdateReviewWizard1 = Act(this, "UpdateReviewWizard1", QString());
    GenerateLessonPlan1 = Act(this, "GenerateLessonPlan1", QString());
    AdvancedGoals1 = Act(this, "AdvancedGoals1", QString());
    AdvancedGoals1->setCheckable(true);
    ShowVirtualKbd1 = Act(this, "ShowVirtualKbd1", QString());
    ShowVirtualKbd1->setCheckable(true);
    Settings1 = Act(this, "Settings1", QString());
    Tools1->addAction(TestDrive1);
    Tools1->addAction(RunKestrova1);
    // The two lambdas read m_session on every call, so the menu can be built before a session
    // exists. Without one they give an empty folder and a null policy.
    Tools1->addAction((new ResultsReportMenu(
                           this, [this] { return m_session ? m_session->InstallFolder : QString(); },
                           [this] { return m_session ? m_session->Policy.get() : nullptr; }))
                          ->Action());
    Tools1->addSeparator();
    Tools1->addAction(VerifyUsedCharacters1);
    Tools1->addAction(VerifyAllMaterial1);
    Tools1->addAction(UpdateReviewWizard1);
    Tools1->addAction(GenerateLessonPlan1);
    Tools1->addSeparator();
    Tools1->addAction(AdvancedGoals1);
    Tools1->addAction(ShowVirtualKbd1);
    Tools1->addAction(Settings1);

    Help1 = Named(menuBar()->addMenu(QString()), "Help1");
    HelpAbout1 = Act(this, "HelpAbout1", QString());
    // Until there is a help text, the help key shows what the program is.
    HelpAbout1->setShortcut(QKeySequence(QStringLiteral("F1")));
    Help1->addAction(HelpAbout1);

    // Tool bar.
    QStyle *st = style();
    ToolBar1 = Named(addToolBar(QString()), "ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->setIconSize(QSize(20, 20));
    // The tool buttons do what the menu commands do; the keys belong to the menu commands (one
    // key on two enabled actions would answer neither), the buttons name them in their tips.
    ToolNew = Act(this, "ToolNew", QString());
    ToolNew->setIcon(st->standardIcon(QStyle::SP_FileIcon));
    ActSave = Act(this, "ActSave", QString());
    ActSave->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
    ArrowUp = Act(this, "ArrowUp", MainWindowText::tr("Move Exercise/Drill up"));
    ArrowUp->setIcon(st->standardIcon(QStyle::SP_ArrowUp));
    ArrowDown = Act(this, "ArrowDown", MainWindowText::tr("Move Exercise/Drill down"));
    ArrowDown->setIcon(st->standardIcon(QStyle::SP_ArrowDown));
    // The arrows show icons only (see below), so their names reach the user as tips.
    for (QAction *a : {ArrowUp, ArrowDown})
        a->setToolTip(a->text());
    TestDriveBtn = Act(this, "TestDriveBtn", QString());
    TestDriveBtn->setIcon(st->standardIcon(QStyle::SP_MediaPlay));
    SettingsBtn = Act(this, "SettingsBtn", QString());
    SettingsBtn->setIcon(st->standardIcon(QStyle::SP_FileDialogDetailedView));
    ShowVirtualKbd = Act(this, "ShowVirtualKbd", QString());
    ShowVirtualKbd->setIcon(st->standardIcon(QStyle::SP_ComputerIcon));
    ShowVirtualKbd->setCheckable(true);
    ToolBar1->addAction(ToolNew);
    ToolBar1->addAction(ActSave);
    ToolBar1->addSeparator();
    ToolBar1->addAction(ArrowUp);
    ToolBar1->addAction(ArrowDown);
    // Goes with the arrows, so hiding them leaves no two separators side by side.
    m_arrowSeparator = ToolBar1->addSeparator();
    ToolBar1->addAction(TestDriveBtn);
    ToolBar1->addAction(SettingsBtn);
    ToolBar1->addAction(ShowVirtualKbd);
    // The arrows are pictures only: their long names would push the other buttons aside.
    for (QAction *a : {ArrowUp, ArrowDown})
        if (auto *button = qobject_cast<QToolButton *>(ToolBar1->widgetForAction(a)))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // This runs after the arrows and their separator exist, since both go together.
    ShowMoveArrows(false);

    // Pop-up menu of the tree.
    PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
    PopNew1 = Act(this, "PopNew1", MainWindowText::tr("Create New Course"));
    PopNew2 = Act(this, "PopNew2", MainWindowText::tr("Add New Lesson"));
    PopDelete = Act(this, "PopDelete", QString());
    // The delete key belongs to the tree: in a text box it deletes text.
    PopDelete->setShortcut(QKeySequence(QStringLiteral("Del")));
    // This works only because BuildUi adds PopDelete to CourseTree. Without that, Del would reach
    // no widget.
    PopDelete->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    PopPreview = Act(this, "PopPreview", QString());
    PopupMenu1->addAction(PopNew1);
    PopupMenu1->addAction(PopNew2);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(PopDelete);
    PopupMenu1->addAction(PopPreview);

    // Commands that arrive with later work stay visible but disabled.
    for (QAction *a : {FileNew1,
                       FileNew2,
                       SaveChanges1,
                       UndoChanges1,
                       EditCurrentCourse1,
                       TestDrive1,
                       RunKestrova1,
                       UpdateReviewWizard1,
                       ShowVirtualKbd1,
                       Settings1,
                       PopNew1,
                       PopNew2,
                       PopDelete,
                       PopPreview,
                       ToolNew,
                       ActSave,
                       ArrowUp,
                       ArrowDown,
                       TestDriveBtn,
                       SettingsBtn,
                       ShowVirtualKbd})
        a->setEnabled(false);

    connect(Exit1, &QAction::triggered, this, &QWidget::close);
    connect(HelpAbout1, &QAction::triggered, this, &TAppForm::HelpAbout1Click);
    connect(VerifyUsedCharacters1, &QAction::triggered, this, &TAppForm::VerifyUsedCharacters1Click);
    connect(VerifyAllMaterial1, &QAction::triggered, this, &TAppForm::VerifyAllMaterial1Click);
    connect(UpdateReviewWizard1, &QAction::triggered, this, &TAppForm::UpdateReviewWizard1Click);
    connect(ReloadCourselist1, &QAction::triggered, this, &TAppForm::ReloadCourselist1Click);
    connect(ImportCourse1, &QAction::triggered, this, &TAppForm::ImportCourse1Click);
    connect(SaveChanges1, &QAction::triggered, this, &TAppForm::SaveChanges1Click);
    connect(ActSave, &QAction::triggered, this, &TAppForm::SaveChanges1Click);
    connect(UndoChanges1, &QAction::triggered, this, &TAppForm::UndoChanges1Click);
    // These run each time the menu opens, so its entries reflect the state at that moment.
    connect(File1, &QMenu::aboutToShow, this, &TAppForm::File1Click);
    connect(Edit1, &QMenu::aboutToShow, this, &TAppForm::Edit1Click);
    connect(AdvancedGoals1, &QAction::triggered, this, &TAppForm::AdvancedGoals1Click);
    // The captions the structure commands do not change by the selected node.
    Retranslated(this, [this] {
        SaveChanges1->setText(MainWindowText::tr("&Save All Changes"));
        ReloadCourselist1->setText(MainWindowText::tr("&Reload All Courses"));
        Exit1->setText(MainWindowText::tr("E&xit"));
        ImportCourse1->setText(MainWindowText::tr("&Import…"));
        UndoChanges1->setText(MainWindowText::tr("&Undo Drill Text Changes "));
        EditCurrentCourse1->setText(MainWindowText::tr("&Edit Course Structure "));
        TestDrive1->setText(MainWindowText::tr("&Preview Lesson/Exercise.."));
        RunKestrova1->setText(MainWindowText::tr("&Run Typing Tutor.."));
        VerifyUsedCharacters1->setText(MainWindowText::tr("&Verify Study Material.."));
        VerifyAllMaterial1->setText(MainWindowText::tr("Verify All Courses"));
        UpdateReviewWizard1->setText(MainWindowText::tr("Update Review &Wizard Database.."));
        GenerateLessonPlan1->setText(MainWindowText::tr("Export Lesson Plan.."));
        AdvancedGoals1->setText(MainWindowText::tr("Show Advanced Goals"));
        ShowVirtualKbd1->setText(MainWindowText::tr("Show &Virtual Keyboard"));
        Settings1->setText(MainWindowText::tr("Settings.."));
        HelpAbout1->setText(MainWindowText::tr("&About..."));
        ToolNew->setText(MainWindowText::tr("New"));
        ActSave->setText(MainWindowText::tr("&Save"));
        TestDriveBtn->setText(MainWindowText::tr("Preview"));
        SettingsBtn->setText(MainWindowText::tr("Settings"));
        ShowVirtualKbd->setText(MainWindowText::tr("Keys"));
        PopDelete->setText(MainWindowText::tr("Delete"));
        PopPreview->setText(MainWindowText::tr("Preview"));
        File1->setTitle(MainWindowText::tr("&File"));
        Edit1->setTitle(MainWindowText::tr("&Edit"));
        Tools1->setTitle(MainWindowText::tr("&Tools"));
        Help1->setTitle(MainWindowText::tr("&Help"));
        ToolBar1->setWindowTitle(MainWindowText::tr("Tools"));
        // iconText "Save" drops the ampersand of "&Save". ToolNew's icon text comes from its text
        // "New". Example: the tips read "New (Ctrl+N)" and "Save (Ctrl+S)" in the platform's own
        // key notation.
        ActSave->setIconText(MainWindowText::tr("Save"));
        for (auto [button, command] : {std::pair{ToolNew, FileNew2}, std::pair{ActSave, SaveChanges1}})
            button->setToolTip(button->iconText() + QStringLiteral(" (") +
                               command->shortcut().toString(QKeySequence::NativeText) + u')');
    });
    // Last, since it needs Edit1 and the actions above and must run after the disabling loop.
    BuildStructureActions();
}

// Builds the window: menus first, then a splitter with the course tree on the left and four
// stacked pages on the right, then the status bar. Selection and expansion signals from the tree
// drive CourseTreeChange and the expansion handlers. Row changes in the model postpone a page
// refresh until the change is over.
void TAppForm::BuildUi()
{
    setObjectName(QStringLiteral("AppForm"));
    setWindowTitle(QStringLiteral("Kestrova Course Editor"));
    BuildMenus();

    auto *split = Named(new QSplitter(Qt::Horizontal), "MainSplitter");
    CourseTree = Named(new QTreeView, "CourseTree");
    m_treeModel = new CourseTreeModel(this);
    // Before the view's own. A selection that moved off a node going away is shown once the
    // edit is over: the editing command selects its own node, an undo shows its result.
    const auto changing = [this] { m_treeChanging = true; };
    // Clearing m_treeChanging before the timer lets a later current-row change go straight
    // through. Several row changes in one edit may queue several timers; std::exchange lets only
    // the first run CourseTreeChange.
    const auto changed = [this] {
        m_treeChanging = false;
        if (m_changeDeferred)
            QTimer::singleShot(0, this, [this] {
                if (std::exchange(m_changeDeferred, false) && !m_buildingTree)
                    CourseTreeChange();
            });
    };
    connect(m_treeModel, &QAbstractItemModel::rowsAboutToBeInserted, this, changing);
    connect(m_treeModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, changing);
    connect(m_treeModel, &QAbstractItemModel::rowsAboutToBeMoved, this, changing);
    connect(m_treeModel, &QAbstractItemModel::rowsInserted, this, changed);
    connect(m_treeModel, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(m_treeModel, &QAbstractItemModel::rowsMoved, this, changed);
    CourseTree->setModel(m_treeModel);
    CourseTree->setHeaderHidden(true);
    CourseTree->setIconSize(QSize(18, 18));
    CourseTree->setUniformRowHeights(true);
    CourseTree->setContextMenuPolicy(Qt::CustomContextMenu);
    CourseTree->setMinimumWidth(150);
    CourseTree->header()->setStretchLastSection(false);
    CourseTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    new CourseTreeDrag(*this, *CourseTree);
    split->addWidget(CourseTree);

    auto *right = new QWidget;
    auto *rv = new QVBoxLayout(right);
    rv->setContentsMargins(4, 0, 0, 0);
    Notebook1 = Named(new QStackedWidget, "Notebook1");
    m_coursePage = new CoursePage;
    m_lessonPage = new LessonPage;
    m_exercisePage = new ExercisePage;
    // These members are set before BuildNewKeysActions, BuildReviewActions and BuildPlanActions
    // run below.
    const ExercisePage::KeyControls keys = m_exercisePage->Keys();
    ExcNewKeysList = keys.list;
    AddNewkeys = keys.add;
    EditNewkeys = keys.edit;
    RemoveNewkeys = keys.remove;
    // The stack's page order is course, lesson, exercise, then drill, as added here.
    Notebook1->addWidget(m_coursePage);
    Notebook1->addWidget(m_lessonPage);
    Notebook1->addWidget(m_exercisePage);
    m_drillPage = new DrillPage(*this);
    EditArea = m_drillPage->TextArea();
    NewKeysMemo1 = m_drillPage->NewKeysText();
    UpdateReviewData = m_drillPage->ReviewButton();
    Notebook1->addWidget(m_drillPage);
    // The pages are built before start-up reads the author's language.
    RetranslatedCaptions(m_coursePage, {"kv::app::CoursePage", "PageParts"});
    RetranslatedCaptions(m_lessonPage, {"kv::app::LessonPage", "PageParts"});
    RetranslatedCaptions(m_exercisePage, {"kv::app::ExercisePage", "PageParts"});
    RetranslatedCaptions(m_drillPage, {"kv::app::DrillPage", "PageParts", "DrillTables"});
    BuildNewKeysActions();
    BuildReviewActions();
    BuildPlanActions();
    rv->addWidget(Notebook1, 1);
    DebugLabel = Named(new QLabel, "DebugLabel");
    DebugLabel->setStyleSheet(QStringLiteral("color: #555; font-style: italic; padding: 2px 8px;"));
    DebugLabel->setWordWrap(true);
    rv->addWidget(DebugLabel);
    split->addWidget(right);
    // Both sides give way when the window is small, the page twice as much as the tree.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    // Starting widths for a window 1200 wide, as set at the end of this method.
    split->setSizes({420, 780});
    setCentralWidget(split);

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));

    // A current-row change during a model row change only marks the refresh as deferred. Otherwise
    // the page follows at once, unless the tree is being built.
    connect(CourseTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (m_treeChanging)
            m_changeDeferred = true;
        else if (!m_buildingTree)
            CourseTreeChange();
    });
    // User expansion runs CourseTreeExpanding then CourseTreeExpanded. This is skipped while the
    // tree is built or everything is expanded at once.
    connect(CourseTree, &QTreeView::expanded, this, [this](const QModelIndex &item) {
        if (m_buildingTree || m_expandingAll)
            return;
        CourseTreeExpanding(item);
        CourseTreeExpanded(item);
    });
    connect(CourseTree, &QWidget::customContextMenuRequested, this, &TAppForm::CourseTreeMouseDown);
    // Gives Del, with its widget-and-children context, a home in the tree.
    CourseTree->addAction(PopDelete);
    CourseTree->installEventFilter(this);
    resize(1200, 800);
}

} // namespace kv::app
