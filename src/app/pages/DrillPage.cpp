/*
 * Lets an author view and edit one drill (a TEventLoader) of a course, choosing among five stacked
 * editors by the drill's type. show() fills every widget while m_filling is set, so the widgets'
 * change signals make no edits during filling. Afterwards each user change is sent as one closure
 * through Edit to the drill's CourseDocument, which records it as an undoable step. Follow
 * subscribes the page to that document's undo stack, and Refresh redraws the drill from its stored
 * path after undo or redo. The host supplies everything beyond the page: documents, course lists,
 * studied keys, status text and the text-file editor.
 */
#include "DrillPage.h"

#include "Chapter.h"
#include "DetailPages.h"
#include "PageParts.h"
#include "Contents.h"
#include "CourseDocument.h"
#include "Dialogs.h"
#include "DrillTable.h"
#include "DrillTables.h"
#include "DrillTextFile.h"
#include "EditableDrill.h"
#include "EventLdr.h"
#include "Exercise.h"
#include "PathResolver.h"
#include "Services.h"
#include "TreeBuilder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QTimer>
#include <QUndoStack>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <array>

namespace kv::app {

using namespace pages;

namespace {

// Editing-area font size (0: unchanged), wrapping and width per type list index.
struct AreaLook {
    // Point size for the editing area; 0 keeps the serif 14 that show() sets first, and the wrap
    // value is then ignored too.
    int size;
    bool wrap;
    int width;
};
// Indexed by the same position as the DrillType list, so it must hold at least one entry for each
// type that EventTypeIndex can return.
constexpr std::array<AreaLook, 26> kAreaLooks{{
    {0, false, 510},  {0, false, 510},  {0, false, 510},  {36, true, 510},  {36, true, 510},  {26, true, 510},
    {14, true, 510},  {14, true, 510},  {14, true, 510},  {0, false, 510},  {14, false, 180}, {14, false, 180},
    {0, false, 510},  {0, false, 510},  {0, false, 510},  {20, true, 512},  {16, true, 510},  {14, true, 510},
    {0, false, 510},  {16, false, 510}, {14, true, 510},  {16, true, 510},  {12, true, 510},  {14, true, 510},
    {14, true, 510},  {14, true, 510},
}};

const QString kSerif = QStringLiteral("DejaVu Serif");  // stands in for Georgia
const QString kSans = QStringLiteral("DejaVu Sans");    // stands in for Verdana

// Length of a text with each line break counted as two characters, as the file holds it.
qint64 FileLength(const QString &text)
{
    // For example, "ab\ncd" has 5 characters and one line break, giving 6.
    return text.size() + text.count(u'\n');
}

} // namespace

// The widgets must exist before Connect wires their signals, so Build runs first.
DrillPage::DrillPage(IDrillPageHost &host, QWidget *parent) : QScrollArea(parent), m_host(host)
{
    Build();
    Connect();
}

void DrillPage::Build()
{
    auto *v = PageColumn(8);

    auto *drill = Group(tr("Drill"));
    auto *form = Form(drill);
    // Both lists are filled in the order of DrillTypes() and DrillLayouts(), so a list position is
    // also an index into those tables.
    DrillType = Choice("DrillType", 12);
    for (const DrillTypeInfo &t : DrillTypes())
        DrillType->addItem(t.caption);
    DrillLayout = Choice("DrillLayout", 12);
    for (const DrillLayoutInfo &l : DrillLayouts())
        DrillLayout->addItem(l.caption);
    DrillDuration = NumberBox("DrillDuration");
    DrillDuration->setToolTip(tr("By entering 0 (zero) this drill takes as long as required."));
    DrillDurationLabel = MinutesLabel("DrillDurationLabel");
    form->addRow(tr("Type of Drill"), DrillType);
    form->addRow(tr("Displayed"), DrillLayout);
    form->addRow(tr("Relative duration"), DurationRow(DrillDuration, DrillDurationLabel));
    v->addWidget(drill);

    // The order of addWidget calls below fixes the page indexes that show() selects
    // (DrillTextEditor, DrillMessage, DrillNewKeys, DrillAdvanced, DrillIntro).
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
    auto *gaugeLabel = new QLabel(tr("Sufficiency of text for 30 WPM typist:"));
    gaugeLabel->setWordWrap(true);
    gauge->addWidget(gaugeLabel);
    // Filled by UpdateGauge from the editing area's text length and the drill's duration, as a
    // percent from 0 to 100.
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
    mg->addWidget(new QLabel(tr("Title:")), 0, 0);
    mg->addWidget(MessageTitle, 0, 1, 1, 2);
    mg->addWidget(new QLabel(tr("Picture / page:")), 1, 0, Qt::AlignTop);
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
    AutoGenerateNewKeys = Named(new QPushButton(tr("Generate Drill")), "AutoGenerateNewKeys");
    // The host builds the series; the page only forwards the click.
    connect(AutoGenerateNewKeys, &QPushButton::clicked, this, [this] { m_host.AutoGenerateNewKeysClick(); });
    ng->addWidget(new QLabel(tr("Repeate times:")), 0, 0);
    ng->addWidget(newkeysRep1, 0, 1);
    ng->addWidget(new QLabel(tr("Max. repeates:")), 0, 2);
    ng->addWidget(NewKeysRep2, 0, 3);
    ng->addWidget(AutoGenerateNewKeys, 0, 5);
    ng->setColumnStretch(4, 1);
    ng->addWidget(new QLabel(tr("4 key series:")), 1, 0, 1, 6);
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
    MakeFile = Named(new QPushButton(tr("Make a drill editable")), "MakeFile");
    UpdateReviewData = Named(new QPushButton(tr("Update Review Data")), "UpdateReviewData");
    connect(MakeFile, &QPushButton::clicked, this, &DrillPage::MakeFileClick);
    // Both buttons start disabled; ShowInfo enables Make Editable only for a document whose
    // structure can be edited, and nothing here ever enables Update Review Data.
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
    auto *keysBox = Group(tr("Highlighted keys"));
    auto *kg = new QGridLayout(keysBox);
    IntroEnter = Named(new QRadioButton(tr("Enter")), "IntroEnter");
    IntroSpace = Named(new QRadioButton(tr("Space")), "IntroSpace");
    IntroNewKeys = Named(new QRadioButton(tr("New Keys")), "IntroNewKeys");
    IntroCustomKeys = Named(new QRadioButton(tr("Other keys:")), "IntroCustomKeys");
    IntroCustomkeys = Named(new QLineEdit, "IntroCustomkeys");
    kg->addWidget(IntroEnter, 0, 0);
    kg->addWidget(IntroSpace, 1, 0);
    kg->addWidget(IntroNewKeys, 2, 0);
    kg->addWidget(IntroCustomKeys, 3, 0);
    kg->addWidget(IntroCustomkeys, 3, 1);
    auto *modeBox = Group(tr("Interaction"));
    auto *mv = new QVBoxLayout(modeBox);
    IntroPress = Named(new QRadioButton(tr("User must press once each displayed key ")), "IntroPress");
    IntroShow = Named(new QRadioButton(tr("User must press Space after reading message:")), "IntroShow");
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
    NewKeysCaption = Named(new QLabel(tr("The new keys:")), "NewKeysCaption");
    NewKeysLabel = Named(new QLabel, "NewKeysLabel");
    QFont bold = NewKeysLabel->font();
    bold.setBold(true);
    NewKeysLabel->setFont(bold);
    nkRow->addWidget(NewKeysCaption);
    nkRow->addWidget(NewKeysLabel, 1);
    v->addLayout(nkRow);

    GoalPanel = Named(Group(tr("Advanced Goal Settings")), "GoalPanel");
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
    // Ignored horizontal size lets the label shrink to the column width instead of forcing the
    // scroll area wider.
    GoalLineLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    gg->addRow(tr("Accuracy adjustment:"), GoalAccu);
    auto *speeds = new QHBoxLayout;
    for (QLineEdit *e : {GoalSpmi, GoalSpme, goalkey, goalspmax})
        speeds->addWidget(e);
    speeds->addStretch(1);
    gg->addRow(tr("Speed: min, med,med2,max (CPM)"), speeds);
    gg->addRow(tr("Lesson Objective:"), objectCombo);
    gg->addRow(GoalLineLabel);
    v->addWidget(GoalPanel);

    // Shown from the Tools menu.
    GoalPanel->hide();
    ScrollColumn(this, v, "EventDetails");
}

void DrillPage::SetPictures(const QStringList &names)
{
    // Replaces the whole list; ShowMessagePage later refills it from the drill's own folder.
    messagepicture->clear();
    messagepicture->addItems(names);
}

void DrillPage::SetObjectives(const QStringList &items)
{
    SetCombo(objectCombo, items, 0);
}

void DrillPage::ShowNewKeys(const QString &keys)
{
    NewKeysLabel->setText(keys);
}

// Flips the panel and returns whether it is now visible.
bool DrillPage::ToggleGoals()
{
    GoalPanel->setHidden(!GoalPanel->isHidden());
    return !GoalPanel->isHidden();
}

void DrillPage::ShowContext(TEventLoader *drill)
{
    // Copies the drill's duration, goals and objective into the boxes without making any edit,
    // because setText and SelectIndex do not emit textEdited or activated.
    const DrillContext d = MakeDrillContext(*drill);
    DrillDurationLabel->setText(d.durationLabel);
    DrillDuration->setText(d.duration);
    // The order here must match the order of d.goals.
    QLineEdit *boxes[5] = {GoalAccu, GoalSpmi, GoalSpme, goalspmax, goalkey};
    for (int i = 0; i < 5; ++i)
        boxes[i]->setText(d.goals[size_t(i)]);
    SelectIndex(objectCombo, 0);
    SelectIndex(objectCombo, d.objective);
}

DrillEditContext DrillPage::Context() const
{
    // Starts from the host's context and adds a check of whether a text-file name is already used
    // by any drill, other than this one, in any loaded course.
    DrillEditContext c = m_host.DrillContext();
    const IDrillPageHost *host = &m_host;
    // The lambda captures the drill pointer as it is now, so a later show() does not change which
    // drill it excludes.
    const TEventLoader *self = m_drill;
    c.nameTaken = [host, self](const QString &name) {
        for (const auto &course : host->ContList())
            if (!DrillsUsingTextFile(*course, name, self).isEmpty())
                return true;
        return false;
    };
    return c;
}

void DrillPage::Connect()
{
    // activated and textEdited fire only for user actions, not for the programmatic changes show()
    // makes.
    connect(DrillType, &QComboBox::activated, this, &DrillPage::TypeActivated);
    connect(DrillLayout, &QComboBox::activated, this, &DrillPage::LayoutActivated);
    connect(DrillDuration, &QLineEdit::textEdited, this, &DrillPage::DurationEdited);
    connect(MessageTitle, &QLineEdit::textEdited, this, &DrillPage::TitleEdited);
    connect(messagepicture, &QListWidget::itemClicked, this, &DrillPage::PictureChosen);
    connect(messagepicture, &QListWidget::itemActivated, this, &DrillPage::PictureChosen);
    for (QRadioButton *r : {IntroEnter, IntroSpace, IntroNewKeys, IntroCustomKeys, IntroPress, IntroShow})
        connect(r, &QRadioButton::clicked, this, &DrillPage::IntroClicked);
    // Typing custom keys also selects the Other keys button, and m_introTyping makes IntroClicked
    // give these keystrokes merge key 100 instead of -1.
    connect(IntroCustomkeys, &QLineEdit::textEdited, this, [this] {
        IntroCustomKeys->setChecked(true);
        m_introTyping = true;
        IntroClicked();
        m_introTyping = false;
    });
    // Each pair is a box and its drill field number; the number is also passed as the merge key,
    // so every keystroke in one box uses the same key.
    const std::pair<QLineEdit *, int> goals[] = {
        {GoalAccu, 11}, {GoalSpmi, 12}, {GoalSpme, 13}, {goalkey, 15}, {goalspmax, 14}};
    for (const auto &[box, field] : goals)
        connect(box, &QLineEdit::textEdited, this, [this, field = field](const QString &t) { GoalEdited(field, t); });
    connect(objectCombo, &QComboBox::activated, this, [this](int index) {
        if (Edit([index](TEventLoader &d) { return SetDrillObjective(d, index); }))
            Written();
    });
    connect(newkeysRep1, &QLineEdit::textEdited, this, [this](const QString &t) { RepeatEdited(6, t); });
    connect(NewKeysRep2, &QLineEdit::textEdited, this, [this](const QString &t) { RepeatEdited(7, t); });

    // The editing area holds the text that is saved; the other boxes copy into it.
    connect(EditArea, &QPlainTextEdit::textChanged, this, [this] {
        if (m_filling)
            return;
        TextEdited();
        UpdateGauge();
    });
    // Each type-specific memo copies itself into the editing area, whose own textChanged handler
    // then reports the edit and updates the gauge.
    for (QPlainTextEdit *box : {MessageEventMemo, NewKeysMemo1, IntroKeymemo})
        connect(box, &QPlainTextEdit::textChanged, this, [this, box] { MirrorIntoEditArea(box); });
    // These boxes pass Tab on to focus changes, and eventFilter screens their typed text against
    // the studied keys.
    for (QPlainTextEdit *box : {EditArea, MessageEventMemo, NewKeysMemo1, IntroKeymemo}) {
        box->setTabChangesFocus(true);
        box->installEventFilter(this);
    }
    // The wheel would step through the types, each step rewriting fields.
    for (QComboBox *list : {DrillType, DrillLayout}) {
        list->installEventFilter(this);
        list->setFocusPolicy(Qt::StrongFocus);
    }
}

bool DrillPage::Edit(const std::function<bool(TEventLoader &)> &change, int mergeKey)
{
    // Without a shown drill nothing is edited, and false tells callers to skip Written().
    return m_drill && EditDrill(*m_drill, change, mergeKey);
}

bool DrillPage::EditDrill(TEventLoader &drill, const std::function<bool(TEventLoader &)> &change, int mergeKey)
{
    // Every drill belongs to a course with its document; one that does not is not edited.
    kv::CourseDocument *doc = DocumentOfDrill(drill);
    const kv::CoursePath path = doc ? doc->PathOf(&drill) : kv::CoursePath();
    return !path.empty() && doc->EditDrill(path, tr("Edit Drill"), change, mergeKey);
}

void DrillPage::Written()
{
    // The document's signals show the nodes again.
    GoalLineLabel->setText(m_drill->WrittenLine());
}

void DrillPage::UpdateGauge()
{
    // With no drill the duration is 0 seconds.
    const qint64 seconds = m_drill ? m_drill->VDuration : 0;
    // Clamped here too: the bar ignores values outside its range and would keep the old one.
    SufficiencyGauge->setValue(
        std::clamp(TextSufficiencyPercent(FileLength(EditArea->toPlainText()), seconds), 0, 100));
}

void DrillPage::MakeFileClick()
{
    if (!m_drill)
        return;
    // The drill of the click: the review question and the build let events run, and a
    // selection, reload or close meanwhile must not make it another drill or a freed one.
    TEventLoader *const drill = m_drill;
    const QPointer<kv::CourseDocument> doc = DocumentOfDrill(*drill);
    const kv::CoursePath path = doc ? doc->PathOf(drill) : kv::CoursePath();
    if (!doc || path.empty())
        return;
    // Drills built from keys or words first offer the host a review-data update, which may run
    // events.
    const TextSourceKind kind = ClassifyTextSource(drill->Field(4));
    if (kind == TextSourceKind::KeyBuilder || kind == TextSourceKind::WordBuilder)
        m_host.OfferReviewUpdate(&doc->Course(), tr("Do you want to update Review Wizard Data now?"));
    auto gone = [&] { return !doc || doc->DrillAt(path) != drill; };
    if (gone()) {
        m_host.ShowStatus(tr("The drill was closed meanwhile; nothing was changed."));
        return;
    }
    const DrillEditContext ctx = Context();
    kv::MadeEditable made;
    // RunMakeEditable returns false when another command holds it, and the callback checks gone()
    // again because the environment setup can also run events.
    const bool ran = m_host.RunMakeEditable([&](kv::IDrillEnvironment &env, kv::IKeySequenceGenerator &generator) {
        if (!gone())
            made = kv::MakeDrillEditable(*doc, path, ctx, env, generator);
    });
    if (!ran) {
        m_host.ShowStatus(tr("Another command is running"));
        return;
    }
    if (!made.done) {
        // Failures were reported in their box; a refusal says why here.
        if (!made.error.isEmpty() && !made.reported)
            m_host.ShowStatus(made.error);
        return;
    }
    // Redraws only if the page still shows the same drill and it is still at its path; the status
    // message is shown in either case.
    if (m_drill == drill && !gone())
        show(drill);
    m_host.ShowStatus(tr("Field 4 was \"%1\"; the text is now in %2. Save the course to keep it.")
                          .arg(made.oldField4, made.fileName));
}

void DrillPage::ShowInfo(const QString &text, bool showButtons)
{
    AdvancedInfo->setPlainText(text);
    // Make Editable is shown whenever showButtons is set but is enabled only for a document whose
    // structure can be edited.
    MakeFile->setVisible(showButtons);
    // A course read only in part is never changed.
    kv::CourseDocument *doc = m_drill ? DocumentOfDrill(*m_drill) : nullptr;
    MakeFile->setEnabled(showButtons && doc && doc->CanEditStructure());
    UpdateReviewData->setVisible(showButtons);
    // Any call switches the stack to the read-only information page.
    NotebookDrills->setCurrentIndex(DrillAdvanced);
}

void DrillPage::show(TEventLoader *drill)
{
    // m_filling stays true until the end of the fill, or until the early return for an unknown
    // type, so signals raised by filling make no edits or mirrors.
    m_drill = drill;
    m_filling = true;
    m_host.DrillShown(*drill);
    kv::CourseDocument *doc = DocumentOfDrill(*drill);
    // Follow runs before m_shownIndex is taken, so Refresh compares later stack indexes with this
    // one.
    Follow(doc);
    m_path = doc ? doc->PathOf(drill) : kv::CoursePath();
    m_shownIndex = doc ? doc->UndoStack().index() : -1;
    NotebookDrills->setCurrentIndex(DrillTextEditor);
    MakeFile->setVisible(true);
    UpdateReviewData->setVisible(true);

    // Selected with nothing matching: an unknown selector shows none.
    DrillLayout->setCurrentIndex(DrillLayoutIndex(drill->eventKeyboard));
    const int type = EventTypeIndex(drill->EventType);
    DrillType->setCurrentIndex(type);

    // Every call resets the editing area to editable, visible, empty, serif 14, no wrap and width
    // 510; the type cases below then change only what they need.
    QPlainTextEdit *area = EditArea;
    area->setEnabled(true);
    area->setReadOnly(false);
    area->setVisible(true);
    area->clear();
    area->setMaximumWidth(510);
    QFont serif(kSerif);
    serif.setStyleHint(QFont::Serif);
    serif.setPointSize(14);
    area->setFont(serif);
    area->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The memos are cleared first so text from the previous drill never shows for a drill of
    // another type.
    for (QPlainTextEdit *box : {MessageEventMemo, NewKeysMemo1, IntroKeymemo}) {
        box->clear();
        box->setEnabled(true);
        box->setReadOnly(false);
    }

    // An unknown type: nothing on the page can be edited.
    const bool known = type >= 0;
    for (QWidget *w : std::initializer_list<QWidget *>{DrillType, DrillLayout, DrillDuration, GoalAccu,
                                                       GoalSpmi, GoalSpme, goalkey, goalspmax,
                                                       objectCombo, area})
        w->setEnabled(known);
    // For an unknown type the information page shows with both buttons hidden, and the gauge and
    // undo stacks are left as they are.
    if (!known) {
        ShowInfo(tr("This drill type cannot be edited by this KVEditor version!"), false);
        GoalLineLabel->setText(drill->WrittenLine());
        m_filling = false;
        return;
    }

    const QString &t = drill->EventType;
    if (t == u"KEYINTRO") {
        NotebookDrills->setCurrentIndex(DrillIntro);
        const KeyIntroOptions o = ReadKeyIntro(*drill);
        IntroCustomkeys->clear();
        QRadioButton *keys[] = {IntroEnter, IntroSpace, IntroNewKeys, IntroCustomKeys};
        // The keys value indexes this array, so its order must match IntroKeys: Enter, Space, New
        // keys, Other.
        keys[int(o.keys)]->setChecked(true);
        if (o.keys == IntroKeys::Other)
            IntroCustomkeys->setText(o.otherKeys);
        (o.press ? IntroPress : IntroShow)->setChecked(true);
    } else if (t == u"BUILDER") {
        area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        ShowInfo(tr("Review Wizard allows students to revise their difficult keys.\n"
                    "Generated drills are based on text material of this course.\n"
                    "Please click Update Review Data to scan for new material!"),
                 true);
        area->setEnabled(false);
        MakeFile->setVisible(false);
        // Once the page shows: the build runs in its own window.
        QTimer::singleShot(0, this, [this, drill] {
            m_host.OfferDrillReview(drill, tr("Do you want to update Review Database now?"));
        });
    } else if (t == u"BUBBLES" || t == u"ABC") {
        ShowInfo(tr("This game drill will use the following studied keys:\n") + m_host.StudiedKeys(), false);
    } else if (t == u"TEST") {
        area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        ShowInfo(tr("This drill will allow student to take a free typing test"), false);
        area->setEnabled(false);
    } else if (t == u"NEWKEYS") {
        QFont sans(kSans);
        sans.setPointSize(20);
        NewKeysMemo1->setFont(sans);
        // A missing field shows as 0.
        newkeysRep1->setText(QString::number(drill->FieldCount() > 5 ? drill->Field(6).toInt() : 0));
        NewKeysRep2->setText(QString::number(drill->FieldCount() > 6 ? drill->Field(7).toInt() : 0));
        NotebookDrills->setCurrentIndex(DrillNewKeys);
    } else if (t == u"MESSAGE" || t == u"HTMLMESSAGE") {
        ShowMessagePage(*drill);
    }

    // The game, review and typing-test types have no text of their own, so they skip the per-type
    // look and ShowText.
    if (!(t == u"BUBBLES" || t == u"ABC" || t == u"BUILDER" || t == u"TEST")) {
        const AreaLook look = kAreaLooks[size_t(type)];
        if (look.size > 0) {
            QFont font = area->font();
            font.setPointSize(look.size);
            area->setFont(font);
            area->setLineWrapMode(look.wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        }
        area->setMaximumWidth(look.width);
        ShowText(*drill);
    }

    // Whatever ShowText put into the editing area is copied to the memo of the type's own page;
    // m_filling is still set, so no mirror back runs.
    const QString text = area->toPlainText();
    if (t == u"NEWKEYS") {
        NewKeysMemo1->setPlainText(text);
        NewKeysMemo1->setEnabled(area->isEnabled());
    } else if (t == u"MESSAGE" || t == u"HTMLMESSAGE") {
        MessageEventMemo->setPlainText(text);
    } else if (t == u"KEYINTRO") {
        IntroKeymemo->setPlainText(text);
        // NIL is no text: nothing to show, nothing the learner would see if typed here.
        IntroKeymemo->setEnabled(!KeyIntroHasNoText(*drill));
    }
    // Clearing the widgets' own undo history keeps Ctrl+Z from stepping back to the text of a
    // previous drill.
    for (QPlainTextEdit *box : {area, MessageEventMemo, NewKeysMemo1, IntroKeymemo})
        box->document()->clearUndoRedoStacks();
    UpdateGauge();
    GoalLineLabel->setText(drill->WrittenLine());
    m_filling = false;
    // The host may now update its save actions for the drill shown.
    m_host.UpdateSaveActions();
}

void DrillPage::Follow(kv::CourseDocument *doc)
{
    // Called on every show; it reconnects only when the drill belongs to a different document, so
    // one stack is never connected twice.
    if (m_doc == doc)
        return;
    // Drops every connection from the old document's undo stack to this page before following the
    // new one.
    if (m_doc)
        disconnect(&m_doc->UndoStack(), nullptr, this, nullptr);
    m_doc = doc;
    if (doc)
        connect(&doc->UndoStack(), &QUndoStack::indexChanged, this, &DrillPage::Refresh);
}

void DrillPage::Refresh(int stackIndex)
{
    // The page's own edits show already, a step shown again by the window is not shown twice,
    // and a page out of sight is filled when it is shown.
    if (m_doc && m_doc->Pushing())
        m_shownIndex = stackIndex;
    if (!m_doc || m_doc->Pushing() || stackIndex == m_shownIndex || isHidden())
        return;
    // Undo may have taken the drill away: nothing is edited then.
    m_drill = m_doc->DrillAt(m_path);
    if (!m_drill)
        return;
    // ShowContext fills the duration and goal boxes, which show() does not set.
    ShowContext(m_drill);
    show(m_drill);
}

void DrillPage::TextEdited()
{
    // A read-only area, used for a text file outside the installation, reports nothing; otherwise
    // the host gets the text and whether it wraps.
    if (!EditArea->isReadOnly())
        m_host.DrillTextEdited(EditArea->toPlainText(), EditArea->lineWrapMode() != QPlainTextEdit::NoWrap);
}

kv::CourseDocument *DrillPage::DocumentOfDrill(TEventLoader &drill) const
{
    // Follows the parent chain drill, drill.Parent, lesson, course; a missing link at any step
    // gives null.
    TChapter *lesson = drill.Parent ? drill.Parent->Parent : nullptr;
    return lesson && lesson->Parent ? m_host.DocumentOf(lesson->Parent) : nullptr;
}

void DrillPage::ShowMessagePage(TEventLoader &drill)
{
    const bool html = drill.EventType == u"HTMLMESSAGE";
    QFont sans(kSans);
    sans.setPointSize(10);
    MessageEventMemo->setFont(sans);
    MessageEventMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // With too few fields the title stays empty and its box is disabled.
    MessageTitle->setText(drill.FieldCount() > 4 ? drill.Field(5) : QString());
    MessageTitle->setEnabled(drill.FieldCount() > 4);

    const DrillEditContext ctx = Context();
    QString folder;
    QStringList patterns;
    QString current;
    if (html) {
        // The folder of the current page, so a page in a subfolder is found among its peers.
        const QString page = drill.Field(4);
        // The page field may name a file in a subfolder; if its folder does not exist, the list
        // falls back to the course folder.
        folder = QFileInfo(PathResolver::Resolve(ctx.courseFolder, page)).absolutePath();
        if (!QFileInfo(folder).isDir())
            folder = ctx.courseFolder;
        patterns = {QStringLiteral("*.htm"), QStringLiteral("*.html")};
        current = QFileInfo(page).fileName();
    } else {
        folder = ctx.installFolder;
        patterns = {QStringLiteral("*.pic"), QStringLiteral("*.gif"), QStringLiteral("*.bmp"), QStringLiteral("*.png"),
                    QStringLiteral("*.jpg")};
        current = drill.Field(6);
        // A picture not found in the installation folder is searched for in the images folder
        // beside it, and that folder is listed instead when it holds the picture.
        if (!current.isEmpty() && !PathResolver::Find(folder, current)) {
            const QString images = QDir(folder).filePath(QStringLiteral("../images"));
            if (PathResolver::Find(images, current))
                folder = QDir::cleanPath(images);
        }
    }
    QStringList names;
    for (const QString &p : patterns)
        names << PathResolver::ListSorted(folder, p);
    // The lists of all patterns are merged, sorted without regard to case, and stripped of names
    // listed twice.
    names.sort(Qt::CaseInsensitive);
    names.removeDuplicates();
    messagepicture->clear();
    // The folder is kept on the list widget so PictureChosen can build a full path from the item
    // text.
    messagepicture->setProperty("folder", folder);
    messagepicture->addItems(names);
    // The current file is matched without regard to case; if several names match, the last match
    // stays selected.
    for (int i = 0; i < messagepicture->count(); ++i)
        if (messagepicture->item(i)->text().compare(current, Qt::CaseInsensitive) == 0)
            messagepicture->setCurrentRow(i);
    NotebookDrills->setCurrentIndex(DrillMessage);
}

void DrillPage::ShowText(TEventLoader &drill)
{
    TChapter *lesson = drill.Parent ? drill.Parent->Parent : nullptr;
    TContents *course = lesson ? lesson->Parent : nullptr;
    const QString f4 = drill.FieldCount() > 3 ? drill.Field(4) : QString();
    const QString &t = drill.EventType;
    // Generated material has no file to edit; the information page shows the field text after its
    // prefix, for example from position 11 with at most 30 characters for the key builder.
    switch (ClassifyTextSource(f4)) {
    case TextSourceKind::KeyBuilder:
        ShowInfo(tr("The key material is created dynamically for keys: \n") + f4.mid(11, 30), true);
        return;
    case TextSourceKind::WordBuilder:
        ShowInfo(tr("Words for this drill are taken from Review Data for keys: \n") + f4.mid(12, 30), true);
        return;
    case TextSourceKind::Touching:
        ShowInfo(tr("The simple key material is created for keys\n") + f4.mid(9, 20), true);
        return;
    default:
        break;
    }
    // A key introduction without text keeps the area empty and shows no information page.
    if (t == u"KEYINTRO" && KeyIntroHasNoText(drill))
        return;
    const DrillEditContext ctx = Context();
    const DrillTextPlan plan = PlanDrillText(drill, ctx);
    switch (plan.state) {
    case DrillTextState::NoFile:
        if (t == u"KEYINTRO" || t == u"MESSAGE")
            return;  // the inline text stays in its field
        ShowInfo(tr("This drill does not have an editable text currently, please click Make Editable button."),
                 true);
        return;
    case DrillTextState::Exists: {
        // The area is hidden while the host loads the text file into it, then shown again.
        EditArea->setVisible(false);
        m_host.OpenDrillText(course, plan.textFileName);
        EditArea->setVisible(true);
        QStringList others;
        // Lists every other drill in every course that uses the same file, so the author knows an
        // edit there changes them too.
        for (const auto &c : m_host.ContList())
            others << DrillsUsingTextFile(*c, plan.textFileName, &drill);
        if (!others.isEmpty())
            m_host.ShowStatus(tr("Also used by drills %1").arg(others.join(QStringLiteral(", "))));
        return;
    }
    case DrillTextState::Outside:
        // Neither read nor written: the name leads outside the installation.
        EditArea->setReadOnly(true);
        ShowInfo(tr("Text file %1 is not used.\n").arg(plan.textFileName) + plan.note, false);
        m_host.ShowStatus(plan.note);
        return;
    case DrillTextState::Missing:
        break;
    }
    // Missing: the file named by the plan does not exist yet, so the author is asked to create it.
    const int answer = Dialogs().Question(
        tr("New Drill Text"),
        tr("Text file %1 does not exist yet.\nDo you want to create a file for this drill now?").arg(plan.textFileName),
        DlgButtons::YesNo, DlgIcon::Information);
    if (answer != DlgYes) {
        // Field 4 stays; typing is for a file it names.
        EditArea->setEnabled(false);
        return;
    }
    QString error;
    const DrillTextFile fresh;
    // Creation never replaces a file: the plan found none, and the name is checked once more.
    if (plan.path.isEmpty() || QFileInfo::exists(plan.path) ||
        !WriteDrillText(plan.path, {QStringLiteral("Type here")}, fresh, &error)) {
        ReportError(-501, tr("File %1 write error: %2").arg(plan.textFileName, error));
        EditArea->setEnabled(false);
        return;
    }
    // After the file is written, field 4 is set to the plan's value as one undoable edit, and the
    // new file is then opened in the area.
    EditDrill(drill, [&plan](TEventLoader &d) {
        SetDrillField(d, 4, plan.field4);
        return true;
    });
    Written();
    m_host.OpenDrillText(course, plan.textFileName);
}

void DrillPage::MirrorIntoEditArea(QPlainTextEdit *box)
{
    // m_mirroring blocks nested calls while setPlainText runs, and m_filling blocks copies made
    // during show().
    if (m_filling || m_mirroring)
        return;
    // setPlainText reports a change even for the same text.
    const QString text = box->toPlainText();
    if (EditArea->toPlainText() == text)
        return;
    m_mirroring = true;
    EditArea->setPlainText(text);
    m_mirroring = false;
}

bool DrillPage::FiltersKeys() const
{
    if (!m_drill)
        return false;
    const QString &t = m_drill->EventType;
    // Messages and key introductions take any text; other types are screened only when the host
    // has studied keys.
    return !(t == u"MESSAGE" || t == u"HTMLMESSAGE" || t == u"KEYINTRO") && !m_host.StudiedKeys().isEmpty();
}

bool DrillPage::FilterTyped(QPlainTextEdit *box, const QString &typed)
{
    // Returning false lets the key event reach the box unchanged.
    if (!FiltersKeys() || typed.isEmpty())
        return false;
    const QString &allowed = m_host.StudiedKeys();
    QString out;
    bool refused = false;
    for (QChar c : typed) {
        // Line breaks, spaces and backspace always pass; a carriage return is written as a line
        // break.
        if (c == u'\r' || c == u'\n' || c == u' ' || c == u'\b' || allowed.contains(c)) {
            out.append(c == u'\r' ? u'\n' : c);
        } else {
            out.append(u'_');
            refused = true;
        }
    }
    // When every character passes, the status line is cleared and the box inserts the text itself.
    if (!refused) {
        m_host.ShowStatus(QString());
        return false;
    }
    box->textCursor().insertText(out);
    Dialogs().PlaySound(QStringLiteral("ding.wav"));
    m_host.ShowStatus(
        tr("Note: The pressed key cannot be entered into this drill because it does not belong to new/studied keys!"));
    return true;
}

bool DrillPage::eventFilter(QObject *watched, QEvent *event)
{
    // Wheel events over the two lists are consumed, so the selection never changes under the
    // wheel.
    if (event->type() == QEvent::Wheel && (watched == DrillType || watched == DrillLayout))
        return true;
    if (event->type() == QEvent::KeyPress && (watched == DrillType || watched == DrillLayout)) {
        // Arrows open the list instead of stepping through it (each step would be a change).
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_PageUp ||
            k->key() == Qt::Key_PageDown || k->key() == Qt::Key_Home || k->key() == Qt::Key_End) {
            static_cast<QComboBox *>(watched)->showPopup();
            return true;
        }
        return false;
    }
    auto *box = qobject_cast<QPlainTextEdit *>(watched);
    if (!box)
        return false;
    // Read-only boxes are left to Qt, as they accept no text.
    if (box->isReadOnly())
        return false;
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Shortcuts, navigation and Delete pass; only printable text is judged.
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const QString text = k->text();
        if (text.isEmpty() || !text.at(0).isPrint())
            return false;
        return FilterTyped(box, text);
    }
    if (event->type() == QEvent::InputMethod) {
        auto *im = static_cast<QInputMethodEvent *>(event);
        // Text committed by an input method is screened the same way as typed keys.
        if (!im->commitString().isEmpty() && FiltersKeys() && FilterTyped(box, im->commitString()))
            return true;
    }
    return false;
}

void DrillPage::TypeActivated(int index)
{
    if (!m_drill)
        return;
    const DrillEditContext ctx = Context();
    // Only a change that ChangeDrillType reports is recorded; the page is then redrawn because the
    // new type may need another editor and look.
    if (!Edit([index, &ctx](TEventLoader &d) { return ChangeDrillType(d, index, ctx).changed; }))
        return;
    Written();
    show(m_drill);
}

void DrillPage::LayoutActivated(int index)
{
    const DrillEditContext ctx = Context();
    // Without a shown drill Edit does nothing, so no separate check is needed.
    if (Edit([index, &ctx](TEventLoader &d) { return SetDrillCondition(d, index, ctx); }))
        Written();
}

void DrillPage::DurationEdited(const QString &text)
{
    if (!m_drill)
        return;
    QString error;
    // Every keystroke in the duration box uses merge key 3; a refused value records nothing and
    // shows its error in the status line.
    if (!Edit([&text, &error](TEventLoader &d) { return SetDrillDuration(d, text, &error); }, 3)) {
        if (!error.isEmpty())
            m_host.ShowStatus(error);
        return;
    }
    // The gauge depends on the duration, so it is refreshed with each accepted change.
    UpdateGauge();
    Written();
}

void DrillPage::TitleEdited(const QString &text)
{
    if (!m_drill)
        return;
    QString error;
    // Title edits use merge key 5; a refusal shows its error in a message box instead.
    if (Edit([&text, &error](TEventLoader &d) { return SetMessageTitle(d, text, &error); }, 5))
        Written();
    else if (!error.isEmpty())
        Dialogs().Message(tr("Drill"), error, DlgIcon::Error);
}

void DrillPage::PictureChosen()
{
    QListWidgetItem *item = messagepicture->currentItem();
    if (!m_drill || !item)
        return;
    const QString folder = messagepicture->property("folder").toString();
    const QString path = QDir(folder).filePath(item->text());
    // Choosing an HTML page changes the drill's page and redraws the page, since the page folder
    // and list may change.
    if (m_drill->EventType == u"HTMLMESSAGE") {
        const DrillEditContext ctx = Context();
        if (!Edit([&path, &ctx](TEventLoader &d) { return SetHtmlPage(d, path, ctx); }))
            return;
        Written();
        show(m_drill);
        return;
    }
    QString error;
    if (Edit([&path, &error](TEventLoader &d) { return SetMessagePicture(d, path, &error); }))
        Written();
    else if (!error.isEmpty())
        Dialogs().Message(tr("Drill"), error, DlgIcon::Error);
}

void DrillPage::IntroClicked()
{
    // Ignored while show() sets the buttons, and for drills that are no longer key introductions.
    if (!m_drill || m_filling || m_drill->EventType != u"KEYINTRO")
        return;
    KeyIntroOptions o;
    // The first checked key button decides; when none of the first three is checked the choice is
    // Other.
    o.keys = IntroEnter->isChecked()    ? IntroKeys::Enter
             : IntroSpace->isChecked()  ? IntroKeys::Space
             : IntroNewKeys->isChecked() ? IntroKeys::NewKeys
                                           : IntroKeys::Other;
    o.otherKeys = IntroCustomkeys->text();
    o.press = IntroPress->isChecked();
    if (Edit([&o](TEventLoader &d) { return SetKeyIntro(d, o); }, m_introTyping ? 100 : -1))
        Written();
}

void DrillPage::GoalEdited(int field, const QString &text)
{
    if (Edit([field, &text](TEventLoader &d) { return SetDrillGoal(d, field, text); }, field))
        Written();
}

void DrillPage::RepeatEdited(int field, const QString &text)
{
    // Only a new-keys drill takes repeat counts; the field number is also the merge key.
    if (!m_drill || m_drill->EventType != u"NEWKEYS")
        return;
    // A letter counts as 0, as the drill reads it.
    if (Edit([field, &text](TEventLoader &d) { return SetNewKeysRepeat(d, field, text); }, field))
        Written();
}

} // namespace kv::app
