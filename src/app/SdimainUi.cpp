// The main window's controls: menus, tool bar, tree and the four detail pages.
#include "CoursePage.h"
#include "CourseTreeDrag.h"
#include "ExercisePage.h"
#include "LessonPage.h"
#include "DrillTable.h"
#include "MsgForm.h"
#include "PageParts.h"
#include "Sdimain.h"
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
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace kv::app {
using namespace pages;
namespace {

QAction *Act(QObject *parent, const char *name, const QString &text)
{
    auto *a = new QAction(text, parent);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

void TAppForm::BuildMenus()
{
    File1 = Named(menuBar()->addMenu(QStringLiteral("&File")), "File1");
    FileNew1 = Act(this, "FileNew1", QStringLiteral("New Course"));
    FileNew2 = Act(this, "FileNew2", QStringLiteral("New Lesson"));
    SaveChanges1 = Act(this, "SaveChanges1", QStringLiteral("&Save All Changes"));
    ReloadCourselist1 = Act(this, "ReloadCourselist1", QStringLiteral("&Reload All Courses"));
    Exit1 = Act(this, "Exit1", QStringLiteral("E&xit"));
    ImportCourse1 = Act(this, "ImportCourse1", QStringLiteral("&Import…"));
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

    Edit1 = Named(menuBar()->addMenu(QStringLiteral("&Edit")), "Edit1");
    UndoChanges1 = Act(this, "UndoChanges1", QStringLiteral("&Undo Drill Text Changes "));
    EditCurrentCourse1 = Act(this, "EditCurrentCourse1", QStringLiteral("&Edit Course Structure "));
    UndoChanges1->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    Edit1->addAction(UndoChanges1);
    Edit1->addAction(EditCurrentCourse1);

    Tools1 = Named(menuBar()->addMenu(QStringLiteral("&Tools")), "Tools1");
    TestDrive1 = Act(this, "TestDrive1", QStringLiteral("&Preview Lesson/Exercise.."));
    RunKestrova1 = Act(this, "RunKestrova1", QStringLiteral("&Run Typing Tutor.."));
    VerifyUsedCharacters1 = Act(this, "VerifyUsedCharacters1", QStringLiteral("&Verify Study Material.."));
    VerifyAllMaterial1 = Act(this, "VerifyAllMaterial1", QStringLiteral("Verify All Courses"));
    UpdateReviewWizard1 = Act(this, "UpdateReviewWizard1", QStringLiteral("Update Review &Wizard Database.."));
    GenerateLessonPlan1 = Act(this, "GenerateLessonPlan1", QStringLiteral("Export Lesson Plan.."));
    AdvancedGoals1 = Act(this, "AdvancedGoals1", QStringLiteral("Show Advanced Goals"));
    AdvancedGoals1->setCheckable(true);
    ShowVirtualKbd1 = Act(this, "ShowVirtualKbd1", QStringLiteral("Show &Virtual Keyboard"));
    ShowVirtualKbd1->setCheckable(true);
    Settings1 = Act(this, "Settings1", QStringLiteral("Settings.."));
    Tools1->addAction(TestDrive1);
    Tools1->addAction(RunKestrova1);
    Tools1->addSeparator();
    Tools1->addAction(VerifyUsedCharacters1);
    Tools1->addAction(VerifyAllMaterial1);
    Tools1->addAction(UpdateReviewWizard1);
    Tools1->addAction(GenerateLessonPlan1);
    Tools1->addSeparator();
    Tools1->addAction(AdvancedGoals1);
    Tools1->addAction(ShowVirtualKbd1);
    Tools1->addAction(Settings1);

    Help1 = Named(menuBar()->addMenu(QStringLiteral("&Help")), "Help1");
    HelpAbout1 = Act(this, "HelpAbout1", QStringLiteral("&About..."));
    // Until there is a help text, the help key shows what the program is.
    HelpAbout1->setShortcut(QKeySequence(QStringLiteral("F1")));
    Help1->addAction(HelpAbout1);

    // Tool bar.
    QStyle *st = style();
    ToolBar1 = Named(addToolBar(QStringLiteral("Tools")), "ToolBar1");
    ToolBar1->setMovable(false);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->setIconSize(QSize(20, 20));
    // The tool buttons do what the menu commands do; the keys belong to the menu commands (one
    // key on two enabled actions would answer neither), the buttons name them in their tips.
    ToolNew = Act(this, "ToolNew", QStringLiteral("New"));
    ToolNew->setIcon(st->standardIcon(QStyle::SP_FileIcon));
    ActSave = Act(this, "ActSave", QStringLiteral("&Save"));
    ActSave->setIconText(QStringLiteral("Save"));
    ActSave->setIcon(st->standardIcon(QStyle::SP_DialogSaveButton));
    for (auto [button, command] : {std::pair{ToolNew, FileNew2}, std::pair{ActSave, SaveChanges1}})
        button->setToolTip(button->iconText() + QStringLiteral(" (") +
                           command->shortcut().toString(QKeySequence::NativeText) + u')');
    ArrowUp = Act(this, "ArrowUp", QStringLiteral("Move Exercise/Drill up"));
    ArrowUp->setIcon(st->standardIcon(QStyle::SP_ArrowUp));
    ArrowDown = Act(this, "ArrowDown", QStringLiteral("Move Exercise/Drill down"));
    ArrowDown->setIcon(st->standardIcon(QStyle::SP_ArrowDown));
    for (QAction *a : {ArrowUp, ArrowDown})
        a->setToolTip(a->text());
    TestDriveBtn = Act(this, "TestDriveBtn", QStringLiteral("Preview"));
    TestDriveBtn->setIcon(st->standardIcon(QStyle::SP_MediaPlay));
    SettingsBtn = Act(this, "SettingsBtn", QStringLiteral("Settings"));
    SettingsBtn->setIcon(st->standardIcon(QStyle::SP_FileDialogDetailedView));
    ShowVirtualKbd = Act(this, "ShowVirtualKbd", QStringLiteral("Keys"));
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
    ShowMoveArrows(false);

    // Pop-up menu of the tree.
    PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
    PopNew1 = Act(this, "PopNew1", QStringLiteral("Create New Course"));
    PopNew2 = Act(this, "PopNew2", QStringLiteral("Add New Lesson"));
    PopDelete = Act(this, "PopDelete", QStringLiteral("Delete"));
    // The delete key belongs to the tree: in a text box it deletes text.
    PopDelete->setShortcut(QKeySequence(QStringLiteral("Del")));
    PopDelete->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    PopPreview = Act(this, "PopPreview", QStringLiteral("Preview"));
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
                       GenerateLessonPlan1,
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
    connect(File1, &QMenu::aboutToShow, this, &TAppForm::File1Click);
    connect(Edit1, &QMenu::aboutToShow, this, &TAppForm::Edit1Click);
    connect(AdvancedGoals1, &QAction::triggered, this, &TAppForm::AdvancedGoals1Click);
    BuildStructureActions();
}

QWidget *TAppForm::BuildEventPage()
{
    auto *v = PageColumn(8);

    auto *drill = Group(QStringLiteral("Drill"));
    auto *form = Form(drill);
    DrillType = Choice("DrillType", 12);
    for (const DrillTypeInfo &t : DrillTypes())
        DrillType->addItem(t.caption);
    DrillLayout = Choice("DrillLayout", 12);
    for (const DrillLayoutInfo &l : DrillLayouts())
        DrillLayout->addItem(l.caption);
    DrillDuration = NumberBox("DrillDuration");
    DrillDuration->setToolTip(QStringLiteral("By entering 0 (zero) this drill takes as long as required."));
    DrillDurationLabel = MinutesLabel("DrillDurationLabel");
    form->addRow(QStringLiteral("Type of Drill"), DrillType);
    form->addRow(QStringLiteral("Displayed"), DrillLayout);
    form->addRow(QStringLiteral("Relative duration"), DurationRow(DrillDuration, DrillDurationLabel));
    v->addWidget(drill);

    NotebookDrills = Named(new QStackedWidget, "NotebookDrills");

    // 0 "TextEditor"
    auto *text = Named(new QWidget, "TextEditor");
    auto *tv = new QVBoxLayout(text);
    tv->setContentsMargins(0, 0, 0, 0);
    EditArea = Named(new QPlainTextEdit, "EditArea");
    QFont georgia(QStringLiteral("DejaVu Serif"));
    georgia.setStyleHint(QFont::Serif);
    georgia.setPointSize(14);
    EditArea->setFont(georgia);
    EditArea->setLineWrapMode(QPlainTextEdit::NoWrap);
    tv->addWidget(EditArea, 1);
    auto *gauge = new QHBoxLayout;
    auto *gaugeLabel = new QLabel(QStringLiteral("Sufficiency of text for 30 WPM typist:"));
    gaugeLabel->setWordWrap(true);
    gauge->addWidget(gaugeLabel);
    SufficiencyGauge = Named(new QProgressBar, "SufficiencyGauge");
    SufficiencyGauge->setRange(0, 100);
    SufficiencyGauge->setValue(0);
    gauge->addWidget(SufficiencyGauge, 1);
    tv->addLayout(gauge);
    NotebookDrills->addWidget(text);

    // 1 "MessageEvent"
    auto *msg = Named(new QWidget, "MessageEvent");
    auto *mg = new QGridLayout(msg);
    mg->setContentsMargins(0, 0, 0, 0);
    MessageTitle = Named(new QLineEdit, "MessageTitle");
    messagepicture = Named(new QListWidget, "messagepicture");
    messagepicture->setMaximumWidth(220);
    messagepicture->setMinimumWidth(80);
    MessageEventMemo = Named(new QPlainTextEdit, "MessageEventMemo");
    MessageEventMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mg->addWidget(new QLabel(QStringLiteral("Title:")), 0, 0);
    mg->addWidget(MessageTitle, 0, 1, 1, 2);
    mg->addWidget(new QLabel(QStringLiteral("Picture / page:")), 1, 0, Qt::AlignTop);
    mg->addWidget(messagepicture, 1, 1);
    mg->addWidget(MessageEventMemo, 1, 2);
    mg->setColumnStretch(2, 1);
    NotebookDrills->addWidget(msg);

    // 2 "NewKeysEvent"
    auto *nk = Named(new QWidget, "NewKeysEvent");
    auto *ng = new QGridLayout(nk);
    ng->setContentsMargins(0, 0, 0, 0);
    newkeysRep1 = NumberBox("newkeysRep1", 50);
    newkeysRep1->setToolTip(QStringLiteral("1..5"));
    NewKeysRep2 = NumberBox("NewKeysRep2", 50);
    NewKeysRep2->setToolTip(QStringLiteral("1..5"));
    NewKeysMemo1 = Named(new QPlainTextEdit, "NewKeysMemo1");
    AutoGenerateNewKeys = Named(new QPushButton(QStringLiteral("Generate Drill")), "AutoGenerateNewKeys");
    connect(AutoGenerateNewKeys, &QPushButton::clicked, this, &TAppForm::AutoGenerateNewKeysClick);
    ng->addWidget(new QLabel(QStringLiteral("Repeate times:")), 0, 0);
    ng->addWidget(newkeysRep1, 0, 1);
    ng->addWidget(new QLabel(QStringLiteral("Max. repeates:")), 0, 2);
    ng->addWidget(NewKeysRep2, 0, 3);
    ng->addWidget(AutoGenerateNewKeys, 0, 5);
    ng->setColumnStretch(4, 1);
    ng->addWidget(new QLabel(QStringLiteral("4 key series:")), 1, 0, 1, 6);
    ng->addWidget(NewKeysMemo1, 2, 0, 1, 6);
    ng->setRowStretch(2, 1);
    NotebookDrills->addWidget(nk);

    // 3 "AdvancedExternal"
    auto *adv = Named(new QWidget, "AdvancedExternal");
    auto *av = new QVBoxLayout(adv);
    av->setContentsMargins(0, 0, 0, 0);
    AdvancedInfo = Named(new QPlainTextEdit, "AdvancedInfo");
    AdvancedInfo->setReadOnly(true);
    av->addWidget(AdvancedInfo, 1);
    auto *ab = new QHBoxLayout;
    MakeFile = Named(new QPushButton(QStringLiteral("Make a drill editable")), "MakeFile");
    UpdateReviewData = Named(new QPushButton(QStringLiteral("Update Review Data")), "UpdateReviewData");
    MakeFile->setEnabled(false);
    UpdateReviewData->setEnabled(false);
    ab->addWidget(MakeFile);
    ab->addWidget(UpdateReviewData);
    ab->addStretch(1);
    av->addLayout(ab);
    NotebookDrills->addWidget(adv);

    // 4 "IntroEvent"
    auto *intro = Named(new QWidget, "IntroEvent");
    auto *ig = new QGridLayout(intro);
    ig->setContentsMargins(0, 0, 0, 0);
    auto *keysBox = Group(QStringLiteral("Highlighted keys"));
    auto *kg = new QGridLayout(keysBox);
    IntroEnter = Named(new QRadioButton(QStringLiteral("Enter")), "IntroEnter");
    IntroSpace = Named(new QRadioButton(QStringLiteral("Space")), "IntroSpace");
    IntroNewKeys = Named(new QRadioButton(QStringLiteral("New Keys")), "IntroNewKeys");
    IntroCustomKeys = Named(new QRadioButton(QStringLiteral("Other keys:")), "IntroCustomKeys");
    IntroCustomkeys = Named(new QLineEdit, "IntroCustomkeys");
    kg->addWidget(IntroEnter, 0, 0);
    kg->addWidget(IntroSpace, 1, 0);
    kg->addWidget(IntroNewKeys, 2, 0);
    kg->addWidget(IntroCustomKeys, 3, 0);
    kg->addWidget(IntroCustomkeys, 3, 1);
    auto *modeBox = Group(QStringLiteral("Interaction"));
    auto *mv = new QVBoxLayout(modeBox);
    IntroPress = Named(new QRadioButton(QStringLiteral("User must press once each displayed key ")), "IntroPress");
    IntroShow = Named(new QRadioButton(QStringLiteral("User must press Space after reading message:")), "IntroShow");
    mv->addWidget(IntroPress);
    mv->addWidget(IntroShow);
    mv->addStretch(1);
    IntroKeymemo = Named(new QPlainTextEdit, "IntroKeymemo");
    // One above the other: side by side they are wider than a page at a large scale.
    ig->addWidget(keysBox, 0, 0);
    ig->addWidget(modeBox, 1, 0);
    ig->addWidget(IntroKeymemo, 2, 0);
    ig->setRowStretch(2, 1);
    NotebookDrills->addWidget(intro);

    v->addWidget(NotebookDrills, 1);

    auto *nkRow = new QHBoxLayout;
    NewKeysCaption = Named(new QLabel(QStringLiteral("The new keys:")), "NewKeysCaption");
    NewKeysLabel = Named(new QLabel, "NewKeysLabel");
    QFont bold = NewKeysLabel->font();
    bold.setBold(true);
    NewKeysLabel->setFont(bold);
    nkRow->addWidget(NewKeysCaption);
    nkRow->addWidget(NewKeysLabel, 1);
    v->addLayout(nkRow);

    GoalPanel = Named(Group(QStringLiteral("Advanced Goal Settings")), "GoalPanel");
    auto *gg = Form(GoalPanel);
    GoalAccu = NumberBox("GoalAccu", 60);
    GoalSpmi = NumberBox("GoalSpmi", 60);
    GoalSpme = NumberBox("GoalSpme", 60);
    goalkey = NumberBox("goalkey", 60);
    goalspmax = NumberBox("goalspmax", 60);
    objectCombo = Choice("objectCombo", 12);
    GoalLineLabel = Named(new QLabel, "GoalLineLabel");
    QFont small = GoalLineLabel->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    GoalLineLabel->setFont(small);
    GoalLineLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A drill line has no blanks to break at; it may break anywhere rather than widen the page.
    GoalLineLabel->setWordWrap(true);
    GoalLineLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    gg->addRow(QStringLiteral("Accuracy adjustment:"), GoalAccu);
    auto *speeds = new QHBoxLayout;
    for (QLineEdit *e : {GoalSpmi, GoalSpme, goalkey, goalspmax})
        speeds->addWidget(e);
    speeds->addStretch(1);
    gg->addRow(QStringLiteral("Speed: min, med,med2,max (CPM)"), speeds);
    gg->addRow(QStringLiteral("Lesson Objective:"), objectCombo);
    gg->addRow(GoalLineLabel);
    v->addWidget(GoalPanel);

    auto *area = new QScrollArea;
    ScrollColumn(area, v, "EventDetails");
    return area;
}

void TAppForm::BuildUi()
{
    setObjectName(QStringLiteral("AppForm"));
    setWindowTitle(QStringLiteral("Kestrova Course Editor"));
    BuildMenus();

    auto *split = Named(new QSplitter(Qt::Horizontal), "MainSplitter");
    CourseTree = Named(new QTreeWidget, "CourseTree");
    CourseTree->setHeaderHidden(true);
    CourseTree->setColumnCount(1);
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
    const ExercisePage::KeyControls keys = m_exercisePage->Keys();
    ExcNewKeysList = keys.list;
    AddNewkeys = keys.add;
    EditNewkeys = keys.edit;
    RemoveNewkeys = keys.remove;
    Notebook1->addWidget(m_coursePage);
    Notebook1->addWidget(m_lessonPage);
    Notebook1->addWidget(m_exercisePage);
    Notebook1->addWidget(BuildEventPage());
    BuildNewKeysActions();
    BuildReviewActions();
    rv->addWidget(Notebook1, 1);
    DebugLabel = Named(new QLabel, "DebugLabel");
    DebugLabel->setStyleSheet(QStringLiteral("color: #555; font-style: italic; padding: 2px 8px;"));
    DebugLabel->setWordWrap(true);
    rv->addWidget(DebugLabel);
    split->addWidget(right);
    // Both sides give way when the window is small, the page twice as much as the tree.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    split->setSizes({420, 780});
    setCentralWidget(split);

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));

    connect(CourseTree, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_buildingTree)
            CourseTreeChange();
    });
    connect(CourseTree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        if (m_buildingTree || m_expandingAll)
            return;
        CourseTreeExpanding(item);
        CourseTreeExpanded(item);
    });
    connect(CourseTree, &QWidget::customContextMenuRequested, this, &TAppForm::CourseTreeMouseDown);
    CourseTree->addAction(PopDelete);
    CourseTree->installEventFilter(this);
    resize(1200, 800);
}

} // namespace kv::app
