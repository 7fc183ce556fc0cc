// The main window's saving commands: Save All Changes, undo of the drill text, reload and
// close. The work is done by CourseSaver and DrillText; these handlers ask and wire.
#include "Sdimain.h"
#include "PreviewSession.h"

#include "AtomicFile.h"
#include "Contents.h"
#include "CourseCatalogue.h"
#include "Clock.h"
#include "Dialogs.h"
#include "MainWindowText.h"
#include "DynamicSettings.h"
#include "EventLdr.h"
#include "KeyDataExt.h"
#include "PathResolver.h"
#include "PrgSetup.h"
#include "Services.h"
#include "StartUp.h"
#include "User.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>
#include "CourseTreeModel.h"

#include <algorithm>

namespace kv::app {

// The saver writes the course file first; only when that succeeded are the document's unwritten
// drill texts written. A failure there turns the whole result into Failed, with the names of the
// failed texts joined into the error. The document is marked saved only after both steps have
// succeeded.
CourseSaveResult TAppForm::SaveCourseFile(TContents &course)
{
    CourseSaveResult r = m_saver.SaveCourseFile(course);
    // The drill texts are part of the course: it is saved when they are written too.
    kv::CourseDocument *doc = DocumentOf(&course);
    QStringList texts;
    if (r.outcome == SaveOutcome::Saved && !WriteDrillTexts(*doc, &texts)) {
        r.outcome = SaveOutcome::Failed;
        r.error = QStringLiteral("drill text not written: ") + texts.join(QStringLiteral(", "));
    }
    if (r.outcome == SaveOutcome::Saved)
        doc->SetSaved();
    // The preview reads the file again; its copy of the old file is stale now.
    if (r.outcome == SaveOutcome::Saved && PreviewContentsFileName == course.PureFileName) {
        PreviewContents.reset();
        PreviewContentsFileName.clear();
    }
    // The titles are refreshed whatever the outcome, a failed save included.
    UpdateTitles();
    return r;
}

// Stops at the first course in the session's list with EditorChanges set; an empty list gives
// false.
bool TAppForm::AnyCourseChanged() const
{
    for (const auto &c : m_session->ContList)
        if (c->EditorChanges)
            return true;
    return false;
}

// Both save commands follow the courses' change flags, while undo depends only on the drill text
// open in the editor having an unwritten edit.
void TAppForm::UpdateSaveActions()
{
    const bool save = AnyCourseChanged();
    SaveChanges1->setEnabled(save);
    ActSave->setEnabled(save);
    UndoChanges1->setEnabled(DrillTextChanged());
}

// Opening the File menu refreshes the save commands, so they match edits made since they were last
// set.
void TAppForm::File1Click()
{
    UpdateSaveActions();
}

void TAppForm::Edit1Click()
{
    UndoChanges1->setEnabled(DrillTextChanged());
}

// Returns false without running the body while another command runs. A close asked for during the
// body only sets m_closePending; it is replayed through a zero-delay single shot after m_busy is
// cleared, so that closeEvent then finds nothing running.
bool TAppForm::RunExclusive(const std::function<void()> &body)
{
    // Boxes and progress painting run nested event loops: a second command must wait its turn.
    if (m_busy)
        return false;
    m_busy = true;
    body();
    m_busy = false;
    if (m_closePending) {
        m_closePending = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
    return true;
}

// Confines g_EditorFileName to the course folder under the installation; an empty result means the
// path was refused, with the reason in error.
QString TAppForm::DrillTextPath(QString *error) const
{
    return PathResolver::Confine(m_session->InstallFolder, m_session->Settings->CrsPath, g_EditorFileName, error);
}

// Records the file and its document without filling the editor boxes. DrillTextRead is reset
// first, so a refused path leaves an empty record rather than the previous file's.
void TAppForm::SetDrillTextFile(TContents *course, const QString &file)
{
    g_EditorFileName = file;
    m_textDoc = DocumentOf(course);
    // What the file holds now; nothing when it is not there or not to be read.
    DrillTextRead = DrillTextFile();
    QString refused;
    if (const QString path = DrillTextPath(&refused); !path.isEmpty())
        ReadDrillText(path, &DrillTextRead);
}

// Unlike SetDrillTextFile, this also fills the boxes and reports errors; the result is
// LoadDrillText's.
bool TAppForm::OpenDrillText(TContents *course, const QString &file)
{
    g_EditorFileName = file;
    m_textDoc = DocumentOf(course);
    return LoadDrillText();
}

// A drill shown without a text file: with the name and document cleared, DrillTextEdited and
// DrillTextChanged ignore the editor. The event type is kept for the KEY2 checks.
void TAppForm::DrillShown(const kv::TEventLoader &drill)
{
    g_EditorFileName.clear();
    m_textDoc = nullptr;
    G_eventType = drill.EventType;
}

// Each edit replaces the document's text for the open file, passing the file's text as last read,
// in shown form, alongside the edit. key2 holds for the event type KEY2 in any letter case.
void TAppForm::DrillTextEdited(const QString &text, bool wraps)
{
    if (!m_textDoc || g_EditorFileName.isEmpty())
        return;
    kv::DocText edited;
    edited.text = text;
    edited.key2 = G_eventType.compare(QStringLiteral("KEY2"), Qt::CaseInsensitive) == 0;
    edited.wraps = wraps;
    m_textDoc->SetDrillText(g_EditorFileName, ShowDrillLines(DrillTextRead.lines).join(u'\n'), edited);
    UpdateSaveActions();
}

// Each part the session lacks (settings, current course, key data, editor) stays at
// DrillEditContext's default.
kv::DrillEditContext TAppForm::DrillContext() const
{
    kv::DrillEditContext c;
    const EditorSession &s = *m_session;
    c.installFolder = s.InstallFolder;
    c.courseFolder = s.Settings ? s.Settings->CrsPath : QString();
    if (CurrentContents)
        c.courseId = CurrentContents->VCourseID;
    if (s.KeyData) {
        c.materialBase = s.KeyData->materialBase;
        c.languageId = s.KeyData->keyboardlanguageid;
    }
    if (s.Editor)
        c.alternativeKeyboard = s.Editor->alternativeKeyboard;
    return c;
}

// An empty text clears the status bar message instead of showing an empty one.
void TAppForm::ShowStatus(const QString &text)
{
    if (text.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(text);
}

// Only the drill shown now may offer the review update; a request from any other drill is dropped.
void TAppForm::OfferDrillReview(const kv::TEventLoader *drill, const QString &question)
{
    if (CurrentEvent == drill)
        OfferReviewUpdate(CurrentContents, question);
}

// True only when a file is open together with its document and that document lists the file among
// its unwritten texts.
bool TAppForm::DrillTextChanged() const
{
    return m_textDoc && !g_EditorFileName.isEmpty() && m_textDoc->UnwrittenTexts().contains(g_EditorFileName);
}

// Each unwritten text is written to its confined path after the file there is read. A refused
// path, a failed read or a failed write reports an error, adds the file to failed and goes on with
// the next text. The result is false if any text failed.
bool TAppForm::WriteDrillTexts(kv::CourseDocument &doc, QStringList *failed)
{
    bool ok = true;
    for (const QString &file : doc.UnwrittenTexts()) {
        const std::optional<kv::DocText> text = doc.DrillText(file);
        QString error;
        const QString path =
            PathResolver::Confine(m_session->InstallFolder, m_session->Settings->CrsPath, file, &error);
        // The file keeps its encoding and header lines.
        DrillTextFile read;
        if (path.isEmpty() || !ReadDrillText(path, &read)) {
            ReportError(-501, MainWindowText::tr("File %1 write error: %2").arg(file, error));
            ok = false;
            if (failed)
                *failed << file;
            continue;
        }
        // The lines are normalised with the key2 and wraps flags stored with the edit, not the
        // current editor state.
        const QStringList lines = NormaliseDrillLines(text->text.split(u'\n'), text->key2, text->wraps);
        if (!WriteDrillText(path, lines, read, &error)) {
            ReportError(-501, MainWindowText::tr("File %1 write error: %2").arg(file, error));
            ok = false;
            if (failed)
                *failed << file;
            continue;
        }
        const QString shown = ShowDrillLines(lines).join(u'\n');
        // The document is told that the file now holds the shown form of what was written.
        doc.TextWritten(file, shown);
        // Only the text open in the editor needs its read record and its box brought up to date.
        if (&doc != m_textDoc || file != g_EditorFileName)
            continue;
        if (DrillTextFile written; ReadDrillText(path, &written))
            DrillTextRead = written;
        // Comparing first leaves the box alone when normalising changed nothing, since
        // setPlainText clears its undo history. The signal blocker keeps DrillTextEdited from
        // recording the normalised text as a new edit.
        if (EditArea->toPlainText() != shown) {
            const QSignalBlocker block(EditArea);
            EditArea->setPlainText(shown);
        }
    }
    UpdateSaveActions();
    return ok;
}

// Fails with an error box when no file is open, the path is refused, the read fails or the file
// does not exist. DrillTextRead is replaced only after a successful read of an existing file.
bool TAppForm::LoadDrillText()
{
    if (g_EditorFileName.isEmpty())
        return false;
    QString refused;
    const QString path = DrillTextPath(&refused);
    if (path.isEmpty()) {
        ReportError(-501, MainWindowText::tr("File %1 not read: %2").arg(g_EditorFileName, refused));
        return false;
    }
    DrillTextFile read;
    if (!ReadDrillText(path, &read)) {
        ReportError(-501, MainWindowText::tr("File %1 read error").arg(g_EditorFileName));
        return false;
    }
    if (!read.exists) {
        ReportError(-501, MainWindowText::tr("File %1 is missing!").arg(g_EditorFileName));
        return false;
    }
    DrillTextRead = read;
    // What the author typed and has not saved is what shows.
    const std::optional<kv::DocText> edited = m_textDoc ? m_textDoc->DrillText(g_EditorFileName) : std::nullopt;
    const QString text = edited ? edited->text : ShowDrillLines(read.lines).join(u'\n');
    // Both boxes get the same text with their signals blocked, so filling them is not taken as an
    // edit.
    for (QPlainTextEdit *box : {EditArea, NewKeysMemo1}) {
        const QSignalBlocker block(box);
        box->setPlainText(text);
    }
    UpdateSaveActions();
    return true;
}

// Asks once per changed course, in list order. No skips that course. When closing, Cancel is
// offered as well and stops at once: the courses already saved stay saved, and no result boxes or
// autosave follow. Errors are collected and shown after the loop, at most one box for each kind.
TAppForm::SaveAllResult TAppForm::SaveAll(bool closing)
{
    // The drill page flags CurrentContents: it must point at the course the tree shows again.
    TContents *const current = CurrentContents;
    QStringList failed;
    QStringList notExported;
    QStringList exportNotes;
    bool cancelled = false;
    for (const auto &c : m_session->ContList) {
        if (!c->EditorChanges)
            continue;
        // Each course in turn is current while its question and save run; the pointer saved above
        // is put back after the loop, on cancel as well.
        CurrentContents = c.get();
        const int answer =
            Dialogs().Question(MainWindowText::tr("Save Changes"),
                               MainWindowText::tr("Do you want to save the changes to course: %1").arg(c->Name),
                               closing ? DlgButtons::YesNoCancel : DlgButtons::YesNo, DlgIcon::Question);
        if (answer == DlgCancel) {
            cancelled = true;
            break;
        }
        if (answer != DlgYes)
            continue;
        // Every failure line starts with the course's file name, so the box can name each course.
        const CourseSaveResult r = SaveCourseFile(*c);
        if (r.outcome == SaveOutcome::Failed)
            failed << c->PureFileName + QStringLiteral(": ") + r.error;
        for (const QString &e : r.exportErrors)
            notExported << c->PureFileName + QStringLiteral(": ") + e;
        for (const QString &n : r.exportNotes)
            exportNotes << c->PureFileName + QStringLiteral(": ") + n;
    }
    CurrentContents = current;
    if (cancelled) {
        UpdateTitles();
        UpdateSaveActions();
        return SaveAllResult::Cancelled;
    }
    if (!failed.isEmpty())
        Dialogs().Message(MainWindowText::tr("Save Changes"),
                          MainWindowText::tr("Failed to save the course Files\nThe files are in use!\namount of failures: %1\n%2")
                              .arg(failed.size())
                              .arg(failed.join(u'\n')),
                          DlgIcon::Error);
    if (!notExported.isEmpty())
        Dialogs().Message(MainWindowText::tr("Save Changes"),
                          MainWindowText::tr("Saved, but not exported:\n%1").arg(notExported.join(u'\n')),
                          DlgIcon::Warning);
    if (!exportNotes.isEmpty())
        Dialogs().Message(MainWindowText::tr("Save Changes"),
                          MainWindowText::tr("Saved and exported, with a change:\n%1").arg(exportNotes.join(u'\n')),
                          DlgIcon::Information);
    // The copies follow: what was written goes, what failed is kept for the next start.
    Autosave();
    UpdateTitles();
    UpdateSaveActions();
    // Done only when no course failed to save; export errors and notes do not count as failures.
    return failed.isEmpty() ? SaveAllResult::Done : SaveAllResult::Failed;
}

// True when nothing changed or everything was saved, and false on Cancel. After a failed save the
// author is asked whether to go on, with goOnAnyway appended to the question; closeEvent, for
// example, passes "Close anyway?".
bool TAppForm::DecideChanges(const QString &goOnAnyway)
{
    if (!AnyCourseChanged())
        return true;
    const SaveAllResult r = SaveAll(true);
    if (r == SaveAllResult::Cancelled)
        return false;
    return r == SaveAllResult::Done ||
           Dialogs().Question(MainWindowText::tr("Save Changes"),
                              MainWindowText::tr("Some changes could not be saved. %1").arg(goOnAnyway), DlgButtons::YesNo,
                              DlgIcon::Warning) == DlgYes;
}

// The result is ignored: a click while another command runs is dropped.
void TAppForm::SaveChanges1Click()
{
    RunExclusive([this] { SaveAll(false); });
}

// The file's text is put into the document as a new text for the open file, and then the boxes are
// reloaded from the file.
void TAppForm::UndoChanges1Click()
{
    // Back to the file's text, as one more step: the edits can be redone.
    RunExclusive([this] {
        if (!m_textDoc || g_EditorFileName.isEmpty())
            return;
        QString refused;
        const QString path = DrillTextPath(&refused);
        DrillTextFile read;
        if (path.isEmpty()) {
            ReportError(-501, MainWindowText::tr("File %1 not read: %2").arg(g_EditorFileName, refused));
            return;
        }
        if (!ReadDrillText(path, &read)) {
            ReportError(-501, MainWindowText::tr("File %1 read error").arg(g_EditorFileName));
            return;
        }
        if (!read.exists) {
            ReportError(-501, MainWindowText::tr("File %1 is missing!").arg(g_EditorFileName));
            return;
        }
        const QString saved = ShowDrillLines(read.lines).join(u'\n');
        const std::optional<kv::DocText> edited = m_textDoc->DrillText(g_EditorFileName);
        // The edit's key2 and wraps are kept; with no edit recorded, a default DocText is used.
        kv::DocText text = edited.value_or(kv::DocText{});
        text.text = saved;
        m_textDoc->SetDrillText(g_EditorFileName, saved, text, false);
        LoadDrillText();
    });
}

// A node is kept as its row path plus its course's file name, so that it can be found again in a
// rebuilt tree. A node with no course leaves the file empty.
TAppForm::TreePlace TAppForm::PlaceOf(const QModelIndex &node) const
{
    TreePlace place;
    for (const int i : CourseTreeModel::PathOf(node))
        place.path << i;
    if (const TContents *c = TreeBuilder::CourseOf(node))
        place.file = c->PureFileName;
    return place;
}

// The course is found by its file name; if none matches, the index stays invalid and an invalid
// index is returned. Each row is clamped to the rows there now: a step of 7 under a node that now
// has 3 children lands on row 2. A path deeper than the tree ends at the deepest node reached.
QModelIndex TAppForm::ItemAt(const TreePlace &place) const
{
    QModelIndex item;
    for (int i = 0; i < m_treeModel->CourseCount() && !item.isValid(); ++i) {
        const TContents *c = TreeBuilder::CourseOf(m_treeModel->CourseIndex(i));
        if (c && c->PureFileName == place.file)
            item = m_treeModel->CourseIndex(i);
    }
    // A lesson or drill that is gone leaves the author at its last sibling, or its parent.
    for (int index : place.path) {
        const int count = item.isValid() ? m_treeModel->rowCount(item) : 0;
        if (count == 0)
            break;
        item = m_treeModel->index(std::clamp(index, 0, count - 1), 0, item);
    }
    return item;
}

// Refused while the preview runs; the question comes only when some course has changes.
void TAppForm::ReloadCourselist1Click()
{
    if (RefusedWhilePreview())
        return;
    RunExclusive([this] {
        if (AnyCourseChanged() &&
            Dialogs().Question(
                MainWindowText::tr("Reload Courses"),
                MainWindowText::tr("Some changes were made. Are you sure you want to lose unsaved changes to course(s)?"),
                DlgButtons::YesNo, DlgIcon::None) != DlgYes)
            return;
        // A layout that was missing at start may be there now: the lists and the courses' key
        // levels need it, so it is read before the courses.
        if (!m_session->KeyDataLoaded && StartUp(*m_session, nullptr).LoadKeyData()) {
            StartUp(*m_session, nullptr).FillChoiceLists();
            ShowChoiceLists();
            // The active language is taken from the session once the lists are filled again.
            g_activelang = m_session->ActiveLang;
        }
        ReloadCourses();
    });
}

// Depth first: a node is recorded and its children visited only when it is expanded, so an
// expanded node under a collapsed parent is not recorded.
QList<TAppForm::TreePlace> TAppForm::OpenBranches() const
{
    QList<TreePlace> open;
    std::function<void(const QModelIndex &)> collect = [&](const QModelIndex &item) {
        if (!CourseTree->isExpanded(item))
            return;
        open << PlaceOf(item);
        for (int i = 0; i < m_treeModel->rowCount(item); ++i)
            collect(m_treeModel->index(i, 0, item));
    };
    for (int i = 0; i < m_treeModel->CourseCount(); ++i)
        collect(m_treeModel->CourseIndex(i));
    return open;
}

// A place is expanded only when ItemAt finds exactly its path; a clamped or shortened match is
// skipped, so a removed branch does not open a neighbour.
void TAppForm::ReopenBranches(const QList<TreePlace> &open)
{
    m_buildingTree = true;
    for (const TreePlace &p : open)
        if (const QModelIndex item = ItemAt(p); item.isValid() && PlaceOf(item).path == p.path)
            CourseTree->expand(item);
    m_buildingTree = false;
}

// The selection and the open branches are captured before LoadCourses replaces the tree. On
// failure the result is false, and the drill file and the autosave stay as they were.
bool TAppForm::ReloadCourses()
{
    const TreePlace current = PlaceOf(CourseTree->currentIndex());
    const QList<TreePlace> open = OpenBranches();

    // The flags go only when the courses were really replaced.
    if (!LoadCourses(false))
        return false;
    g_EditorFileName.clear();
    DrillTextRead = DrillTextFile();
    // The autosaved copies held the changes that the reload has just thrown away.
    RemoveAutosave();
    ReopenBranches(open);
    // The selection comes back only when the old one belonged to a course.
    if (!current.file.isEmpty())
        SelectNode(ItemAt(current));
    UpdateTitles();
    UpdateSaveActions();
    return true;
}

// Before start-up has finished, or once the teardown has begun, the close passes straight through.
// Otherwise the order is: end the preview, wait for a running command, ask about changes, then
// tear down.
void TAppForm::closeEvent(QCloseEvent *e)
{
    if (!m_started || m_closing) {
        QMainWindow::closeEvent(e);
        return;
    }
    // The preview ends first (its views close without asking); the close follows it.
    if (PreviewRunning()) {
        m_closeAfterPreview = true;
        e->ignore();
        m_preview->End();
        return;
    }
    // A close during a save or reload waits until that run is over.
    if (m_busy) {
        m_closePending = true;
        e->ignore();
        return;
    }
    bool close = true;
    // Under RunExclusive no other command starts while the questions are open. Clearing
    // m_closePending inside stops RunExclusive from queuing a second close.
    RunExclusive([&] {
        close = DecideChanges(MainWindowText::tr("Close anyway?"));
        // This close answers any other that was asked for meanwhile.
        m_closePending = false;
    });
    if (!close) {
        e->ignore();
        return;
    }
    // From here on, Autosave returns at once and any later closeEvent passes straight through.
    m_closing = true;
    // The author has decided about every change.
    if (m_autosaveTimer)
        m_autosaveTimer->Stop();
    RemoveAutosave();

    // Where the author was, for the next start; the profile is written below.
    KeepWindowPlaces();
    EditorSession &s = *m_session;
    // The tree model is cleared before the course list, so that no tree node still refers to a
    // course when the courses go.
    m_buildingTree = true;
    m_treeModel->Clear();
    ForgetCurrent();
    PreviewContents.reset();
    PreviewContentsFileName.clear();
    m_saver.ForgetAll();
    s.ReadProblems.clear();
    s.ContList.clear();

    if (s.Policy && s.Policy->GetSettingBo(QStringLiteral("ostrelmode")))
        Dialogs().Message(QStringLiteral("Kestrova Ostrel"),
                          MainWindowText::tr("Notice: To make your new courses or adjusted lessons available to students,  "
                                             "Kestrova Ostrel Server needs to be restarted!\nPlease stop and start server "
                                             "from Start Menu/Kestrova Ostrel"),
                          DlgIcon::Information);
    if (s.Editor)
        s.Editor->updateToDatabase();
    QMainWindow::closeEvent(e);
}

// A fixed folder inside the installation folder.
QString TAppForm::AutosaveFolder() const
{
    return m_session->InstallFolder + QStringLiteral("/KVEditor.autosave");
}

// Removes the folder with everything in it; a folder that is not there counts as removed.
void TAppForm::RemoveAutosave()
{
    QDir(AutosaveFolder()).removeRecursively();
}

namespace {
// The unsaved drill text: its bytes as the file would get them, and the file they belong to.
const QString kDrillTextCopy = QStringLiteral("drilltext.bytes");
const QString kDrillTextTarget = QStringLiteral("drilltext.target");
} // namespace

// Returns true and keeps nothing when the open text has no unwritten edit or its path is refused.
// Otherwise the editor's current text is normalised as a real write would do it and written with
// DrillTextRead's encoding and header lines. Both names go into kept even when a write failed, so
// the sweep in Autosave leaves them.
bool TAppForm::AutosaveDrillText(QStringList *kept)
{
    QString error;
    const QString target = DrillTextChanged() ? DrillTextPath(&error) : QString();
    if (target.isEmpty())
        return true;
    const QDir dir(AutosaveFolder());
    if (!dir.mkpath(QStringLiteral(".")))
        return false;
    const bool key2 = G_eventType.compare(QStringLiteral("KEY2"), Qt::CaseInsensitive) == 0;
    const bool wraps = EditArea->lineWrapMode() != QPlainTextEdit::NoWrap;
    const QStringList lines = NormaliseDrillLines(EditArea->toPlainText().split(u'\n'), key2, wraps);
    // The name as the course gives it: the restore confines it to the course folder again.
    const bool ok = WriteDrillText(dir.filePath(kDrillTextCopy), lines, DrillTextRead, &error) &&
                    AtomicWriter::WriteFile(dir.filePath(kDrillTextTarget), g_EditorFileName.toUtf8());
    *kept << kDrillTextCopy << kDrillTextTarget;
    return ok;
}

// Does nothing unless the target file can be opened. Once it has been read, both autosave files
// are removed whatever the answer or outcome, so the offer is made only once. A target that no
// longer confines, or a copy that cannot be opened, skips the question.
void TAppForm::OfferDrillTextRestore()
{
    const QDir dir(AutosaveFolder());
    QFile targetFile(dir.filePath(kDrillTextTarget));
    if (!targetFile.open(QIODevice::ReadOnly))
        return;
    const QString target = QString::fromUtf8(targetFile.readAll());
    targetFile.close();
    QFile copy(dir.filePath(kDrillTextCopy));
    QString error;
    // Only a file inside the installation is written back.
    const QString confined = m_session->Settings ? PathResolver::Confine(m_session->InstallFolder,
                                                                              m_session->Settings->CrsPath, target,
                                                                              &error)
                                                 : QString();
    if (!confined.isEmpty() && copy.open(QIODevice::ReadOnly) &&
        Dialogs().Question(MainWindowText::tr("Restore Drill Text"),
                           MainWindowText::tr("Changes to the drill text %1 were not saved when the editor last ended. "
                                              "Restore them?")
                               .arg(QFileInfo(target).fileName()),
                           DlgButtons::YesNo, DlgIcon::Question) == DlgYes) {
        // The bytes are written back unchanged, since they were already encoded for the file.
        if (!AtomicWriter::WriteFile(confined, copy.readAll(), &error))
            ReportError(-501, MainWindowText::tr("File %1 write error: %2").arg(target, error));
    }
    copy.close();
    QFile::remove(dir.filePath(kDrillTextCopy));
    QFile::remove(dir.filePath(kDrillTextTarget));
}

// The drill text is kept first, then each changed course is saved into the folder under its own
// file name. Files not written in this round are removed, so a course that was saved or undone
// loses its copy; with nothing kept, the whole folder goes. The result is false if any write
// failed or the folder could not be made.
bool TAppForm::Autosave()
{
    if (m_closing)
        return true;
    const QDir dir(AutosaveFolder());
    QStringList kept;
    bool ok = AutosaveDrillText(&kept);
    for (const auto &c : m_session->ContList) {
        if (!c->EditorChanges)
            continue;
        // An empty kept list means the folder has not been made yet in this round.
        if (kept.isEmpty() && !dir.mkpath(QStringLiteral(".")))
            return false;
        // Written like the course file itself (atomically), under the same name.
        const QString lastError = c->LastSaveError;
        // LastSaveError is put back after the copy, so the copy does not replace what the last
        // real save reported. The save comes first in the condition, so it runs even after an
        // earlier failure.
        ok = c->SaveToFile(dir.filePath(c->PureFileName)) == 0 && ok;
        c->LastSaveError = lastError;
        kept << c->PureFileName;
    }
    if (kept.isEmpty()) {
        RemoveAutosave();
        return true;
    }
    for (const QString &name : dir.entryList(QDir::Files))
        if (!kept.contains(name))
            QFile::remove(dir.filePath(name));
    return ok;
}

// Maps each course file name found in the folder to the path of its copy. The map is empty when
// there is no copy or the author declines, and in both cases the whole folder is removed.
QHash<QString, QString> TAppForm::OfferRestore()
{
    QHash<QString, QString> restore;
    const QDir dir(AutosaveFolder());
    const QStringList names = CourseCatalogue::CourseFiles(dir.path());
    if (names.isEmpty()) {
        RemoveAutosave();
        return restore;
    }
    if (Dialogs().Question(MainWindowText::tr("Restore Courses"),
                           MainWindowText::tr("Changes to these courses were not saved when the editor last ended: "
                                              "%1. Restore them?")
                               .arg(names.join(QStringLiteral(", "))),
                           DlgButtons::YesNo, DlgIcon::Question) != DlgYes) {
        RemoveAutosave();
        return restore;
    }
    for (const QString &name : names)
        restore.insert(name, dir.filePath(name));
    return restore;
}

} // namespace kv::app
