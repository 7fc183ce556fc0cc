// Where the author left the editor: the windows, the "Keys" button, the selected node and the
// open branches, kept in the editor profile from one run to the next.
#include "Sdimain.h"

#include "DynamicFile.h"
#include "EditorSettings.h"
#include "KeyboardWindow.h"
#include "StartUp.h"
#include "User.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

namespace kv::app {
namespace {

// A place per line: the course file, a tab, the path below the course node ("0.2").
QString PlaceLine(const QString &file, const QList<int> &path)
{
    QStringList parts;
    for (int i : path)
        parts << QString::number(i);
    return file + u'\t' + parts.join(u'.');
}

} // namespace

void TAppForm::KeepWindowPlaces()
{
    TUser *profile = m_session->Editor.get();
    if (!profile)
        return;
    profile->SetSetting(EditorKey::EditorWindow, QString::fromLatin1(saveGeometry().toBase64()));
    if (m_keyboardPlaced)
        m_keyboardGeometry = KeyboardWindow->saveGeometry();
    if (!m_keyboardGeometry.isEmpty())
        profile->SetSetting(EditorKey::EditorKeyboardWindow, QString::fromLatin1(m_keyboardGeometry.toBase64()));
    profile->SetSetting(EditorKey::EditorKeys, m_keysOn);
    const TreePlace current = PlaceOf(CourseTree->currentIndex());
    QStringList lines{PlaceLine(current.file, current.path)};
    for (const TreePlace &p : OpenBranches())
        lines << PlaceLine(p.file, p.path);
    // File names may hold anything the profile's lines cannot.
    profile->SetSetting(EditorKey::EditorTreePlaces, QString::fromLatin1(lines.join(u'\n').toUtf8().toBase64()));
}

void TAppForm::RestoreWindowPlaces()
{
    TUser *profile = m_session->Editor.get();
    const QByteArray geometry =
        profile ? QByteArray::fromBase64(profile->GetSettingSS(EditorKey::EditorWindow).toLatin1()) : QByteArray();
    // The first start fills the work area, maximised, so a window manager keeps the status bar
    // on the screen.
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        if (QScreen *screen = QGuiApplication::primaryScreen())
            setGeometry(screen->availableGeometry());
        setWindowState(windowState() | Qt::WindowMaximized);
    }
    if (!profile)
        return;
    m_keyboardGeometry = QByteArray::fromBase64(profile->GetSettingSS(EditorKey::EditorKeyboardWindow).toLatin1());
    int result = kDynMissing;
    const bool keys = profile->GetSettingBo(EditorKey::EditorKeys, &result);
    m_keysOn = result != kDynOk || keys;
}

void TAppForm::RestoreTreePlace()
{
    TUser *profile = m_session->Editor.get();
    if (!profile)
        return;
    const QStringList lines = QString::fromUtf8(
        QByteArray::fromBase64(profile->GetSettingSS(EditorKey::EditorTreePlaces).toLatin1())).split(u'\n');
    QList<TreePlace> places;
    for (const QString &line : lines) {
        TreePlace p;
        p.file = line.section(u'\t', 0, 0);
        const QString path = line.section(u'\t', 1);
        bool ok = true;
        for (const QString &n : path.split(u'.', Qt::SkipEmptyParts)) {
            const int i = n.toInt(&ok);
            if (!ok || i < 0)
                break;
            p.path << i;
        }
        if (ok)
            places << p;
    }
    if (places.isEmpty() || places.front().file.isEmpty())
        return;
    const TreePlace selected = places.takeFirst();
    const TreePlace atStart = PlaceOf(CourseTree->currentIndex());
    // Run once the window shows: the start selects the first course, which the author's last
    // node then replaces, unless a course named on the command line was selected meanwhile.
    QTimer::singleShot(0, this, [this, selected, places, atStart] {
        if (!m_started || m_closing)
            return;
        ReopenBranches(places);
        const TreePlace now = PlaceOf(CourseTree->currentIndex());
        if (now.file != atStart.file || now.path != atStart.path)
            return;
        if (const QModelIndex item = ItemAt(selected); item.isValid() && PlaceOf(item).path == selected.path)
            SelectNode(item);
    });
}

} // namespace kv::app
