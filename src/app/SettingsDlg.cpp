/*
 * Builds the two-column modal dialog and records only what the author changes in it. Fill empties
 * the collected edits and loads every control from a SettingsDialogInput, disabling controls that
 * a lock flag fixes. The slots are tied to activated and clicked, which fire on the author's
 * actions and not on Fill's setCurrentIndex or setChecked, so m_edits holds just the author's
 * changes. Keyboard choices also emit LayoutPreview. The caller runs Fill, then Run, and reads
 * Edits only when Run answers Accepted.
 */
#include "SettingsDlg.h"

#include "DialogRun.h"
#include "Retranslate.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kv::app {
namespace {

// Returns the same pointer with its own type, so a control can be created, named and stored in a
// typed member in one expression.
template <class W> W *Named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The labels are made empty; their texts are set in the Retranslated callback with the other
// captions.
QLabel *Wrapped(const QString &text)
{
    auto *l = new QLabel(text);
    l->setWordWrap(true);
    return l;
}

} // namespace

TTheSettingsDlg::TTheSettingsDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TheSettingsDlg"));
    auto *v = new QVBoxLayout(this);
    // Wrapped texts get the height they need at the width the dialog ends up with.
    v->setSizeConstraint(QLayout::SetMinimumSize);
    // Two columns, so the dialog stays low enough for a small screen at a large scale.
    auto *columns = new QHBoxLayout;
    v->addLayout(columns);

    auto *left = new QVBoxLayout;
    auto *intro = Wrapped(QString());
    left->addWidget(intro);
    auto *layoutBox = Named(new QGroupBox, "KeyboardLayoutGroup");
    auto *lv = new QVBoxLayout(layoutBox);
    AutoDetect = Named(new QRadioButton, "AutoDetect");
    Manual = Named(new QRadioButton, "Manual");
    Keyboardbase = Named(new QComboBox, "Keyboardbase");
    LockNote = Named(Wrapped(QString()), "LockNote");
    LockNote->hide();
    lv->addWidget(AutoDetect);
    lv->addWidget(Manual);
    lv->addWidget(Keyboardbase);
    left->addWidget(layoutBox);
    left->addWidget(LockNote);
    left->addStretch();
    columns->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    auto *langBox = Named(new QGroupBox, "ActiveLanguageGroup");
    auto *gv = new QVBoxLayout(langBox);
    LangFilter = Named(new QComboBox, "LangFilter");
    alllangs = Named(new QRadioButton, "alllangs");
    onelang = Named(new QRadioButton, "onelang");
    alllangs->setChecked(true);
    gv->addWidget(alllangs);
    gv->addWidget(onelang);
    gv->addWidget(LangFilter);
    right->addWidget(langBox);
    auto *defaultNote = Wrapped(QString());
    right->addWidget(defaultNote);
    auto *uiBox = Named(new QGroupBox, "UILanguageGroup");
    auto *uv = new QVBoxLayout(uiBox);
    UILanguage = Named(new QComboBox, "UILanguage");
    uv->addWidget(UILanguage);
    right->addWidget(uiBox);
    right->addStretch();
    columns->addLayout(right, 1);

    auto *buttons = new QDialogButtonBox;
    // The buttons get empty captions here; the Retranslated callback gives them their texts.
    OKBtn = Named(buttons->addButton(QString(), QDialogButtonBox::AcceptRole), "OKBtn");
    CancelBtn = Named(buttons->addButton(QString(), QDialogButtonBox::RejectRole), "CancelBtn");
    OKBtn->setDefault(true);
    // Escape and the close box reject as Cancel does.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);
    // The callback captures the local group boxes and labels by value; they become children of the
    // dialog through its layouts, so the pointers stay valid as long as the dialog.
    Retranslated(this, [=, this] {
        setWindowTitle(tr("Keyboard Layout Settings"));
        intro->setText(tr("Please choose the keyboard for which you are adjusting or creating the study material. "
                          "Please note, that this selection affects how the certain courses will appear. For easy "
                          "editing, it is recommended that your desktop's keyboard layout matches the selection."));
        layoutBox->setTitle(tr("Keyboard Layout"));
        AutoDetect->setText(tr("Detect Keyboard automatically (recommended)"));
        Manual->setText(tr("Choose Keyboard Manually"));
        LockNote->setText(tr("Locked settings are set by the installation's policy."));
        langBox->setTitle(tr("Active Language"));
        alllangs->setText(tr("Display all courses in Editor"));
        onelang->setText(tr("Display only courses in"));
        defaultNote->setText(tr("This language is also used as a default for new courses."));
        uiBox->setTitle(tr("User interface language"));
        OKBtn->setText(tr("OK"));
        CancelBtn->setText(tr("Cancel"));
    });

    // Only the author's own actions count as changes; filling the controls is no change.
    connect(Keyboardbase, &QComboBox::activated, this, &TTheSettingsDlg::KeyboardbaseChange);
    connect(AutoDetect, &QRadioButton::clicked, this, &TTheSettingsDlg::AutoDetectClick);
    connect(Manual, &QRadioButton::clicked, this, &TTheSettingsDlg::ManualClick);
    connect(LangFilter, &QComboBox::activated, this, &TTheSettingsDlg::LangFilterChange);
    connect(onelang, &QRadioButton::clicked, this, &TTheSettingsDlg::onelangClick);
    connect(alllangs, &QRadioButton::clicked, this, &TTheSettingsDlg::alllangsClick);
    connect(UILanguage, &QComboBox::activated, this, &TTheSettingsDlg::UILanguageChange);
}

void TTheSettingsDlg::Fill(const SettingsDialogInput &in)
{
    // Clearing the edits first keeps changes from an earlier run, OK or Cancel, out of this one.
    // m_codes and m_uiCodes run parallel to the two combo lists and turn a chosen row into a code.
    m_edits = SettingsEdits();
    m_codes = in.languageCodes;
    m_uiCodes = in.uiCodes;
    Keyboardbase->clear();
    Keyboardbase->addItems(in.layouts);
    // With an empty layout list the combo gets no current entry (-1), so ManualClick stores no
    // name.
    Keyboardbase->setCurrentIndex(in.layouts.isEmpty() ? -1 : LayoutIndex(in.layouts, in.layoutName));
    AutoDetect->setChecked(in.autoDetect);
    Manual->setChecked(!in.autoDetect);
    // A locked choice is made by the policy: what the author picks here would not count.
    AutoDetect->setEnabled(!in.autoDetectLocked && !in.layoutLocked);
    Manual->setEnabled(!in.autoDetectLocked && !in.layoutLocked);
    Keyboardbase->setEnabled(!in.layoutLocked);
    LangFilter->clear();
    LangFilter->addItems(in.languages);
    // The index is clamped into the list: an index of 7 with 3 languages gives 2, and -1 gives 0.
    LangFilter->setCurrentIndex(in.languages.isEmpty() ? -1
                                                       : qBound(0, in.languageIndex, int(in.languages.size()) - 1));
    onelang->setChecked(in.oneLanguage);
    alllangs->setChecked(!in.oneLanguage);
    // The casts give the initializer list one element type; the three pointers have different
    // widget types.
    for (QWidget *w :
         {static_cast<QWidget *>(LangFilter), static_cast<QWidget *>(onelang), static_cast<QWidget *>(alllangs)})
        w->setEnabled(!in.langLocked);
    LockNote->setVisible(in.layoutLocked || in.autoDetectLocked || in.langLocked);
    UILanguage->clear();
    UILanguage->addItems(in.uiLanguages);
    // The same clamp as for the course languages, since uiIndex stays 0 when the active language
    // has no text file.
    UILanguage->setCurrentIndex(in.uiLanguages.isEmpty() ? -1 : qBound(0, in.uiIndex, int(in.uiLanguages.size()) - 1));
}

void TTheSettingsDlg::KeyboardbaseChange(int index)
{
    // activated sends -1 for no entry; nothing is recorded then.
    if (index < 0)
        return;
    // Picking a keyboard means choosing it manually, so the mode is stored as manual together with
    // the name.
    Manual->setChecked(true);
    m_edits.layoutName = Keyboardbase->itemText(index);
    m_edits.autoDetect = false;
    emit LayoutPreview(false);
}

void TTheSettingsDlg::AutoDetectClick()
{
    m_edits.autoDetect = true;
    emit LayoutPreview(true);
}

void TTheSettingsDlg::ManualClick()
{
    // Clicking a mode radio clears the keyboard window's marked keys (true); picking a list entry
    // keeps them (false).
    m_edits.autoDetect = false;
    // The entry shown is the one chosen from now on.
    if (Keyboardbase->currentIndex() >= 0)
        m_edits.layoutName = Keyboardbase->currentText();
    emit LayoutPreview(true);
}

void TTheSettingsDlg::LangFilterChange(int index)
{
    // Choosing a language switches to "Display only courses in", so the radio follows the combo.
    if (index < 0)
        return;
    onelang->setChecked(true);
    // QStringList::value yields an empty code for an index outside m_codes, the same value
    // alllangsClick stores.
    m_edits.editorLang = m_codes.value(index);
}

void TTheSettingsDlg::onelangClick()
{
    // With nothing selected the first language is selected, so a real code is stored rather than
    // an empty one; an empty list still stores an empty code.
    if (LangFilter->currentIndex() < 0 && LangFilter->count() > 0)
        LangFilter->setCurrentIndex(0);
    m_edits.editorLang = m_codes.value(LangFilter->currentIndex());
}

void TTheSettingsDlg::alllangsClick()
{
    // An empty code means no language filter: RunSettings shows an empty active language as
    // "Display all courses".
    m_edits.editorLang = QString();
}

void TTheSettingsDlg::UILanguageChange(int index)
{
    // The bounds check guards m_uiCodes, which holds one code per UILanguage entry.
    if (index >= 0 && index < m_uiCodes.size())
        m_edits.uiLanguage = m_uiCodes[index];
}

int TTheSettingsDlg::Run()
{
    // The result is the dialog's exit code; RunSettings applies Edits only when it equals
    // QDialog::Accepted.
    return RunCentredDialog(*this, ExecHook);
}

} // namespace kv::app
