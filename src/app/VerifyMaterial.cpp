// The main window's study-material commands: start a run in the log window, and show the drill
// of a finding.
#include "Sdimain.h"

#include "Chapter.h"
#include "Contents.h"
#include "CourseCatalogue.h"
#include "Dialogs.h"
#include "EventLdr.h"
#include "Exercise.h"
#include "KeyDataExt.h"
#include "KeyDataLevels.h"
#include "MainWindowText.h"
#include "PrgSetup.h"
#include "ReviewGenerator.h"
#include "Services.h"
#include "StartUp.h"
#include "TreeBuilder.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTreeView>
#include "CourseTreeModel.h"


namespace kv::app {

void TAppForm::VerifyUsedCharacters1Click()
{
    RunExclusive([this] { VerifyMaterial(false); });
}

void TAppForm::VerifyAllMaterial1Click()
{
    RunExclusive([this] { VerifyMaterial(true); });
}

void TAppForm::VerifyMaterial(bool allCourses)
{
    // Runs start under the busy guard (RunExclusive). A run goes on in the window after this
    // returns, until its RunFinished or Cancel; it works on its own copies of the courses and
    // the layout, never on the session's, so a reload or close meanwhile is safe.
    // A run reads the files on disk: unsaved edits of drills or courses would be checked stale.
    if (AnyCourseChanged()) {
        if (Dialogs().Question(MainWindowText::tr("Verify Study Material"),
                               MainWindowText::tr("Do you want to save the changes to course(s)?"), DlgButtons::YesNo,
                               DlgIcon::Question) == DlgYes &&
            SaveAll(false) != SaveAllResult::Done)
            return; // the failure was shown; checking the old files would mislead
    }
    const QString crsPath = m_session->Settings ? m_session->Settings->CrsPath : QString();
    const QDir folder(crsPath);
    QStringList courses;
    if (allCourses) {
        for (const QString &name : CourseCatalogue::CourseFiles(crsPath))
            courses << folder.filePath(name);
    } else if (!g_Contentsfilename.isEmpty()) {
        courses << folder.filePath(g_Contentsfilename);
    }

    // The run gets its own copy of the layout: loading courses in the editor changes the
    // session's (its semicolon replacement).
    std::shared_ptr<TKeyDataExt> layout;
    if (m_session->KeyData) {
        int result = 0;
        layout = LoadKeyData(m_session->KeyData->thefilename, &result);
        if (result != 1)
            layout = m_session->KeyData;
    }
    TVerifySetup setup;
    setup.courseFolder = crsPath;
    setup.workFolder = m_session->InstallFolder;
    if (layout) {
        const TKeyLevelLayout l = KeyLevelLayout(layout);
        setup.layout = l.keyboard;
        setup.hasKeyData = true;
        setup.materialBase = l.materialBase;
        setup.languageId = l.languageId;
        setup.keyboardFile = l.file;
    }
    // A course that names its layout is checked against it, as a learner types it.
    const QString kbdPath = m_session->Settings ? m_session->Settings->kbdPath : QString();
    auto layouts = std::make_shared<TTypableLayouts>(kbdPath);
    setup.courseLayout = [layouts](const QString &file) -> std::optional<TKeyLevelLayout> {
        if (auto data = layouts->Layout(file))
            return KeyLevelLayout(data);
        return std::nullopt;
    };

    const bool untypable = m_review && m_review->Untypable->isChecked();
    if (m_review) {
        // One window per run: the last one stops and goes.
        m_review->Cancel();
        m_review->hide();
        m_review->deleteLater();
    }
    m_review = new TReviewGenerator(this);
    m_review->setAttribute(Qt::WA_DeleteOnClose);
    if (m_session->Settings)
        m_review->SetProgramInfo(m_session->Settings->vKVVersion, m_session->Settings->vKVBuild,
                                 m_session->Settings->vKVCompiled);
    m_review->SetSaveFolder(m_session->InstallFolder);
    m_review->SetTypableCheck([layouts](const QString &file, QChar c) { return layouts->CanType(file, c); });
    {
        const QSignalBlocker quiet(m_review->Untypable);
        m_review->Untypable->setChecked(untypable);
    }
    connect(m_review, &TReviewGenerator::DrillRequested, this, &TAppForm::ShowFinding);
    m_review->move(geometry().center() - m_review->rect().center());
    m_review->Start(setup, courses);
}

void TAppForm::ShowFinding(const TVerifyEntry &entry)
{
    const QStringList led = entry.led.split(u'.');
    const CourseTreeModel &tree = *m_treeModel;
    QModelIndex found;
    for (int i = 0; i < tree.CourseCount() && !found.isValid(); ++i) {
        const QModelIndex courseNode = tree.CourseIndex(i);
        const TContents *c = TreeBuilder::Course(courseNode);
        if (!c || c->PureFileName.compare(entry.course, Qt::CaseInsensitive) != 0 || led.size() != 3)
            continue;
        // Lesson, exercise and drill by their numbers, as the log names them.
        QModelIndex node = courseNode;
        const int levels[] = {LevelLesson, LevelExercise, LevelDrill};
        for (int depth = 0; depth < 3 && node.isValid(); ++depth) {
            QModelIndex next;
            const int want = led[depth].toInt();
            for (int k = 0; k < tree.rowCount(node) && !next.isValid(); ++k) {
                const QModelIndex child = tree.index(k, 0, node);
                if (TreeBuilder::Level(child) != levels[depth])
                    continue;
                int number = 0;
                if (depth == 0)
                    number = TreeBuilder::Lesson(child)->ChapterNumber;
                else if (depth == 1)
                    number = TreeBuilder::Exercise(child)->ExerciseNumber;
                else
                    number = TreeBuilder::Drill(child)->EventNumber;
                if (number == want)
                    next = child;
            }
            node = next;
        }
        found = node;
    }
    if (!found.isValid()) {
        statusBar()->showMessage(
            MainWindowText::tr("The drill %1 of %2 is no longer there.").arg(entry.led, entry.course));
        return;
    }
    // Open the branch first: opening a collapsed node selects it, and the drill's page must be
    // filled once (it may ask about a missing text).
    QList<QModelIndex> parents;
    for (QModelIndex p = found.parent(); p.isValid(); p = p.parent())
        parents.prepend(p);
    for (const QModelIndex &p : parents)
        CourseTree->expand(p);
    SelectNode(found);
    const QString word = entry.Word();
    if (!word.isEmpty() && EditArea && EditArea->toPlainText().contains(word)) {
        EditArea->moveCursor(QTextCursor::Start);
        EditArea->find(word);
    }
}

} // namespace kv::app
