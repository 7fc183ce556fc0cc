// The main window's review database command: builds the current course's database in the
// generator window, under the busy guard, from the course file on disk.
#include "Sdimain.h"
#include "MainWindowText.h"

#include "Contents.h"
#include "Dialogs.h"
#include "KeyDataExt.h"
#include "KeyDataLevels.h"
#include "PathResolver.h"
#include "PrgSetup.h"
#include "ReviewGenerator.h"
#include "Services.h"
#include "StartUp.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>

namespace kv::app {

void TAppForm::BuildReviewActions()
{
    connect(UpdateReviewData, &QPushButton::clicked, this, &TAppForm::UpdateReviewWizard1Click);
    // After the tree's own handler has set the current course.
    connect(CourseTree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        QTimer::singleShot(0, this, [this] {
            const bool readable = CurrentContents && CurrentContents->LoadStatus == 0;
            UpdateReviewWizard1->setEnabled(readable);
            UpdateReviewData->setEnabled(readable);
        });
    });
}

void TAppForm::UpdateReviewWizard1Click()
{
    RunReviewBuild(CurrentContents);
}

bool TAppForm::RunReviewBuild(TContents *course)
{
    bool completed = false;
    const bool ran = RunExclusive([&] { completed = ReviewBuildNow(course); });
    if (!ran)
        statusBar()->showMessage(MainWindowText::tr("Another command is running"));
    return completed;
}

bool TAppForm::OfferReviewUpdate(TContents *course, const QString &question)
{
    if (!course || course->LoadStatus != 0 || !m_session->Settings)
        return false;
    const QString folder = m_session->Settings->CrsPath;
    QString found;
    if (!course->vWizardName.isEmpty() &&
        PathResolver::FindConfined(folder, folder, QString(course->vWizardName + QStringLiteral(".wzd")), &found) &&
        QFileInfo(found).isFile())
        return false;
    if (Dialogs().Question(MainWindowText::tr("Review Wizard Data"),
                           MainWindowText::tr("There isn't yet updated Review Data available\n%1").arg(question),
                           DlgButtons::YesNo,
                           DlgIcon::Question) != DlgYes)
        return false;
    return RunReviewBuild(course);
}

bool TAppForm::ReviewBuildNow(TContents *course)
{
    if (!course || course->LoadStatus != 0 || !m_session->Settings) {
        statusBar()->showMessage(MainWindowText::tr("Select a course that was read from its file"));
        return false;
    }
    // The build reads the file: unsaved edits are saved first, or the file is built as it is.
    if (AnyCourseChanged() &&
        Dialogs().Question(MainWindowText::tr("Review Database"),
                           MainWindowText::tr("Do you want to save the changes to course(s)?"), DlgButtons::YesNo,
                           DlgIcon::Question) == DlgYes &&
        SaveAll(false) != SaveAllResult::Done)
        return false;

    const QString path = QDir(m_session->Settings->CrsPath).filePath(course->PureFileName);
    TReviewBuildSetup setup;
    // A copy of the layout: loading courses in the editor changes the session's.
    if (m_session->KeyData) {
        int result = 0;
        std::shared_ptr<TKeyDataExt> layout = LoadKeyData(m_session->KeyData->thefilename, &result);
        if (result != 1)
            layout = m_session->KeyData;
        setup.layout = KeyLevelLayout(layout);
        setup.hasKeyData = true;
    }
    setup.installFolder = m_session->InstallFolder;
    // A wizard name that is not the course's identifier: the re-read copy is saved with it, and
    // the editor's course takes the name and the file's new stamp.
    setup.saveCourse = [this, course](TContents &copy, QString *error) {
        // The copy is no course of the session: it gets no document, only the file is written.
        copy.EditorChanges = true;
        const CourseSaveResult r = m_saver.SaveCourseFile(copy);
        m_saver.Forget(&copy);
        if (r.outcome == SaveOutcome::Saved && PreviewContentsFileName == copy.PureFileName) {
            PreviewContents.reset();
            PreviewContentsFileName.clear();
        }
        if (r.outcome != SaveOutcome::Saved) {
            *error = r.error.isEmpty() ? QStringLiteral("the course was not saved") : r.error;
            return false;
        }
        course->vWizardName = copy.vWizardName;
        m_saver.Remember(course, false);
        return true;
    };

    if (m_review) {
        m_review->Cancel();
        m_review->hide();
        m_review->deleteLater();
    }
    m_review = new TReviewGenerator(this);
    m_review->setAttribute(Qt::WA_DeleteOnClose);
    m_review->SetProgramInfo(m_session->Settings->vKVVersion, m_session->Settings->vKVBuild,
                             m_session->Settings->vKVCompiled);
    m_review->SetSaveFolder(m_session->InstallFolder);
    m_review->move(geometry().center() - m_review->rect().center());
    const QPointer<TReviewGenerator> window = m_review;
    QEventLoop wait;
    connect(window, &TReviewGenerator::BuildFinished, &wait, &QEventLoop::quit);
    connect(window, &QObject::destroyed, &wait, &QEventLoop::quit);
    // Closing the main window meanwhile cancels the build; the close follows the guard.
    QTimer closing;
    connect(&closing, &QTimer::timeout, this, [this, window] {
        if (m_closePending && window)
            window->Cancel();
    });
    closing.start(50);
    window->StartBuild(setup, path);
    if (window && window->BuildState() == TReviewBuild::Running)
        wait.exec();
    if (!window)
        return false;
    const bool completed = window->BuildState() == TReviewBuild::Completed;
    if (completed && window->BuildWizardChanged())
        Dialogs().Message(MainWindowText::tr("Review Wizard"),
                          MainWindowText::tr("The new Review Wizard Database was assigned for this course.\r"
                                             "New database files (.HDR, .WZD, .WIZ) were created."),
                          DlgIcon::Information);
    return completed;
}

} // namespace kv::app
