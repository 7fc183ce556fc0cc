#include "NewKeysForm.h"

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
constexpr LayoutEntry kLayouts[] = {
    {"All Keyboards (recommended)", "new keys"}, {"QWERTY Keyboard", "new keys_qwerty"},
    {"QWERTZ Keyboard", "new keys_qwertz"},     {"AZERTY Keyboard", "new keys_azerty"},
    {"DVORAK Keyboard", "new keys_dvorak"},
};
} // namespace

TNewKeysForm1::TNewKeysForm1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NewKeysForm1"));
    setWindowTitle(QStringLiteral("Introduced Keys"));
    auto *v = new QVBoxLayout(this);
    auto *explain = new QLabel(QStringLiteral(
        "Please enter the keys to be taught in this exercise. There can be one or more keys (or Capital keys), "
        "however usually the key pairs are used. You can also choose whether keys are studied with all keyboards. "));
    explain->setWordWrap(true);
    v->addWidget(explain);
    auto *form = new QFormLayout;
    Edit1 = new QLineEdit;
    Edit1->setObjectName(QStringLiteral("Edit1"));
    LayoutCombo = new QComboBox;
    LayoutCombo->setObjectName(QStringLiteral("LayoutCombo"));
    for (const LayoutEntry &e : kLayouts)
        LayoutCombo->addItem(QString::fromLatin1(e.caption));
    form->addRow(QStringLiteral("New Keys:"), Edit1);
    form->addRow(QStringLiteral("Layout:"), LayoutCombo);
    v->addLayout(form);
    v->addWidget(new QLabel(QStringLiteral("Note: Pressing OK causes a whole course to be saved!")));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject); // Escape too
    v->addWidget(buttons);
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
    if (ExecHook)
        return ExecHook(*this);
    if (const QScreen *s = QGuiApplication::primaryScreen()) {
        adjustSize();
        move(s->availableGeometry().center() - rect().center());
    }
    return exec();
}

} // namespace kv::app
