// The preview commands of the main window.
#include "Sdimain.h"

#include "Chapter.h"
#include "Dialogs.h"
#include "EventLdr.h"
#include "Exercise.h"
#include "MainWindowText.h"
#include "PreviewSession.h"
#include "Services.h"
#include "TreeBuilder.h"

#include <QCoreApplication>
#include <QStatusBar>
#include <QTimer>

namespace kv::app {

void TAppForm::BuildPreviewActions()
{
    m_preview = std::make_unique<PreviewSession>(*m_session, this);
    m_previewAvailable = true;
    for (QAction *a : {TestDrive1, PopPreview, TestDriveBtn})
        connect(a, &QAction::triggered, this, &TAppForm::TestDriveBtnClick);
    UpdatePreviewActions();
    connect(m_preview.get(), &PreviewSession::Finished, this, [this] {
        ActivateUndoStack(CurrentContents);
        if (m_closeAfterPreview) {
            m_closeAfterPreview = false;
            QTimer::singleShot(0, this, &QWidget::close);
        }
    });
    // A quit while a drill runs: every view loop ends, so the run returns and frees its window.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (m_preview)
            m_preview->End();
    });
}

bool TAppForm::CanPreviewSelection() const
{
    if (!m_previewAvailable)
        return false;
    if (CurrentLevel == LevelDrill)
        return CurrentEvent != nullptr;
    // A lesson runs from its first exercise (or the selected one); a course has nothing to start.
    return (CurrentLevel == LevelLesson || CurrentLevel == LevelExercise) && CurrentChapter &&
           CurrentChapter->ExerciseItems() > 0;
}

void TAppForm::UpdatePreviewActions()
{
    const bool can = CanPreviewSelection();
    for (QAction *a : {TestDrive1, PopPreview, TestDriveBtn})
        a->setEnabled(can);
}

bool TAppForm::PreviewRunning() const
{
    return m_preview && m_preview->Running();
}

bool TAppForm::RefusedWhilePreview()
{
    if (!PreviewRunning())
        return false;
    statusBar()->showMessage(MainWindowText::tr("Not while a preview runs: close the preview first."), 8000);
    return true;
}

void TAppForm::TestDriveBtnClick()
{
    if (!m_preview)
        return;
    // A running preview is only brought forward; nothing else happens.
    if (PreviewRunning()) {
        Dialogs().Message(MainWindowText::tr("Preview"), MainWindowText::tr("Please close the current preview first"),
                          DlgIcon::Information);
        m_preview->Raise();
        return;
    }
    if (!CanPreviewSelection()) {
        statusBar()->showMessage(MainWindowText::tr("Select a lesson, an exercise or a drill to preview it."), 8000);
        return;
    }
    // The preview reads the text file: Yes saves everything, as Save All Changes does.
    if (DrillTextChanged() &&
        Dialogs().Question(MainWindowText::tr("File: %1").arg(g_EditorFileName),
                           MainWindowText::tr("Do you want to save the changes?"), DlgButtons::YesNo,

                           DlgIcon::Question) == DlgYes)
        RunExclusive([this] { SaveAll(false); });
    // Never inside the menu's or the button's handler: the run has its own loops.
    QTimer::singleShot(0, this, [this] {
        if (!m_preview || PreviewRunning() || m_closing)
            return;
        if (CurrentLevel == LevelDrill && CurrentEvent)
            m_preview->PreviewDrill(*CurrentEvent);
        else if (CurrentChapter)
            m_preview->PreviewLesson(*CurrentChapter, CurrentExercise ? CurrentExercise->ExerciseNumber : 1);
    });
}

} // namespace kv::app
