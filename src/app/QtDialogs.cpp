/*
 * Implements the editor's dialog interface with Qt widgets: message and question boxes, open and
 * save file pickers, opening a file or URL on the desktop, starting a detached program, and a beep
 * in place of sounds. Every box and picker gets its owner from Parent(). That owner is the set
 * window while it is visible, otherwise whichever window is active. Question translates the
 * interface's button sets and answers to and from Qt's standard buttons. The file pickers pass
 * their filter through ConvertFilter first.
 */
#include "QtDialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

namespace kv::app {
namespace {

// None, and any value not listed, fall through to a box without an icon.
QMessageBox::Icon ToQt(DlgIcon icon)
{
    switch (icon) {
    case DlgIcon::Information:
        return QMessageBox::Information;
    case DlgIcon::Warning:
        return QMessageBox::Warning;
    case DlgIcon::Error:
        return QMessageBox::Critical;
    case DlgIcon::Question:
        return QMessageBox::Question;
    case DlgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Any button other than the four the interface knows comes back as Cancel.
int FromQt(int button)
{
    switch (button) {
    case QMessageBox::Ok:
        return DlgOk;
    case QMessageBox::Cancel:
        return DlgCancel;
    case QMessageBox::Yes:
        return DlgYes;
    case QMessageBox::No:
        return DlgNo;
    default:
        return DlgCancel;
    }
}

} // namespace

QWidget *QtDialogs::Parent() const
{
    // A hidden parent would put the box over nothing the user can see, so the active window takes
    // its place. With no window active, the box has no parent.
    if (m_parent && m_parent->isVisible())
        return m_parent;
    return QApplication::activeWindow();
}

void QtDialogs::Message(const QString &caption, const QString &text, DlgIcon icon)
{
    QMessageBox box(ToQt(icon), caption, text, QMessageBox::Ok, Parent());
    box.exec();
}

int QtDialogs::Question(const QString &caption, const QString &text, DlgButtons buttons, DlgIcon icon)
{
    QMessageBox::StandardButtons qb;
    QMessageBox::StandardButton def = QMessageBox::NoButton;
    // Each button set also picks the default button, the one Enter presses. YesNo and YesNoCancel
    // default to Yes, YesNoDefaultNo to No, and the Ok sets to Ok.
    switch (buttons) {
    case DlgButtons::Ok:
        qb = QMessageBox::Ok;
        def = QMessageBox::Ok;
        break;
    case DlgButtons::OkCancel:
        qb = QMessageBox::Ok | QMessageBox::Cancel;
        def = QMessageBox::Ok;
        break;
    case DlgButtons::YesNo:
        qb = QMessageBox::Yes | QMessageBox::No;
        def = QMessageBox::Yes;
        break;
    case DlgButtons::YesNoCancel:
        qb = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        def = QMessageBox::Yes;
        break;
    case DlgButtons::YesNoDefaultNo:
        qb = QMessageBox::Yes | QMessageBox::No;
        def = QMessageBox::No;
        break;
    }
    QMessageBox box(ToQt(icon), caption, text, qb, Parent());
    box.setDefaultButton(def);
    const int r = box.exec();
    // Closing the box with Escape or the title bar counts as its "no" answer.
    if (r == QMessageBox::Escape || r == 0)
        return buttons == DlgButtons::YesNo || buttons == DlgButtons::YesNoDefaultNo ? DlgNo : DlgCancel;
    return FromQt(r);
}

QString QtDialogs::ConvertFilter(const QString &filter)
{
    // The system's filters alternate description|pattern; Qt shows descriptions with their
    // patterns in brackets, separated by ";;".
    const QStringList parts = filter.split(u'|');
    // Without a '|' the string is taken to be in Qt's form already and passes through unchanged.
    if (parts.size() < 2)
        return filter;
    QStringList out;
    // Parts are read two at a time, and an odd last part without a pattern is dropped. Example:
    // "Text files (*.txt)|*.TXT;*.txt" splits into "Text files (*.txt)" and "*.TXT;*.txt". The
    // patterns become "*.TXT *.txt", and the description's own bracket is replaced, giving "Text
    // files (*.TXT *.txt)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i];
        const QString pats = QString(parts[i + 1]).replace(u';', u' ');
        if (!desc.contains(u'('))
            desc += QStringLiteral(" (") + pats + u')';
        else
            desc = desc.left(desc.indexOf(u'(')).trimmed() + QStringLiteral(" (") + pats + u')';
        out << desc;
    }
    return out.join(QStringLiteral(";;"));
}

QString QtDialogs::OpenFileName(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(Parent(), caption, folder, ConvertFilter(filter));
}

QString QtDialogs::SaveFileName(const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getSaveFileName(Parent(), caption, folder, ConvertFilter(filter));
}

bool QtDialogs::ShellOpen(const QString &target)
{
    // Anything containing "://" is treated as a URL. Everything else is a path, made absolute
    // against the current folder so a relative name still opens.
    const QUrl url = target.contains(QStringLiteral("://")) ? QUrl(target)
                                                            : QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
    return QDesktopServices::openUrl(url);
}

bool QtDialogs::StartProgram(const QString &program, const QStringList &args)
{
    // The program runs on its own and is not waited for; the result only tells whether it could be
    // started.
    return QProcess::startDetached(program, args);
}

void QtDialogs::PlaySound(const QString &)
{
    // Sounds arrive with the multimedia module; until then a short beep marks them.
    QApplication::beep();
}

} // namespace kv::app
