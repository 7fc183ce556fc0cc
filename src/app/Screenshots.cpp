#include "Screenshots.h"

#include "AboutBox.h"
#include "EventLdr.h"
#include "KeyboardWindow.h"
#include "ReviewGenerator.h"
#include "Sdimain.h"
#include "SettingsDlg.h"
#include "TreeBuilder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>

namespace kv::app {
namespace {

bool Save(TAppForm &form, const QString &folder, const QString &name)
{
    QApplication::processEvents();
    return form.grab().save(QDir(folder).filePath(QStringLiteral("editor-") + name + QStringLiteral(".png")));
}

// A course that read with errors, with its tip open. The tip is a window of its own, so the
// picture is taken of the screen when there is one.
bool SaveDamaged(TAppForm &form, const QString &folder)
{
    QTreeWidget *tree = form.CourseTree;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = tree->topLevelItem(i);
        if (TreeBuilder::Problems(node).isEmpty())
            continue;
        tree->scrollToItem(node);
        const QRect r = tree->visualItemRect(node);
        QToolTip::showText(tree->viewport()->mapToGlobal(r.center()), node->toolTip(0), tree->viewport());
        QEventLoop settle; // the tip shows after a short delay
        QTimer::singleShot(400, &settle, &QEventLoop::quit);
        settle.exec();
        QPixmap shot;
        if (QScreen *screen = form.screen())
            shot = screen->grabWindow(0);
        if (shot.isNull())
            shot = form.grab();
        QToolTip::hideText();
        return shot.save(QDir(folder).filePath(QStringLiteral("editor-damaged.png")));
    }
    return false;
}

// The drill page for a text drill, a key introduction, a message page and a game: the first
// drill of each kind whose text needs no question.
int SaveDrillKinds(TAppForm &form, QTreeWidgetItem *course, const QString &folder)
{
    const std::pair<const char *, QStringList> kinds[] = {
        {"drill-text", {QStringLiteral("WORD2"), QStringLiteral("SENTENCE2"), QStringLiteral("TEXT2")}},
        {"drill-keyintro", {QStringLiteral("KEYINTRO")}},
        {"drill-message", {QStringLiteral("MESSAGE")}},
        {"drill-game", {QStringLiteral("BUBBLES"), QStringLiteral("WORDTRIS")}},
    };
    int written = 0;
    for (const auto &[name, types] : kinds) {
        QTreeWidgetItem *found = nullptr;
        for (int l = 0; l < course->childCount() && !found; ++l)
            for (int e = 0; e < course->child(l)->childCount() && !found; ++e)
                for (QTreeWidgetItem *ex = course->child(l)->child(e); QTreeWidgetItem *d : [&] {
                         QList<QTreeWidgetItem *> list;
                         for (int i = 0; i < ex->childCount(); ++i)
                             list << ex->child(i);
                         return list;
                     }()) {
                    const TEventLoader *drill = TreeBuilder::Drill(d);
                    if (!found && drill && types.contains(drill->EventType))
                        found = d;
                }
        if (!found)
            continue;
        form.CourseTree->expandItem(found->parent()->parent());
        form.CourseTree->expandItem(found->parent());
        form.SelectNode(found);
        written += Save(form, folder, QString::fromLatin1(name)) ? 1 : 0;
    }
    return written;
}

// The study-material log of every course, with its findings.
bool SaveVerifyLog(TAppForm &form, const QString &folder)
{
    form.VerifyAllMaterial1->trigger();
    auto *review = form.findChild<TReviewGenerator *>();
    if (!review)
        return false;
    review->RunToEnd();
    QApplication::processEvents();
    const bool saved = review->grab().save(QDir(folder).filePath(QStringLiteral("editor-verify.png")));
    review->CloseClick();
    return saved;
}

// The keyboard window beside the selected drill, the settings dialog and the about box.
int SaveWindows(TAppForm &form, const QString &folder)
{
    int written = 0;
    auto saveWidget = [&](QWidget *w, const char *name) {
        QApplication::processEvents();
        if (w && w->grab().save(QDir(folder).filePath(QStringLiteral("editor-") + QLatin1String(name) + QStringLiteral(".png"))))
            ++written;
    };
    form.ShowVirtualKbd1->trigger();
    saveWidget(form.KeyboardWindow, "keyboard");
    if (form.KeyboardWindow && form.KeyboardWindow->isVisible())
        form.ShowVirtualKbd1->trigger();
    if (form.TheSettingsDlg) {
        form.TheSettingsDlg->ExecHook = [&](TTheSettingsDlg &d) {
            d.show();
            saveWidget(&d, "settings");
            d.hide();
            return int(QDialog::Rejected);
        };
        form.Settings1->trigger();
        form.TheSettingsDlg->ExecHook = nullptr;
    }
    if (form.AboutBox) {
        form.AboutBox->ExecHook = [&](TAboutBox &box) {
            box.show();
            saveWidget(&box, "about");
            box.hide();
            return int(QDialog::Accepted);
        };
        form.HelpAbout1->trigger();
        form.AboutBox->ExecHook = nullptr;
    }
    return written;
}

} // namespace

int TakeScreenshots(TAppForm &form, const QString &folder)
{
    QDir().mkpath(folder);
    // Pictures of the pages, not of the first-start settings dialog.
    form.newuser = false;
    QTreeWidget *tree = form.CourseTree;
    if (tree->topLevelItemCount() == 0)
        return Save(form, folder, QStringLiteral("empty")) ? 1 : 0;
    int written = Save(form, folder, QStringLiteral("start"));
    written += SaveDamaged(form, folder) ? 1 : 0;
    written += SaveVerifyLog(form, folder) ? 1 : 0;
    // The largest course shows the most.
    QTreeWidgetItem *course = tree->topLevelItem(0);
    for (int i = 1; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->childCount() > course->childCount())
            course = tree->topLevelItem(i);

    form.SelectNode(course);
    written += Save(form, folder, QStringLiteral("course"));
    if (course->childCount() == 0)
        return written;
    QTreeWidgetItem *lesson = course->child(0);
    tree->expandItem(course);
    form.SelectNode(lesson);
    written += Save(form, folder, QStringLiteral("lesson"));
    if (lesson->childCount() < 1)
        return written;
    QTreeWidgetItem *exercise = lesson->child(lesson->childCount() > 1 ? 1 : 0);
    tree->expandItem(lesson);
    form.SelectNode(exercise);
    written += Save(form, folder, QStringLiteral("exercise"));
    if (exercise->childCount() < 1)
        return written;
    tree->expandItem(exercise);
    form.SelectNode(exercise->child(exercise->childCount() - 1));
    form.AdvancedGoals1->trigger();
    written += Save(form, folder, QStringLiteral("drill"));
    form.AdvancedGoals1->trigger();
    written += SaveDrillKinds(form, course, folder);
    written += SaveWindows(form, folder);
    return written;
}

} // namespace kv::app
