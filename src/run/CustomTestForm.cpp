/*
 * Builds the custom typing test dialog. UpdateEnabled keeps its fields consistent, Reset fills
 * them from CustomTestInput's defaults, and Input reads them back. Save validates the input,
 * writes it to the folder with the current time and the credit, and remembers the file name. Only
 * a successful Save closes the dialog as accepted. ShowDialog runs it modally, or through ExecHook
 * when that is set, and returns the saved name.
 */
#include "CustomTestForm.h"

#include "Clock.h"
#include "Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace kv {

TCustomizeTestForm::TCustomizeTestForm(const QString &folder, int wordLength, const QString &credit, QWidget *parent)
    : QDialog(parent), m_folder(folder), m_credit(credit), m_wordLength(wordLength > 0 ? wordLength : 5)
{
    setObjectName(QStringLiteral("CustomizeTestForm"));
    setWindowTitle(tr("Create Custom Typing Test"));
    // Each widget gets its member's name as object name, so findChild can look it up by that name.
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };
    NameEdit = new QLineEdit(this);
    AuthorEdit = new QLineEdit(this);
    SpeedSpin = new QSpinBox(this);
    // Speed may be 0 to 200, accuracy 1 to 100 and time 1 to 60 minutes. The spin boxes clamp
    // anything outside these ranges.
    SpeedSpin->setRange(0, 200);
    KpmLbl = new QLabel(this);
    AccuracySpin = new QSpinBox(this);
    AccuracySpin->setRange(1, 100);
    AccuracySpin->setSuffix(QStringLiteral(" %"));
    SpeedTypeCombo = new QComboBox(this);
    // Input treats index 0 as net speed, so the order of these two items matters.
    SpeedTypeCombo->addItems({tr("Net"), tr("Gross")});
    PassLimitsCheck = new QCheckBox(tr("Enable Pass Limits"), this);
    TimeSpin = new QSpinBox(this);
    TimeSpin->setRange(1, 60);
    TimeSpin->setSuffix(tr(" min"));
    NoLimitCheck = new QCheckBox(tr("No time limit"), this);
    LockCheck = new QCheckBox(tr("Lock time (cannot change it)"), this);
    OfficialCheck = new QCheckBox(tr("Official Typing Test"), this);
    BackspaceCheck = new QCheckBox(tr("Prevent backspace"), this);
    TextEdit = new QPlainTextEdit(this);
    ImportBtn = new QPushButton(tr("Import File"), this);
    ResetBtn = new QPushButton(tr("Reset"), this);
    SaveBtn = new QPushButton(tr("Save"), this);
    CancelBtn = new QPushButton(tr("Cancel"), this);
    named(NameEdit, "NameEdit"), named(AuthorEdit, "AuthorEdit"), named(SpeedSpin, "SpeedSpin");
    named(KpmLbl, "KpmLbl"), named(AccuracySpin, "AccuracySpin"), named(SpeedTypeCombo, "SpeedTypeCombo");
    named(PassLimitsCheck, "PassLimitsCheck"), named(TimeSpin, "TimeSpin"), named(NoLimitCheck, "NoLimitCheck");
    named(LockCheck, "LockCheck"), named(OfficialCheck, "OfficialCheck"), named(BackspaceCheck, "BackspaceCheck");
    named(TextEdit, "TextEdit"), named(ImportBtn, "ImportBtn"), named(ResetBtn, "ResetBtn");
    named(SaveBtn, "SaveBtn"), named(CancelBtn, "CancelBtn");

    auto *form = new QFormLayout;
    form->addRow(tr("Test name:"), NameEdit);
    form->addRow(tr("Author:"), AuthorEdit);
    form->addRow(QString(), PassLimitsCheck);
    auto *speed = new QHBoxLayout;
    speed->addWidget(SpeedSpin);
    speed->addWidget(KpmLbl);
    speed->addWidget(SpeedTypeCombo);
    form->addRow(tr("Minimum speed (WPM):"), speed);
    form->addRow(tr("Minimum accuracy:"), AccuracySpin);
    auto *time = new QHBoxLayout;
    time->addWidget(TimeSpin);
    time->addWidget(NoLimitCheck);
    time->addWidget(LockCheck);
    form->addRow(tr("Time limit:"), time);
    form->addRow(QString(), OfficialCheck);
    form->addRow(QString(), BackspaceCheck);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ImportBtn);
    buttons->addWidget(ResetBtn);
    buttons->addStretch();
    buttons->addWidget(SaveBtn);
    buttons->addWidget(CancelBtn);
    auto *all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(new QLabel(tr("Text of the test (type, paste or import it):"), this));
    all->addWidget(TextEdit, 1);
    all->addLayout(buttons);
    resize(620, 560);

    // A speed change refreshes the kpm label, and the two check boxes switch which controls are
    // enabled.
    connect(SpeedSpin, &QSpinBox::valueChanged, this, [this] { UpdateEnabled(); });
    for (QCheckBox *c : {PassLimitsCheck, NoLimitCheck})
        connect(c, &QCheckBox::toggled, this, [this] { UpdateEnabled(); });
    connect(ImportBtn, &QPushButton::clicked, this, [this] { ImportFile(); });
    connect(ResetBtn, &QPushButton::clicked, this, [this] { Reset(); });
    // On a failed Save the dialog stays open, so what was typed remains for correction.
    connect(SaveBtn, &QPushButton::clicked, this, [this] {
        if (Save())
            accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Reset runs after every connection is made, so the first enabled state and kpm text match the
    // defaults.
    Reset();
}

void TCustomizeTestForm::Reset()
{
    // A default-constructed CustomTestInput supplies every starting value. The speed type goes
    // back to Net and the text is emptied.
    const CustomTestInput d;
    NameEdit->setText(d.name);
    AuthorEdit->setText(d.author);
    SpeedSpin->setValue(d.minSpeed);
    AccuracySpin->setValue(d.minAccuracy);
    TimeSpin->setValue(d.minutes);
    NoLimitCheck->setChecked(d.noTimeLimit);
    PassLimitsCheck->setChecked(d.passLimits);
    LockCheck->setChecked(d.lockTime);
    OfficialCheck->setChecked(d.mustTypeAll);
    BackspaceCheck->setChecked(d.preventBackspace);
    SpeedTypeCombo->setCurrentIndex(0);
    TextEdit->clear();
    UpdateEnabled();
}

void TCustomizeTestForm::UpdateEnabled()
{
    const bool limits = PassLimitsCheck->isChecked();
    // Speed, accuracy, speed type and the kpm label are usable only with pass limits on. Time and
    // lock are disabled whenever "No time limit" is checked.
    for (QWidget *w : std::initializer_list<QWidget *>{SpeedSpin, AccuracySpin, SpeedTypeCombo, KpmLbl})
        w->setEnabled(limits);
    TimeSpin->setEnabled(!NoLimitCheck->isChecked());
    LockCheck->setEnabled(!NoLimitCheck->isChecked());
    // Keys a minute at the word length the exam judges by.
    KpmLbl->setText(tr("%1 kpm", "keys a minute").arg(TestKpm(SpeedSpin->value(), m_wordLength)));
}

CustomTestInput TCustomizeTestForm::Input() const
{
    CustomTestInput in;
    in.name = NameEdit->text();
    in.author = AuthorEdit->text();
    in.text = TextEdit->toPlainText();
    in.minSpeed = SpeedSpin->value();
    in.minAccuracy = AccuracySpin->value();
    in.minutes = TimeSpin->value();
    in.noTimeLimit = NoLimitCheck->isChecked();
    in.passLimits = PassLimitsCheck->isChecked();
    in.lockTime = LockCheck->isChecked();
    in.mustTypeAll = OfficialCheck->isChecked();
    // netSpeed is true only when the first combo item, Net, is selected.
    in.netSpeed = SpeedTypeCombo->currentIndex() == 0;
    in.preventBackspace = BackspaceCheck->isChecked();
    return in;
}

void TCustomizeTestForm::ImportFile()
{
    const QString filter = tr("All supported formats (*.txt *.rtf *.doc *.docx *.htm *.html);;Text files (*.txt);;"
                              "Rich text (*.rtf);;Word documents (*.doc *.docx);;Web pages (*.htm *.html);;"
                              "All files (*)");
    // The file dialog opens in the user's documents folder. An empty name means it was cancelled,
    // and the text stays as it was.
    const QString file = Dialogs().OpenFileName(tr("Import File"),
                                                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), filter);
    if (file.isEmpty())
        return;
    const TestImport taken = ImportTestText(file);
    // A failed import shows its error and keeps the current text. A successful one replaces the
    // whole text.
    if (!taken.ok) {
        Dialogs().Message(windowTitle(), taken.error, DlgIcon::Error);
        return;
    }
    TextEdit->setPlainText(taken.text);
}

bool TCustomizeTestForm::Save()
{
    const CustomTestInput in = Input();
    // Validation comes first, and any message it returns stops the save before anything is
    // written.
    if (const QString why = CheckCustomTest(in); !why.isEmpty()) {
        Dialogs().Message(windowTitle(), why, DlgIcon::Error);
        return false;
    }
    // The test is stamped with Clock's current time and the credit given at construction.
    const CustomTestSaved made = SaveCustomTest(m_folder, in, Clock().Now(), m_credit);
    if (!made.ok) {
        Dialogs().Message(windowTitle(), made.error, DlgIcon::Error);
        return false;
    }
    // m_saved is set only after a successful write. ShowDialog uses its emptiness to tell whether
    // a test was made.
    m_saved = made.filename;
    return true;
}

std::optional<QString> TCustomizeTestForm::ShowDialog()
{
    // Clearing first keeps a name saved during an earlier showing from being returned again.
    m_saved.clear();
    // When ExecHook is set it replaces the modal loop, and its return value is judged exactly like
    // exec's.
    const int r = ExecHook ? ExecHook(*this) : exec();
    // Both acceptance and a saved name are required, so an accepted dialog without a save yields
    // nothing.
    if (r != QDialog::Accepted || m_saved.isEmpty())
        return std::nullopt;
    return m_saved;
}

}  // namespace kv
