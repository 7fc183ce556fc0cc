/*
 * Walks the main window through its pages and dialogs and saves a PNG of each into one folder.
 * TakeScreenshots selects tree nodes one level deeper at a time and grabs the window after each,
 * then calls helpers for the damaged-course tip, the verify log, drill kinds, side windows, typing
 * tests and the practice window. Actions and windows are found by object name, and modal dialogs
 * are driven through their ExecHook members, which show, grab and hide the dialog instead of
 * running it. Practice pictures come from a RunPlayer script played on a FakeClock that replaces
 * the global clock and timers until the run ends. Each helper's count or success adds to the
 * returned total.
 */
#include "Screenshots.h"

#include "AboutBox.h"
#include "Clock.h"
#include "CustomTestForm.h"
#include "PreviewSession.h"
#include "RunPlayer.h"
#include "Services.h"
#include "EventLdr.h"
#include "KeyboardWindow.h"
#include "ReviewGenerator.h"
#include "Sdimain.h"
#include "SettingsDlg.h"
#include "TreeBuilder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QEventLoop>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include "CourseTreeModel.h"

namespace kv::app {
namespace {

// The window's actions are found as the tests find them, by name.
void Trigger(TAppForm &form, const char *action)
{
    // When no action has that name nothing happens, so a missing action only shows as a picture
    // that is not taken.
    if (auto *a = form.findChild<QAction *>(QString::fromLatin1(action)))
        a->trigger();
}

bool Save(TAppForm &form, const QString &folder, const QString &name)
{
    // Lets queued events from the last selection, such as page switches and layouts, run before
    // the window is rendered.
    QApplication::processEvents();
    // The name gets a prefix and suffix: "start" becomes "editor-start.png" in folder. The result
    // is QPixmap::save's success.
    return form.grab().save(QDir(folder).filePath(QStringLiteral("editor-") + name + QStringLiteral(".png")));
}

// A course that read with errors, with its tip open. The tip is a window of its own, so the
// picture is taken of the screen when there is one.
bool SaveDamaged(TAppForm &form, const QString &folder)
{
    auto *tree = form.findChild<QTreeView *>(QStringLiteral("CourseTree"));
    const CourseTreeModel &model = form.TreeModel();
    for (int i = 0; i < model.CourseCount(); ++i) {
        const QModelIndex node = model.CourseIndex(i);
        // Only the first course that has read problems is pictured; the function returns inside
        // the loop after it.
        if (TreeBuilder::Problems(node).isEmpty())
            continue;
        tree->scrollTo(node);
        const QRect r = tree->visualRect(node);
        // The tip is placed at the centre of the node's row, mapped from viewport to global
        // coordinates.
        QToolTip::showText(tree->viewport()->mapToGlobal(r.center()), node.data(Qt::ToolTipRole).toString(),
                           tree->viewport());
        QEventLoop settle; // the tip shows after a short delay
        QTimer::singleShot(400, &settle, &QEventLoop::quit);
        settle.exec();
        QPixmap shot;
        // grabWindow(0) takes the whole screen so the separate tip window is included; when that
        // gives a null pixmap, the form alone is grabbed, without the tip.
        if (QScreen *screen = form.screen())
            shot = screen->grabWindow(0);
        if (shot.isNull())
            shot = form.grab();
        QToolTip::hideText();
        return shot.save(QDir(folder).filePath(QStringLiteral("editor-damaged.png")));
    }
    // No course read with problems: no picture, false.
    return false;
}

// The drill page for a text drill, a key introduction, a message page and a game: the first
// drill of each kind whose text needs no question.
int SaveDrillKinds(TAppForm &form, const QModelIndex &course, const QString &folder)
{
    // Each entry pairs a picture name with the EventType values that qualify; the first match in
    // lesson, exercise, drill order wins.
    const std::pair<const char *, QStringList> kinds[] = {
        {"drill-text", {QStringLiteral("WORD2"), QStringLiteral("SENTENCE2"), QStringLiteral("TEXT2")}},
        {"drill-keyintro", {QStringLiteral("KEYINTRO")}},
        {"drill-message", {QStringLiteral("MESSAGE")}},
        {"drill-game", {QStringLiteral("BUBBLES"), QStringLiteral("WORDTRIS")}},
    };
    int written = 0;
    for (const auto &[name, types] : kinds) {
        const QAbstractItemModel &m = *course.model();
        QModelIndex found;
        // The !found.isValid() test in all three loops stops the search at the first match.
        for (int l = 0; l < m.rowCount(course) && !found.isValid(); ++l) {
            const QModelIndex lesson = m.index(l, 0, course);
            for (int e = 0; e < m.rowCount(lesson) && !found.isValid(); ++e) {
                const QModelIndex ex = m.index(e, 0, lesson);
                for (int i = 0; i < m.rowCount(ex) && !found.isValid(); ++i) {
                    const TEventLoader *drill = TreeBuilder::Drill(m.index(i, 0, ex));
                    if (drill && types.contains(drill->EventType))
                        found = m.index(i, 0, ex);
                }
            }
        }
        // A kind with no matching drill in this course is skipped, so the result ranges from 0 to
        // 4.
        if (!found.isValid())
            continue;
        form.SelectNode(found);
        written += Save(form, folder, QString::fromLatin1(name)) ? 1 : 0;
    }
    return written;
}

// The study-material log of every course, with its findings.
bool SaveVerifyLog(TAppForm &form, const QString &folder)
{
    Trigger(form, "VerifyAllMaterial1");
    // Triggering the action is expected to create a TReviewGenerator child; without one no picture
    // is taken.
    auto *review = form.findChild<TReviewGenerator *>();
    if (!review)
        return false;
    // Runs the verification to completion without the event loop, so the grab shows the full log
    // rather than a partial one.
    review->RunToEnd();
    QApplication::processEvents();
    const bool saved = review->grab().save(QDir(folder).filePath(QStringLiteral("editor-verify.png")));
    review->CloseClick();
    return saved;
}

// Lets the window manager place and paint what was just shown.
void Settle(int ms)
{
    QEventLoop wait;
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    wait.exec();
}

// The whole screen, with the window manager's frames: where windows stand beside each other.
bool SaveScreen(TAppForm &form, const QString &folder, const char *name)
{
    // 800 ms gives the window manager time to map and paint newly shown windows before the screen
    // is grabbed.
    Settle(800);
    QScreen *screen = form.screen();
    // Unlike Save, no "editor-" prefix is added: "screen-start" becomes "screen-start.png". No
    // screen means false.
    return screen && screen->grabWindow(0).save(QDir(folder).filePath(QLatin1String(name) + QStringLiteral(".png")));
}

// Previews the selected node and plays the script in its practice window on a fake clock;
// answers what the script found wrong.
QStringList PlayPreview(TAppForm &form, const QString &script)
{
    PreviewSession *preview = form.Preview();
    FakeClock clock;
    // Both setters return the previous object; they are put back in reverse order after the run.
    IClock *oldClock = SetClock(&clock);
    ITimerFactory *oldTimers = SetTimers(&clock);
    std::unique_ptr<RunPlayer> player;
    // The player is made only once the practice window appears; it captures the local player and
    // clock by reference.
    preview->OnBookShown = [&](TBookFormEx &book) {
        player = std::make_unique<RunPlayer>(&book, &clock, *ParsePlayerScript(script, nullptr));
        player->idleTurnsBeforeClose = 20;
        player->Start();
    };
    QEventLoop wait;
    QObject::connect(preview, &PreviewSession::Finished, &wait, &QEventLoop::quit);
    // After 60 seconds the wait ends even if the preview never reports Finished.
    QTimer::singleShot(60000, &wait, &QEventLoop::quit);
    form.TestDriveBtnClick();
    wait.exec();
    // Cleared before returning, because the callback refers to locals of this function.
    preview->OnBookShown = nullptr;
    // No player means the practice window never appeared, reported as a single failure.
    const QStringList failures = player ? player->failures : QStringList{QStringLiteral("no practice window")};
    player.reset();
    SetTimers(oldTimers);
    SetClock(oldClock);
    return failures;
}

// The practice window on the selected exercise: the lesson menu, a key drill with its finish
// message and the result view, played on a fake clock.
int SavePractice(TAppForm &form, const QString &folder)
{
    PreviewSession *preview = form.Preview();
    if (!preview)
        return 0;
    // Builds a "shot <path>" script line for a file in folder.
    const auto shot = [&](const char *name) { return QStringLiteral("shot ") + QDir(folder).filePath(QLatin1String(name)); };
    const QString script = QStringList{QStringLiteral("gap 1000"),
                                       QStringLiteral("expect TChpContentsView"),
                                       shot("run-menu.png"),
                                       QStringLiteral("key Enter"),
                                       QStringLiteral("expect KEYINTRO"),
                                       QStringLiteral("auto"),
                                       QStringLiteral("auto end"),
                                       shot("run-finish.png"),
                                       QStringLiteral("auto"),
                                       QStringLiteral("auto"),
                                       QStringLiteral("expect TExercInfoView"),
                                       shot("result-view.png"),
                                       QStringLiteral("close")}
                               .join(u'\n');
    const QStringList failures = PlayPreview(form, script);
    for (const QString &f : failures)
        qWarning("practice pictures: %s", qPrintable(f));
    // Success is judged by which of the three files exist afterwards, not by the script's
    // failures, which are only logged.
    int written = 0;
    for (const char *name : {"run-menu.png", "run-finish.png", "result-view.png"})
        written += QFileInfo::exists(QDir(folder).filePath(QLatin1String(name))) ? 1 : 0;
    return written;
}

// The typing-test chooser of the first test drill that asks for a test, previewed, with the
// custom test dialog its "Add" opens over it (cancelled: nothing is written); then the first
// test is typed for a minute, so that a second run's chooser lists a result.
int SaveTypingTests(TAppForm &form, const QString &folder)
{
    PreviewSession *preview = form.Preview();
    const CourseTreeModel &m = form.TreeModel();
    QModelIndex found;
    // Searches every course for the first TEST drill whose fourth field starts with "ASK:", in any
    // letter case.
    for (int c = 0; c < m.CourseCount() && !found.isValid(); ++c) {
        const QModelIndex course = m.CourseIndex(c);
        for (int l = 0; l < m.rowCount(course) && !found.isValid(); ++l) {
            const QModelIndex lesson = m.index(l, 0, course);
            for (int e = 0; e < m.rowCount(lesson) && !found.isValid(); ++e) {
                const QModelIndex ex = m.index(e, 0, lesson);
                for (int i = 0; i < m.rowCount(ex) && !found.isValid(); ++i) {
                    const TEventLoader *drill = TreeBuilder::Drill(m.index(i, 0, ex));
                    if (drill && drill->EventType == QLatin1String("TEST")
                        && drill->Field(4).startsWith(QLatin1String("ASK:"), Qt::CaseInsensitive))
                        found = m.index(i, 0, ex);
                }
            }
        }
    }
    if (!preview || !found.isValid())
        return 0;
    // PlayPreview previews the selected node, so this test drill is what the script runs.
    form.SelectNode(found);
    const QString script = QStringList{QStringLiteral("gap 1000"),
                                       QStringLiteral("expect ChooseText"),
                                       QStringLiteral("shot ") + QDir(folder).filePath(QStringLiteral("test-chooser.png")),
                                       QStringLiteral("click AddTextBtn"),
                                       QStringLiteral("select TimeCombo 1 %1").arg(T(1390)),
                                       QStringLiteral("click OKBtn"),
                                       QStringLiteral("expect EXAM"),
                                       QStringLiteral("auto"),
                                       QStringLiteral("auto"),
                                       QStringLiteral("close")}
                               .join(u'\n');
    const QString dialogShot = QDir(folder).filePath(QStringLiteral("custom-test.png"));
    // The hook fills the dialog, grabs it and returns Rejected, so the custom test is never
    // stored; it is removed once the preview ends.
    TCustomizeTestForm::ExecHook = [&](TCustomizeTestForm &d) {
        d.NameEdit->setText(QStringLiteral("Lake Cabin"));
        d.PassLimitsCheck->setChecked(true);
        d.TextEdit->setPlainText(QStringLiteral("Last summer we rented a small cabin near a quiet lake. "
                                                "Every morning we swam before breakfast."));
        d.show();
        QApplication::processEvents();
        d.grab().save(dialogShot);
        d.hide();
        return int(QDialog::Rejected);
    };
    const QStringList failures = PlayPreview(form, script);
    TCustomizeTestForm::ExecHook = nullptr;
    for (const QString &f : failures)
        qWarning("typing test pictures: %s", qPrintable(f));
    int written = 0;
    for (const char *name : {"test-chooser.png", "custom-test.png"})
        written += QFileInfo::exists(QDir(folder).filePath(QLatin1String(name))) ? 1 : 0;
    return written;
}

// The keyboard window beside the selected drill, the settings dialog and the about box.
int SaveWindows(TAppForm &form, const QString &folder)
{
    int written = 0;
    // A null widget or a failed save adds nothing; "keyboard" becomes "editor-keyboard.png".
    auto saveWidget = [&](QWidget *w, const char *name) {
        QApplication::processEvents();
        if (w && w->grab().save(QDir(folder).filePath(QStringLiteral("editor-") + QLatin1String(name) + QStringLiteral(".png"))))
            ++written;
    };
    // "Keys" may be on already (the profile keeps it): the command would hide the window.
    auto *keyboard = form.findChild<TKeyboardWindow *>(QStringLiteral("KeyboardWindow"));
    // The action toggles the window, so it is triggered only when the window is hidden.
    if (keyboard && !keyboard->isVisible())
        Trigger(form, "ShowVirtualKbd1");
    saveWidget(keyboard, "keyboard");
    written += SaveScreen(form, folder, "screen-keyboard") ? 1 : 0;
    // Hides the window afterwards, including when it was already visible before this function ran.
    if (keyboard && keyboard->isVisible())
        Trigger(form, "ShowVirtualKbd1");
    if (auto *settings = form.findChild<TTheSettingsDlg *>(QStringLiteral("TheSettingsDlg"))) {
        // In place of the dialog's own exec, the hook shows it, grabs it and cancels, so no
        // setting changes.
        settings->ExecHook = [&](TTheSettingsDlg &d) {
            d.show();
            saveWidget(&d, "settings");
            d.hide();
            return int(QDialog::Rejected);
        };
        Trigger(form, "Settings1");
        // Cleared after the action returns, so later openings run the dialog normally.
        settings->ExecHook = nullptr;
    }
    if (auto *about = form.findChild<TAboutBox *>(QStringLiteral("AboutBox"))) {
        about->ExecHook = [&](TAboutBox &box) {
            box.show();
            saveWidget(&box, "about");
            box.hide();
            return int(QDialog::Accepted);
        };
        Trigger(form, "HelpAbout1");
        about->ExecHook = nullptr;
    }
    return written;
}

} // namespace

int TakeScreenshots(TAppForm &form, const QString &folder)
{
    // Creates the folder together with any missing parents.
    QDir().mkpath(folder);
    // Pictures of the pages, not of the first-start settings dialog.
    form.SetNewUser(false);
    auto *tree = form.findChild<QTreeView *>(QStringLiteral("CourseTree"));
    const CourseTreeModel &model = form.TreeModel();
    // With no courses only "editor-empty.png" is attempted, giving 1 or 0.
    if (model.CourseCount() == 0)
        return Save(form, folder, QStringLiteral("empty")) ? 1 : 0;
    int written = Save(form, folder, QStringLiteral("start"));
    written += SaveScreen(form, folder, "screen-start") ? 1 : 0;
    written += SaveDamaged(form, folder) ? 1 : 0;
    written += SaveVerifyLog(form, folder) ? 1 : 0;
    // The largest course shows the most.
    QModelIndex course = model.CourseIndex(0);
    for (int i = 1; i < model.CourseCount(); ++i)
        if (model.rowCount(model.CourseIndex(i)) > model.rowCount(course))
            course = model.CourseIndex(i);

    form.SelectNode(course);
    written += Save(form, folder, QStringLiteral("course"));
    // Each deeper level needs a child node; missing levels end the run with the pictures taken so
    // far.
    if (model.rowCount(course) == 0)
        return written;
    const QModelIndex lesson = model.index(0, 0, course);
    tree->expand(course);
    form.SelectNode(lesson);
    written += Save(form, folder, QStringLiteral("lesson"));
    const int exercises = model.rowCount(lesson);
    if (exercises < 1)
        return written;
    // The second exercise when there are at least two, else the first.
    const QModelIndex exercise = model.index(exercises > 1 ? 1 : 0, 0, lesson);
    tree->expand(lesson);
    form.SelectNode(exercise);
    written += Save(form, folder, QStringLiteral("exercise"));
    const int drills = model.rowCount(exercise);
    if (drills < 1)
        return written;
    tree->expand(exercise);
    // The last drill of the exercise is selected.
    form.SelectNode(model.index(drills - 1, 0, exercise));
    // Triggered twice: on for the drill picture, then back off.
    Trigger(form, "AdvancedGoals1");
    written += Save(form, folder, QStringLiteral("drill"));
    Trigger(form, "AdvancedGoals1");
    written += SaveDrillKinds(form, course, folder);
    written += SaveWindows(form, folder);
    written += SaveTypingTests(form, folder);
    // SaveTypingTests left a test drill selected; the exercise is selected again so the practice
    // preview starts from it.
    form.SelectNode(exercise);
    written += SavePractice(form, folder);
    return written;
}

} // namespace kv::app
