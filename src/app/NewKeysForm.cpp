/*
 * A dialog asks for the keys an exercise introduces and the layout they hold for, mapping each
 * combo entry to a fixed prefix kept in prefix. Captions are set only inside the Retranslated
 * callback, so the combo is first filled with empty items and named there by position. ShowPrefix
 * selects the entry of a known prefix; only an entry the author picks rewrites prefix, so an
 * unknown prefix survives until then. Run returns an answer from ExecHook when one is set,
 * otherwise it centres the dialog and runs it modally.
 */
#include "NewKeysForm.h"

#include "Retranslate.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kv::app {

namespace {
struct LayoutEntry {
    const char *caption;
    const char *prefix;
};
// The list order is the combo order: PrefixAt and IndexOf convert between position and prefix.
// QT_TRANSLATE_NOOP only marks the captions; tr() translates them later, which works because the
// context string matches this class's name.
constexpr LayoutEntry kLayouts[] = {
    {QT_TRANSLATE_NOOP("kv::app::TNewKeysForm1", "All Keyboards (recommended)"), "new keys"},
    {QT_TRANSLATE_NOOP("kv::app::TNewKeysForm1", "QWERTY Keyboard"), "new keys_qwerty"},
    {QT_TRANSLATE_NOOP("kv::app::TNewKeysForm1", "QWERTZ Keyboard"), "new keys_qwertz"},
    {QT_TRANSLATE_NOOP("kv::app::TNewKeysForm1", "AZERTY Keyboard"), "new keys_azerty"},
    {QT_TRANSLATE_NOOP("kv::app::TNewKeysForm1", "DVORAK Keyboard"), "new keys_dvorak"},
};
} // namespace

TNewKeysForm1::TNewKeysForm1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NewKeysForm1"));
    auto *v = new QVBoxLayout(this);
    auto *explain = new QLabel;
    explain->setWordWrap(true);
    v->addWidget(explain);
    auto *form = new QFormLayout;
    Edit1 = new QLineEdit;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    LayoutCombo = new QComboBox;
    LayoutCombo->setObjectName(QStringLiteral("LayoutCombo"));
    for (int i = 0; i < int(std::size(kLayouts)); ++i)
        LayoutCombo->addItem(QString());
    auto *keysLabel = new QLabel, *layoutLabel = new QLabel;
    form->addRow(keysLabel, Edit1);
    form->addRow(layoutLabel, LayoutCombo);
    v->addLayout(form);
    auto *note = new QLabel;
    v->addWidget(note);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Every visible text is set here, so one callback holds them all; the combo items get their
    // captions by index, matching kLayouts.
    Retranslated(this, [=, this] {
        setWindowTitle(tr("Introduced Keys"));
        explain->setText(tr("Please enter the keys to be taught in this exercise. There can be one or more keys (or "
                            "Capital keys), however usually the key pairs are used. You can also choose whether keys "
                            "are studied with all keyboards. "));
        for (int i = 0; i < int(std::size(kLayouts)); ++i)
            LayoutCombo->setItemText(i, tr(kLayouts[i].caption));
        keysLabel->setText(tr("New Keys:"));
        layoutLabel->setText(tr("Layout:"));
        note->setText(tr("Note: Pressing OK causes a whole course to be saved!"));
        buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
        buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject); // Escape too
    v->addWidget(buttons);
    // activated fires only on a user pick, so the setCurrentIndex in ShowPrefix never overwrites
    // prefix.
    connect(LayoutCombo, &QComboBox::activated, this, &TNewKeysForm1::LayoutComboChange);
}

QString TNewKeysForm1::PrefixAt(int index)
{
    return index >= 0 && index < int(std::size(kLayouts)) ? QString::fromLatin1(kLayouts[index].prefix) : QString();
}

int TNewKeysForm1::IndexOf(const QString &p)
{
    for (int i = 0; i < int(std::size(kLayouts)); ++i)
        if (p.compare(QLatin1String(kLayouts[i].prefix), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TNewKeysForm1::ShowPrefix(const QString &p)
{
    prefix = p;
    // IndexOf gives -1 for an unknown prefix, which clears the combo's selection while prefix
    // keeps the unknown value.
    LayoutCombo->setCurrentIndex(IndexOf(p));
}

void TNewKeysForm1::LayoutComboChange(int index)
{
    if (index >= 0)
        prefix = PrefixAt(index);
}

int TNewKeysForm1::Run()
{
    Edit1->setFocus();
    // With a hook set the dialog is never shown, and the hook's return value is the result.
    if (ExecHook)
        return ExecHook(*this);
    // adjustSize runs first so rect() has the laid-out size when centring; with no screen the
    // dialog opens where Qt puts it.
    if (const QScreen *s = QGuiApplication::primaryScreen()) {
        adjustSize();
        move(s->availableGeometry().center() - rect().center());
    }
    return exec();
}

} // namespace kv::app
