/*
 * Drives the drill part of the editor form. Show fills the widgets for one drill, and the handlers
 * that Connect wires turn each widget edit into a change applied through the drill's course
 * document, then refresh the written-line label. m_filling silences the handlers while Show writes
 * into widgets, and m_mirroring guards the copy from the type-specific boxes into the editing
 * area. The editing area holds the text that TextEdited passes to the document for the drill's
 * text file. An event filter stops wheel and arrow stepping of the type and layout lists and
 * replaces typed keys outside the drill's keys with underscores.
 */
#include "DrillPage.h"

#include "Chapter.h"
#include "Contents.h"
#include "Dialogs.h"
#include "DrillTables.h"
#include "DrillTextFile.h"
#include "EventLdr.h"
#include "Exercise.h"
#include "KeyDataExt.h"
#include "PathResolver.h"
#include "PrgSetup.h"
#include "Sdimain.h"
#include "Services.h"
#include "StartUp.h"
#include "TreeBuilder.h"
#include "User.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QTimer>
#include <QComboBox>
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
#include <QStatusBar>

#include <array>

namespace kv::app {

namespace {

// Editing-area font size (0: unchanged), wrapping and width per type list index.
struct AreaLook {
    int size;
    bool wrap;
    int width;
};
// Indexed by the type list index that Show reads from EventTypeIndex. This happens only for known
// types that load text, so every such index must stay below the 26 entries.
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
    // For example, "a\nb" counts 3 characters plus 1 for its break, which gives 4.
    return text.size() + text.count(u'\n');
}

} // namespace

// The page is a child of the form, so it lives as long as the form, and its connections are made
// once here.
DrillEditPage::DrillEditPage(TAppForm *form) : QObject(form), m_form(form)
{
    Connect();
}

// Gathers what the drill-change helpers need. Without settings, key data or an editor, those parts
// keep their defaults. nameTaken treats a text file name as taken when any drill of any open
// course, other than the drill shown when Context ran, uses it.
DrillEditContext DrillEditPage::Context() const
{
    DrillEditContext c;
    const EditorSession &s = *m_form->m_session;
    c.installFolder = s.InstallFolder;
    c.courseFolder = s.Settings ? s.Settings->CrsPath : QString();
    if (m_form->CurrentContents)
        c.courseId = m_form->CurrentContents->VCourseID;
    if (s.KeyData) {
        c.materialBase = s.KeyData->materialBase;
        c.languageId = s.KeyData->keyboardlanguageid;
    }
    if (s.Editor)
        c.alternativeKeyboard = s.Editor->alternativeKeyboard;
    const TAppForm *form = m_form;
    const TEventLoader *self = m_drill;
    c.nameTaken = [form, self](const QString &name) {
        for (const auto &course : form->ContList())
            if (!DrillsUsingTextFile(*course, name, self).isEmpty())
                return true;
        return false;
    };
    return c;
}

// Only user signals are used: activated, textEdited and clicked do not fire when Show sets values
// from code, so filling the page writes nothing back.
void DrillEditPage::Connect()
{
    TAppForm *f = m_form;
    connect(f->DrillType, &QComboBox::activated, this, &DrillEditPage::TypeActivated);
    connect(f->DrillLayout, &QComboBox::activated, this, &DrillEditPage::LayoutActivated);
    connect(f->DrillDuration, &QLineEdit::textEdited, this, &DrillEditPage::DurationEdited);
    connect(f->MessageTitle, &QLineEdit::textEdited, this, &DrillEditPage::TitleEdited);
    connect(f->messagepicture, &QListWidget::itemClicked, this, &DrillEditPage::PictureChosen);
    connect(f->messagepicture, &QListWidget::itemActivated, this, &DrillEditPage::PictureChosen);
    for (QRadioButton *r : {f->IntroEnter, f->IntroSpace, f->IntroNewKeys, f->IntroCustomKeys, f->IntroPress, f->IntroShow})
        connect(r, &QRadioButton::clicked, this, &DrillEditPage::IntroClicked);
    // Typing custom keys selects the custom choice, and m_introTyping makes IntroClicked pass
    // merge key 100 for these keystrokes.
    connect(f->IntroCustomkeys, &QLineEdit::textEdited, this, [this] {
        m_form->IntroCustomKeys->setChecked(true);
        m_introTyping = true;
        IntroClicked();
        m_introTyping = false;
    });
    // Each goal box's field number is used both as the field to write and as the merge key given
    // to the document.
    const std::pair<QLineEdit *, int> goals[] = {
        {f->GoalAccu, 11}, {f->GoalSpmi, 12}, {f->GoalSpme, 13}, {f->goalkey, 15}, {f->goalspmax, 14}};
    for (const auto &[box, field] : goals)
        connect(box, &QLineEdit::textEdited, this, [this, field = field](const QString &t) { GoalEdited(field, t); });
    connect(f->objectCombo, &QComboBox::activated, this, [this](int index) {
        if (Edit([index](TEventLoader &d) { return SetDrillObjective(d, index); }))
            Written();
    });
    connect(f->newkeysRep1, &QLineEdit::textEdited, this, [this](const QString &t) { RepeatEdited(6, t); });
    connect(f->NewKeysRep2, &QLineEdit::textEdited, this, [this](const QString &t) { RepeatEdited(7, t); });

    // The editing area holds the text that is saved; the other boxes copy into it.
    connect(f->EditArea, &QPlainTextEdit::textChanged, this, [this] {
        if (m_filling)
            return;
        TextEdited();
        UpdateGauge();
    });
    for (QPlainTextEdit *box : {f->MessageEventMemo, f->NewKeysMemo1, f->IntroKeymemo})
        connect(box, &QPlainTextEdit::textChanged, this, [this, box] { MirrorIntoEditArea(box); });
    // With Tab moving focus, a Tab key never reaches the text. The filter judges the printable
    // keys typed into these boxes.
    for (QPlainTextEdit *box : {f->EditArea, f->MessageEventMemo, f->NewKeysMemo1, f->IntroKeymemo}) {
        box->setTabChangesFocus(true);
        box->installEventFilter(this);
    }
    // The wheel would step through the types, each step rewriting fields.
    for (QComboBox *list : {f->DrillType, f->DrillLayout}) {
        list->installEventFilter(this);
        list->setFocusPolicy(Qt::StrongFocus);
    }
}

// This is false when no drill is shown, so callers skip Written and the rest.
bool DrillEditPage::Edit(const std::function<bool(TEventLoader &)> &change, int mergeKey)
{
    return m_drill && EditDrill(*m_drill, change, mergeKey);
}

bool DrillEditPage::EditDrill(TEventLoader &drill, const std::function<bool(TEventLoader &)> &change, int mergeKey)
{
    // Every drill belongs to a course with its document; one that does not is not edited.
    kv::CourseDocument *doc = DocumentOfDrill(drill);
    // The path is empty when the drill has no document or the document cannot place it, and then
    // nothing is changed.
    const kv::CoursePath path = doc ? doc->PathOf(&drill) : kv::CoursePath();
    return !path.empty() && doc->EditDrill(path, QStringLiteral("Edit Drill"), change, mergeKey);
}

// Dereferences m_drill, so it is called only after an edit of a shown drill has succeeded.
void DrillEditPage::Written(bool)
{
    // The document's signals show the nodes again.
    m_form->GoalLineLabel->setText(m_drill->WrittenLine());
}

void DrillEditPage::UpdateGauge()
{
    // With no drill, the gauge is computed for 0 seconds.
    const qint64 seconds = m_drill ? m_drill->VDuration : 0;
    // Clamped here too: the bar ignores values outside its range and would keep the old one.
    m_form->SufficiencyGauge->setValue(
        std::clamp(TextSufficiencyPercent(FileLength(m_form->EditArea->toPlainText()), seconds), 0, 100));
}

// showButtons sets whether MakeFile and UpdateReviewData are visible, and the advanced page is
// shown.
void DrillEditPage::ShowInfo(const QString &text, bool showButtons)
{
    m_form->AdvancedInfo->setPlainText(text);
    m_form->MakeFile->setVisible(showButtons);
    m_form->UpdateReviewData->setVisible(showButtons);
    m_form->NotebookDrills->setCurrentIndex(DrillAdvanced);
}

void DrillEditPage::Show(TEventLoader *drill)
{
    TAppForm *f = m_form;
    m_drill = drill;
    // m_filling is set before any widget changes. The file name and text document are cleared so
    // TextEdited writes nothing until ShowText loads a text file for this drill.
    m_filling = true;
    f->g_EditorFileName.clear();
    f->m_textDoc = nullptr;
    f->NotebookDrills->setCurrentIndex(DrillTextEditor);
    f->MakeFile->setVisible(true);
    f->UpdateReviewData->setVisible(true);

    // Selected with nothing matching: an unknown selector shows none.
    f->DrillLayout->setCurrentIndex(DrillLayoutIndex(drill->eventKeyboard));
    const int type = EventTypeIndex(drill->EventType);
    f->DrillType->setCurrentIndex(type);
    f->G_eventType = drill->EventType;

    // The area is reset to its base look on every show: 510 wide, serif at 14 points, no wrap. The
    // type's look may change it below.
    QPlainTextEdit *area = f->EditArea;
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
    for (QPlainTextEdit *box : {f->MessageEventMemo, f->NewKeysMemo1, f->IntroKeymemo}) {
        box->clear();
        box->setEnabled(true);
        box->setReadOnly(false);
    }

    // An unknown type: nothing on the page can be edited.
    const bool known = type >= 0;
    // The area enabled above is disabled again here for an unknown type.
    for (QWidget *w : std::initializer_list<QWidget *>{f->DrillType, f->DrillLayout, f->DrillDuration, f->GoalAccu,
                                                       f->GoalSpmi, f->GoalSpme, f->goalkey, f->goalspmax,
                                                       f->objectCombo, area})
        w->setEnabled(known);
    // This early return must clear m_filling itself, or every later edit would be ignored.
    if (!known) {
        ShowInfo(QStringLiteral("This drill type cannot be edited by this KVEditor version!"), false);
        f->GoalLineLabel->setText(drill->WrittenLine());
        m_filling = false;
        return;
    }

    const QString &t = drill->EventType;
    if (t == u"KEYINTRO") {
        f->NotebookDrills->setCurrentIndex(DrillIntro);
        const KeyIntroOptions o = ReadKeyIntro(*drill);
        f->IntroCustomkeys->clear();
        // The array follows the order of IntroKeys, so o.keys picks its radio button.
        QRadioButton *keys[] = {f->IntroEnter, f->IntroSpace, f->IntroNewKeys, f->IntroCustomKeys};
        keys[int(o.keys)]->setChecked(true);
        if (o.keys == IntroKeys::Other)
            f->IntroCustomkeys->setText(o.otherKeys);
        (o.press ? f->IntroPress : f->IntroShow)->setChecked(true);
    } else if (t == u"BUILDER") {
        area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        ShowInfo(QStringLiteral("Review Wizard allows students to revise their difficult keys.\n"
                                "Generated drills are based on text material of this course.\n"
                                "Please click Update Review Data to scan for new material!"),
                 true);
        area->setEnabled(false);
        f->MakeFile->setVisible(false);
        // Once the page shows: the build runs in its own window.
        QTimer::singleShot(0, f, [f, drill] {
            if (f->CurrentEvent == drill)
                f->OfferReviewUpdate(f->CurrentContents, QStringLiteral("Do you want to update Review Database now?"));
        });
    } else if (t == u"BUBBLES" || t == u"ABC") {
        ShowInfo(QStringLiteral("This game drill will use the following studied keys:\n") + f->G_thekeys, false);
    } else if (t == u"TEST") {
        area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        ShowInfo(QStringLiteral("This drill will allow student to take a free typing test"), false);
        area->setEnabled(false);
    } else if (t == u"NEWKEYS") {
        QFont sans(kSans);
        sans.setPointSize(20);
        f->NewKeysMemo1->setFont(sans);
        f->newkeysRep1->setText(QString::number(drill->FieldCount() > 5 ? drill->Field(6).toInt() : 0));
        f->NewKeysRep2->setText(QString::number(drill->FieldCount() > 6 ? drill->Field(7).toInt() : 0));
        f->NotebookDrills->setCurrentIndex(DrillNewKeys);
    } else if (t == u"MESSAGE" || t == u"HTMLMESSAGE") {
        ShowMessagePage(*drill);
    }

    // Game, builder and test drills keep their info page and load no text, and they skip the look
    // table.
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

    // The type's own box gets the loaded text while m_filling is still set, so MirrorIntoEditArea
    // does not copy it back.
    const QString text = area->toPlainText();
    if (t == u"NEWKEYS") {
        f->NewKeysMemo1->setPlainText(text);
        f->NewKeysMemo1->setEnabled(area->isEnabled());
    } else if (t == u"MESSAGE" || t == u"HTMLMESSAGE") {
        f->MessageEventMemo->setPlainText(text);
    } else if (t == u"KEYINTRO") {
        f->IntroKeymemo->setPlainText(text);
        // NIL is no text: nothing to show, nothing the learner would see if typed here.
        f->IntroKeymemo->setEnabled(!KeyIntroHasNoText(*drill));
    }
    // Clearing the undo stacks keeps undo from restoring the previous drill's text.
    for (QPlainTextEdit *box : {area, f->MessageEventMemo, f->NewKeysMemo1, f->IntroKeymemo})
        box->document()->clearUndoRedoStacks();
    UpdateGauge();
    f->GoalLineLabel->setText(drill->WrittenLine());
    m_filling = false;
    f->UpdateSaveActions();
}

// Text goes to the document only when ShowText has loaded a text file (name and document set) and
// the area is writable. The KEY2 flag and the wrap mode travel with the text.
void DrillEditPage::TextEdited()
{
    TAppForm *f = m_form;
    if (!f->m_textDoc || f->g_EditorFileName.isEmpty() || f->EditArea->isReadOnly())
        return;
    kv::DocText text;
    text.text = f->EditArea->toPlainText();
    text.key2 = f->G_eventType.compare(QStringLiteral("KEY2"), Qt::CaseInsensitive) == 0;
    text.wraps = f->EditArea->lineWrapMode() != QPlainTextEdit::NoWrap;
    f->m_textDoc->SetDrillText(f->g_EditorFileName, ShowDrillLines(f->DrillTextRead.lines).join(u'\n'), text);
    f->UpdateSaveActions();
}

kv::CourseDocument *DrillEditPage::DocumentOfDrill(TEventLoader &drill) const
{
    // The chain runs drill, exercise, lesson, course; any missing link gives no document.
    TChapter *lesson = drill.Parent ? drill.Parent->Parent : nullptr;
    return lesson && lesson->Parent ? m_form->DocumentOf(lesson->Parent) : nullptr;
}

void DrillEditPage::ShowMessagePage(TEventLoader &drill)
{
    TAppForm *f = m_form;
    const bool html = drill.EventType == u"HTMLMESSAGE";
    QFont sans(kSans);
    sans.setPointSize(10);
    f->MessageEventMemo->setFont(sans);
    f->MessageEventMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The title is field 5 and can be edited only when the drill has more than 4 fields.
    f->MessageTitle->setText(drill.FieldCount() > 4 ? drill.Field(5) : QString());
    f->MessageTitle->setEnabled(drill.FieldCount() > 4);

    const DrillEditContext ctx = Context();
    QString folder;
    QStringList patterns;
    QString current;
    // HTML pages are listed from the folder of the resolved current page, or from the course
    // folder when that is not a directory.
    if (html) {
        // The folder of the current page, so a page in a subfolder is found among its peers.
        const QString page = drill.Field(4);
        folder = QFileInfo(PathResolver::Resolve(ctx.courseFolder, page)).absolutePath();
        if (!QFileInfo(folder).isDir())
            folder = ctx.courseFolder;
        patterns = {QStringLiteral("*.htm"), QStringLiteral("*.html")};
        current = QFileInfo(page).fileName();
    } else {
        // Pictures are listed from the install folder. When the current picture is not found there
        // but is found in ../images, that folder is listed instead.
        folder = ctx.installFolder;
        patterns = {QStringLiteral("*.pic"), QStringLiteral("*.gif"), QStringLiteral("*.bmp"), QStringLiteral("*.png"),
                    QStringLiteral("*.jpg")};
        current = drill.Field(6);
        if (!current.isEmpty() && !PathResolver::Find(folder, current)) {
            const QString images = QDir(folder).filePath(QStringLiteral("../images"));
            if (PathResolver::Find(images, current))
                folder = QDir::cleanPath(images);
        }
    }
    // The names from all patterns are merged, sorted case-insensitively and freed of repeats.
    QStringList names;
    for (const QString &p : patterns)
        names << PathResolver::ListSorted(folder, p);
    names.sort(Qt::CaseInsensitive);
    names.removeDuplicates();
    f->messagepicture->clear();
    // The listed folder is kept on the list so PictureChosen can build the full path of the chosen
    // name.
    f->messagepicture->setProperty("folder", folder);
    f->messagepicture->addItems(names);
    // The current name is selected ignoring case. With no match, nothing is selected.
    for (int i = 0; i < f->messagepicture->count(); ++i)
        if (f->messagepicture->item(i)->text().compare(current, Qt::CaseInsensitive) == 0)
            f->messagepicture->setCurrentRow(i);
    f->NotebookDrills->setCurrentIndex(DrillMessage);
}

void DrillEditPage::ShowText(TEventLoader &drill)
{
    TAppForm *f = m_form;
    const QString f4 = drill.FieldCount() > 3 ? drill.Field(4) : QString();
    const QString &t = drill.EventType;
    // Generated sources have no text file, so part of field 4 is shown as info and nothing is
    // loaded.
    switch (ClassifyTextSource(f4)) {
    case TextSourceKind::KeyBuilder:
        ShowInfo(QStringLiteral("The key material is created dynamically for keys: \n") + f4.mid(11, 30), true);
        return;
    case TextSourceKind::WordBuilder:
        ShowInfo(QStringLiteral("Words for this drill are taken from Review Data for keys: \n") + f4.mid(12, 30), true);
        return;
    case TextSourceKind::Touching:
        ShowInfo(QStringLiteral("The simple key material is created for keys\n") + f4.mid(9, 20), true);
        return;
    default:
        break;
    }
    if (t == u"KEYINTRO" && KeyIntroHasNoText(drill))
        return;
    const DrillEditContext ctx = Context();
    const DrillTextPlan plan = PlanDrillText(drill, ctx);
    switch (plan.state) {
    case DrillTextState::NoFile:
        if (t == u"KEYINTRO" || t == u"MESSAGE")
            return;  // the inline text stays in its field
        ShowInfo(QStringLiteral("This drill does not have an editable text currently, please click Make Editable button."),
                 true);
        return;
    case DrillTextState::Exists: {
        f->g_EditorFileName = plan.textFileName;
        f->m_textDoc = DocumentOfDrill(drill);
        f->EditArea->setVisible(false);
        f->LoadDrillText();
        f->EditArea->setVisible(true);
        // Other drills in every open course that share this text file are named in the status bar,
        // since editing the text changes them too.
        QStringList others;
        for (const auto &course : f->ContList())
            others << DrillsUsingTextFile(*course, plan.textFileName, &drill);
        if (!others.isEmpty())
            f->statusBar()->showMessage(QStringLiteral("Also used by drills ") + others.join(QStringLiteral(", ")));
        return;
    }
    case DrillTextState::Outside:
        // Neither read nor written: the name leads outside the installation.
        f->EditArea->setReadOnly(true);
        ShowInfo(QStringLiteral("Text file ") + plan.textFileName + QStringLiteral(" is not used.\n") + plan.note, false);
        f->statusBar()->showMessage(plan.note);
        return;
    case DrillTextState::Missing:
        break;
    }
    // Only the Missing state reaches here: the plan names a file that does not exist yet.
    const int answer = Dialogs().Question(
        QStringLiteral("New Drill Text"),
        QStringLiteral("Text file ") + plan.textFileName +
            QStringLiteral(" does not exist yet.\nDo you want to create a file for this drill now?"),
        DlgButtons::YesNo, DlgIcon::Information);
    if (answer != DlgYes) {
        // Field 4 stays; typing is for a file it names.
        f->EditArea->setEnabled(false);
        return;
    }
    QString error;
    const DrillTextFile fresh;
    // Creation never replaces a file: the plan found none, and the name is checked once more.
    if (plan.path.isEmpty() || QFileInfo::exists(plan.path) ||
        !WriteDrillText(plan.path, {QStringLiteral("Type here")}, fresh, &error)) {
        ReportError(-501, QStringLiteral("File ") + plan.textFileName + QStringLiteral(" write error: ") + error);
        f->EditArea->setEnabled(false);
        return;
    }
    // Field 4 is pointed at the new file through the document, and the new file is then loaded for
    // editing.
    EditDrill(drill, [&plan](TEventLoader &d) {
        SetDrillField(d, 4, plan.field4);
        return true;
    });
    Written();
    f->g_EditorFileName = plan.textFileName;
    f->m_textDoc = DocumentOfDrill(drill);
    f->LoadDrillText();
}

void DrillEditPage::MirrorIntoEditArea(QPlainTextEdit *box)
{
    // Skipped while Show fills the page. m_mirroring stops a copy from starting another one.
    if (m_filling || m_mirroring)
        return;
    // setPlainText reports a change even for the same text.
    const QString text = box->toPlainText();
    if (m_form->EditArea->toPlainText() == text)
        return;
    m_mirroring = true;
    // The area's textChanged then runs TextEdited and UpdateGauge, because m_filling is not set.
    m_form->EditArea->setPlainText(text);
    m_mirroring = false;
}

// Message and intro drills take any text. An empty key set means no filtering.
bool DrillEditPage::FiltersKeys() const
{
    const QString &t = m_form->G_eventType;
    return !(t == u"MESSAGE" || t == u"HTMLMESSAGE" || t == u"KEYINTRO") && !m_form->G_thekeys.isEmpty();
}

// Returns true when it has consumed the key. For example, with allowed keys "asdf", typing "ax"
// inserts "a_" and plays a sound. Breaks, spaces and backspace always pass, and \r becomes \n.
// When nothing is refused, the status is cleared and the key goes on unchanged.
bool DrillEditPage::FilterTyped(QPlainTextEdit *box, const QString &typed)
{
    if (!FiltersKeys() || typed.isEmpty())
        return false;
    const QString &allowed = m_form->G_thekeys;
    QString out;
    bool refused = false;
    for (QChar c : typed) {
        if (c == u'\r' || c == u'\n' || c == u' ' || c == u'\b' || allowed.contains(c)) {
            out.append(c == u'\r' ? u'\n' : c);
        } else {
            out.append(u'_');
            refused = true;
        }
    }
    if (!refused) {
        m_form->statusBar()->clearMessage();
        return false;
    }
    box->textCursor().insertText(out);
    Dialogs().PlaySound(QStringLiteral("ding.wav"));
    m_form->statusBar()->showMessage(QStringLiteral(
        "Note: The pressed key cannot be entered into this drill because it does not belong to new/studied keys!"));
    return true;
}

bool DrillEditPage::eventFilter(QObject *watched, QEvent *event)
{
    // Wheel events on the type and layout lists are swallowed.
    if (event->type() == QEvent::Wheel && (watched == m_form->DrillType || watched == m_form->DrillLayout))
        return true;
    if (event->type() == QEvent::KeyPress && (watched == m_form->DrillType || watched == m_form->DrillLayout)) {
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
    // Read-only boxes receive no filtering.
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
        if (!im->commitString().isEmpty() && FiltersKeys() && FilterTyped(box, im->commitString()))
            return true;
    }
    return false;
}

void DrillEditPage::TypeActivated(int index)
{
    if (!m_drill)
        return;
    const DrillEditContext ctx = Context();
    // Changing the type may rewrite the drill's fields. The page is shown again so its widgets
    // match the new type.
    if (!Edit([index, &ctx](TEventLoader &d) { return ChangeDrillType(d, index, ctx).changed; }))
        return;
    Written();
    Show(m_drill);
}

void DrillEditPage::LayoutActivated(int index)
{
    const DrillEditContext ctx = Context();
    // Edit does nothing without a drill, so no separate check is needed.
    if (Edit([index, &ctx](TEventLoader &d) { return SetDrillCondition(d, index, ctx); }))
        Written(true);
}

void DrillEditPage::DurationEdited(const QString &text)
{
    if (!m_drill)
        return;
    QString error;
    // Merge key 3 is the duration's field. A rejected value shows its reason in the status bar,
    // and an accepted one updates the gauge, which depends on the duration.
    if (!Edit([&text, &error](TEventLoader &d) { return SetDrillDuration(d, text, &error); }, 3)) {
        if (!error.isEmpty())
            m_form->statusBar()->showMessage(error);
        return;
    }
    UpdateGauge();
    Written(true);
}

void DrillEditPage::TitleEdited(const QString &text)
{
    if (!m_drill)
        return;
    QString error;
    // Merge key 5 is the title's field, the one ShowMessagePage reads.
    if (Edit([&text, &error](TEventLoader &d) { return SetMessageTitle(d, text, &error); }, 5))
        Written();
    else if (!error.isEmpty())
        Dialogs().Message(QStringLiteral("Drill"), error, DlgIcon::Error);
}

void DrillEditPage::PictureChosen()
{
    QListWidgetItem *item = m_form->messagepicture->currentItem();
    if (!m_drill || !item)
        return;
    const QString folder = m_form->messagepicture->property("folder").toString();
    const QString path = QDir(folder).filePath(item->text());
    // A new HTML page can change the listed folder, so the page is shown again. A picture only
    // rewrites its field.
    if (m_drill->EventType == u"HTMLMESSAGE") {
        const DrillEditContext ctx = Context();
        if (!Edit([&path, &ctx](TEventLoader &d) { return SetHtmlPage(d, path, ctx); }))
            return;
        Written();
        Show(m_drill);
        return;
    }
    QString error;
    if (Edit([&path, &error](TEventLoader &d) { return SetMessagePicture(d, path, &error); }))
        Written();
    else if (!error.isEmpty())
        Dialogs().Message(QStringLiteral("Drill"), error, DlgIcon::Error);
}

void DrillEditPage::IntroClicked()
{
    // Ignored while Show fills the page and for drills that are not KEYINTRO.
    if (!m_drill || m_filling || m_drill->EventType != u"KEYINTRO")
        return;
    TAppForm *f = m_form;
    KeyIntroOptions o;
    // The first checked choice wins, in the order Enter, Space, new keys, and otherwise custom.
    o.keys = f->IntroEnter->isChecked()    ? IntroKeys::Enter
             : f->IntroSpace->isChecked()  ? IntroKeys::Space
             : f->IntroNewKeys->isChecked() ? IntroKeys::NewKeys
                                           : IntroKeys::Other;
    o.otherKeys = f->IntroCustomkeys->text();
    o.press = f->IntroPress->isChecked();
    // While custom keys are typed, merge key 100 is used; a click passes -1.
    if (Edit([&o](TEventLoader &d) { return SetKeyIntro(d, o); }, m_introTyping ? 100 : -1))
        Written();
}

void DrillEditPage::GoalEdited(int field, const QString &text)
{
    if (Edit([field, &text](TEventLoader &d) { return SetDrillGoal(d, field, text); }, field))
        Written();
}

void DrillEditPage::RepeatEdited(int field, const QString &text)
{
    // The repeat counts apply only to NEWKEYS drills, which read them from fields 6 and 7.
    if (!m_drill || m_drill->EventType != u"NEWKEYS")
        return;
    // A letter counts as 0, as the drill reads it.
    if (Edit([field, &text](TEventLoader &d) { return SetNewKeysRepeat(d, field, text); }, field))
        Written();
}

} // namespace kv::app
