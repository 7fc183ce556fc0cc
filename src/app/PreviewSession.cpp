/*
 * Runs a course's drills or lessons in a separate book window so the author can try them from the
 * editor. Run does the shared work: it loads the course's layout, builds the window, offers to
 * type with the course's layout when the desktop's differs, prepares a profile user and a
 * CourseRun, then calls a body. The body sets the bookmark and executes either one drill
 * (PreviewDrill) or the lessons from one exercise on (PreviewLesson). m_running allows one preview
 * at a time; End forces a book still in a modal loop out of it, and Finished is emitted once the
 * window is gone.
 */
#include "PreviewSession.h"

#include "BookMark.h"
#include "Chapter.h"
#include "Contents.h"
#include "CourseEnv.h"
#include "CourseKeyboard.h"
#include "CourseRun.h"
#include "DrillFamilies.h"
#include "EventLdr.h"
#include "EventRun.h"
#include "Exercise.h"
#include "GameDrills.h"
#include "KeyDataExt.h"
#include "KeyTranslator.h"
#include "LangRes.h"
#include "LessonRun.h"
#include "LessonViews.h"
#include "PrgSetup.h"
#include "ProfileResultViews.h"
#include "ProfileRunUser.h"
#include "RunMeasure.h"
#include "Services.h"
#include "StartUp.h"
#include "SystemKeyboard.h"
#include "UBookForm.h"
#include "User.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace kv::app {

PreviewSession::PreviewSession(EditorSession &session, QWidget *mainWindow) : m_session(session), m_main(mainWindow)
{
    // The registry is filled once per session object and handed to each run through
    // setup.registry.
    RegisterAllDrills(Registry);
    RegisterGameDrills(Registry);
}

PreviewSession::~PreviewSession()
{
    End();
}

void PreviewSession::End()
{
    // Only a book inside a modal loop is forced out; the destructor calls this so no loop is left
    // running.
    if (m_book && m_book->ModalDepth() > 0)
        m_book->ForceExit();
}

void PreviewSession::Raise()
{
    if (!m_book)
        return;
    m_book->show();
    m_book->raise();
    m_book->activateWindow();
}

int PreviewSession::PreviewDrill(TEventLoader &drill)
{
    // The chain drill, exercise, lesson, course must be whole; a drill detached at any level
    // previews nothing and returns 0.
    TExercise *ex = drill.Parent;
    TChapter *lesson = ex ? ex->Parent : nullptr;
    TContents *course = lesson ? lesson->Parent : nullptr;
    if (!course)
        return 0;
    // The body captures by reference, which holds because Run calls it before returning.
    return Run(*course, true, [&](RunContext &ctx) {
        ctx.bookmark->Chapter = lesson->ChapterNumber;
        ctx.bookmark->Exercise = ex->ExerciseNumber;
        ctx.bookmark->Event = drill.EventNumber;
        // A copy runs, with the line as edited: showing the drill writes nothing into it.
        TEventLoader run = drill;
        run.EventString = drill.WrittenLine();
        // What an exercise run gives its drills: course id, "BKM" results, show mode, saving.
        PrepareLoader(run, ctx, 0);
        return ExecuteEvent(run, ctx);
    });
}

int PreviewSession::PreviewLesson(TChapter &lesson, int exercise)
{
    TContents *course = lesson.Parent;
    if (!course)
        return 0;
    return Run(*course, false, [&](RunContext &ctx) {
        // The bookmark may still stand where a longer lesson ended.
        ctx.bookmark->Chapter = lesson.ChapterNumber;
        // The exercise number is kept within 1 to ExerciseItems(): 7 in a five-exercise lesson
        // starts at 5, 0 starts at 1, and a lesson with no exercises still gets 1.
        ctx.bookmark->Exercise = std::clamp(exercise, 1, std::max(1, lesson.ExerciseItems()));
        ctx.bookmark->Event = 1;
        bool completed = false;
        return ExecuteLessons(*course, ctx, completed);
    });
}

int PreviewSession::Run(TContents &course, bool oneDrill, const std::function<int(RunContext &)> &body)
{
    // A request while a preview runs, or a session lacking the editor profile or settings, returns
    // 0 and shows nothing.
    if (m_running || !m_session.Editor || !m_session.Settings)
        return 0;
    LayoutFile = CourseLayoutFile(course, CourseEnvironment());
    QString refused;
    std::shared_ptr<TKeyDataExt> keys = LoadRunKeyboard(m_session.Settings->kbdPath, LayoutFile, &refused);
    // -1 tells a failed layout load apart from the 0 of a refused start; the loader's own reason
    // is reported when it gives one.
    if (!keys) {
        // The editor goes on with its own layout; nothing runs.
        ReportError(-1, refused.isEmpty() ? tr("%1 not found!").arg(LayoutFile) : refused);
        return -1;
    }
    // Set only after the layout loaded, so a failed load leaves later previews possible.
    m_running = true;
    const QString desktopLayout = SystemKeyboard().ActiveLayoutName();
    ScopedReferenceKeymap keymap(keys.get());

    // Drills that show the book picture let it decide whether the menu column shows.
    TBookFormEx::LoadBookPicture(m_session.InstallFolder);
    auto *book = new TBookFormEx(m_main);
    // Run deletes the window itself after the body returns, so closing it must not delete it
    // first.
    book->setAttribute(Qt::WA_DeleteOnClose, false);
    book->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    m_book = book;
    // Named by what it is, so it is told apart from a learner's practice window.
    const QString product = T(1).isEmpty() ? QStringLiteral("Kestrova") : T(1);
    book->setWindowTitle(tr("Preview: %1").arg(course.Name) + QStringLiteral(" \u2014 ") + product);
    book->SetMenuVisible(true);
    if (oneDrill)
        book->AddMenuItem(QStringLiteral("Preview"), tr("Preview"));
    book->SetTitle(tr("Editor Preview"));
    // On a desktop with another layout, keys type as the course's layout would.
    const QString courseLayout = LayoutIdToXkbName(keys->layout);
    // The translator is offered only when the course's layout has a name and its split form
    // differs from the desktop's.
    if (!courseLayout.isEmpty() && SplitXkbName(courseLayout) != SplitXkbName(desktopLayout)) {
        auto *translator = new CourseKeyTranslator(book, courseLayout);
        // A translator that cannot work is deleted at once; a working one has the book as parent
        // and goes with it.
        if (translator->Valid()) {
            auto *box = new QCheckBox(tr("Type with the course's layout (%1)").arg(courseLayout), book);
            box->setObjectName(QStringLiteral("CourseLayoutBox"));
            box->setFocusPolicy(Qt::NoFocus);
            box->setChecked(true);
            box->adjustSize();
            box->move(8, 4);
            box->raise();
            const QString base = book->windowTitle();
            // The caption keeps the base title and names whichever layout the keys type in now;
            // the box's toggle switches translator and caption together.
            auto caption = [book, base, courseLayout, desktopLayout](bool course) {
                book->setWindowTitle(
                    base + QStringLiteral(" \u2013 ") +
                    (course ? tr("layout %1").arg(courseLayout) : tr("desktop layout %1").arg(desktopLayout)));
            };
            caption(true);
            QObject::connect(box, &QCheckBox::toggled, book, [translator, caption](bool on) {
                translator->Enabled = on;
                caption(on);
            });
        } else {
            delete translator;
        }
    }
    book->NextBtn->setEnabled(true);
    book->NextBtn->show();
    // Shown, raised and active: the first keys must reach the drill, not the editor.
    book->show();
    book->raise();
    book->activateWindow();
    if (OnBookShown)
        OnBookShown(*book);

    ProfileRunUser user(*m_session.Editor);
    // The course's key levels on this layout fill both the user's levels and the setup's
    // per-exercise levels.
    const CourseKeyLevels levels = RunKeyLevels(course, keys);
    user.keyLevels = levels.levels;
    CourseRunSetup setup;
    setup.exerciseLevels = levels.exercises;
    setup.book = book;
    setup.course = &course;
    setup.keyData = keys;
    setup.user = &user;
    setup.registry = &Registry;
    setup.crsPath = m_session.Settings->CrsPath;
    setup.installPath = m_session.Settings->RootPath;
    setup.testTextsFolder = m_session.Settings->CustomStoryPath;
    setup.profile = m_session.Editor.get();
    setup.alternativeKeyboard = m_session.Editor->alternativeKeyboard;
    if (m_session.Policy)
        setup.policyDefaultWizard = m_session.Policy->GetSettingSS(QStringLiteral("DefaultWizard"));
    if (m_session.Localize)
        setup.languageCode = m_session.Localize->ActiveLanguage();
    CourseRun run(setup);
    // Folder and file are captured by value, so a reload reads the same layout even if LayoutFile
    // changes later.
    run.env.reloadKeyData = [folder = m_session.Settings->kbdPath, file = LayoutFile] {
        return LoadRunKeyboard(folder, file);
    };
    RunContext &ctx = run.ctx;
    ctx.showResultView = ProfileResultViews(book, *m_session.Editor, m_session.Policy.get());
    // Run messages go to the settings' error log with code 0.
    ctx.log = [settings = m_session.Settings.get()](const QString &text) { settings->LogError(0, text); };
    if (OnContext)
        OnContext(ctx);
    // Number-pad courses need Num Lock; where the desktop will not switch it the page says so.
    if (SwitchOnNumLock(course, ctx) == NumLockState::LeftAlone) {
        auto *note = new QLabel(tr("Switch Num Lock on: this course is typed on the number pad."), book);

        note->setObjectName(QStringLiteral("NumLockNote"));
        note->adjustSize();
        note->move(8, 28);
        note->show();
        note->raise();
    }

    // The body runs to the end of the drill or lessons; all it needs is in ctx.
    const int result = body(ctx);

    // Every view loop has ended; the window goes now.
    if (m_book) {
        // Hidden before it is deleted; the check above skips this when the book is already gone.
        m_book->hide();
        delete m_book.data();
    }
    // m_running is cleared only after the window is deleted and before Finished, so a preview
    // started from a Finished handler is not refused.
    m_running = false;
    emit Finished();
    return result;
}

}  // namespace kv::app
