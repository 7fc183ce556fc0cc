/*
 * Builds the program's about dialog together with two helpers: one draws a key-cap icon and one
 * reads the user's display name from the system account database. The constructor lays out an icon
 * label, four text labels and two buttons, and hands a lambda to Retranslated that sets the
 * translatable texts. Fill must follow construction to set the icon, the product, version and
 * notice texts, and the user name obtained from the UserNameSource callback. Run then shows the
 * dialog through RunCentredDialog with ExecHook.
 */
#include "AboutBox.h"

#include "DialogRun.h"
#include "Retranslate.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include <pwd.h>
#include <unistd.h>

namespace kv::app {

QIcon ApplicationIcon()
{
    QIcon icon;
    // Several sizes are drawn so that QIcon can pick the closest one for each use.
    for (int size : {16, 32, 48, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // Scale unit so the design is laid out on a 16-pixel grid: 48 px gives m = 3 and a corner
        // radius of 9 px.
        const qreal m = size / 16.0;
        // A key cap with a "K" on it.
        QPainterPath cap;
        cap.addRoundedRect(QRectF(m, m, size - 2 * m, size - 2 * m), 3 * m, 3 * m);
        p.fillPath(cap, QColor(0x3a, 0x6e, 0xa5));
        p.fillRect(QRectF(3 * m, 2.5 * m, size - 6 * m, size - 7 * m), QColor(0x5b, 0x8f, 0xc9));
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(int(9 * m));
        p.setFont(f);
        p.drawText(QRectF(3 * m, 2.5 * m, size - 6 * m, size - 7 * m), Qt::AlignCenter, QStringLiteral("K"));
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

QString DisplayNameFrom(const QString &gecos, const QString &login)
{
    // The first comma-separated GECOS field holds the full name; a field such as ",,," trims to
    // empty, and the login is used instead.
    const QString full = gecos.section(u',', 0, 0).trimmed();
    return full.isEmpty() ? login : full;
}

QString SystemUserDisplayName()
{
    // With no passwd entry, the USER environment variable is used; a null GECOS or login string is
    // treated as empty.
    if (const passwd *pw = getpwuid(getuid()))
        return DisplayNameFrom(QString::fromLocal8Bit(pw->pw_gecos ? pw->pw_gecos : ""),
                               QString::fromLocal8Bit(pw->pw_name ? pw->pw_name : ""));
    return qEnvironmentVariable("USER");
}

TAboutBox::TAboutBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutBox"));
    auto *grid = new QGridLayout(this);
    ProgramIcon = new QLabel;
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    grid->addWidget(ProgramIcon, 0, 0, 4, 1, Qt::AlignTop);
    int row = 0;
    // Creates the four labels into their members on rows 0..3, beside the icon, which spans those
    // rows in column 0.
    for (auto [label, name] : {std::pair{&ProductName, "ProductName"}, std::pair{&Version, "Version"},
                               std::pair{&Comments, "Comments"}, std::pair{&UserName, "UserName"}}) {
        *label = new QLabel;
        (*label)->setObjectName(QString::fromLatin1(name));
        (*label)->setWordWrap(true);
        (*label)->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(*label, row++, 1);
    }
    // The name and the version line stay on one line each.
    ProductName->setWordWrap(false);
    Version->setWordWrap(false);
    QFont f = ProductName->font();
    f.setBold(true);
    ProductName->setFont(f);
    auto *buttons = new QDialogButtonBox;
    AboutQtButton = buttons->addButton(QString(), QDialogButtonBox::ActionRole);
    AboutQtButton->setObjectName(QStringLiteral("AboutQtButton"));
    OKButton = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // The toolkit's licence goes with the program.
    connect(AboutQtButton, &QPushButton::clicked, this, [this] { QApplication::aboutQt(); });
    // The buttons take row 4 across both columns.
    grid->addWidget(buttons, row, 0, 1, 2);
    Retranslated(this, [this] {
        setWindowTitle(tr("About"));
        AboutQtButton->setText(tr("About Qt"));
        OKButton->setText(tr("OK"));
    });
}

void TAboutBox::Fill(const QString &product, const QString &version, const QString &notice)
{
    // The program's own icon when it has one, else the drawn one.
    const QIcon icon = QApplication::windowIcon().isNull() ? ApplicationIcon() : QApplication::windowIcon();
    setWindowIcon(icon);
    ProgramIcon->setPixmap(icon.pixmap(48, 48));
    ProductName->setText(product);
    Version->setText(version);
    Comments->setText(notice);
    // Without a callback, the user label stays empty.
    UserName->setText(UserNameSource ? UserNameSource() : QString());
}

int TAboutBox::Run()
{
    return RunCentredDialog(*this, ExecHook);
}

} // namespace kv::app
