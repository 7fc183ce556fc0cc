#pragma once
// The editor's main window: the course tree on the left, the page of the selected node on the
// right. Handlers keep their system names and stay thin; the work is done by StartUp,
// CourseCatalogue, TreeBuilder and DetailPages.
#include "CourseDocument.h"
#include "CourseSaver.h"
#include "DrillPage.h"
#include "DrillTextFile.h"
#include "KeySequenceGenerator.h"
#include "MsgForm.h"
#include "TreeBuilder.h"

#include <QModelIndex>

#include <QMainWindow>
#include <QHash>
#include <QPointer>
#include <functional>
#include <map>
#include <vector>
#include <memory>

class QAction;
class QCloseEvent;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolBar;
class QTreeView;

namespace kv {
class TKeyDataExt;
struct TVerifyEntry;
class ITimer;
struct SettingsEdits;
}
class QUndoGroup;

namespace kv::app {

class EditorSession;
class TNewKeysForm1;
class CoursePage;
class LessonPage;
class ExercisePage;
class DrillPage;
class TTheSettingsDlg;
class TAboutBox;
class TKeyboardWindow;
class TReviewGenerator;
class PreviewSession;
class CourseTreeModel;

// Pages of Notebook1, in order.
enum NotebookPage : int { PageContents = 0, PageChapter = 1, PageExercise = 2, PageEvent = 3 };

struct AppOptions {
    // The installation folder (absolute); empty = $KESTROVA_HOME or the default one.
    QString installFolder;
    // Tests run start-up themselves; the program lets the constructor do it.
    bool runFormCreate = true;
};

class TAppForm : public QMainWindow, private IDrillPageHost {
    Q_OBJECT
public:
    explicit TAppForm(const AppOptions &options = {}, QWidget *parent = nullptr);
    ~TAppForm() override;

    // 0 while the editor runs; the non-zero exit status once start-up decided to quit.
    int QuitStatus() const { return m_quitStatus; }
    bool QuitRequested() const { return m_quitStatus != 0; }

    EditorSession *Session() const { return m_session.get(); }
    // The loaded courses, in catalogue order (owned by the session).
    const std::vector<std::unique_ptr<kv::TContents>> &ContList() const override;
    TMyMsgForm *MsgForm() const { return m_msgForm; }

    // The node selected in the tree and what it belongs to; null pointers above its level.
    struct Selection {
        int level = -1;
        kv::TContents *course = nullptr;
        kv::TChapter *lesson = nullptr;
        kv::TExercise *exercise = nullptr;
        kv::TEventLoader *drill = nullptr;
    };
    Selection Current() const { return {CurrentLevel, CurrentContents, CurrentChapter, CurrentExercise, CurrentEvent}; }
    // The profile was made at this start: the first selection opens the settings.
    bool NewUser() const { return newuser; }
    void SetNewUser(bool on) { newuser = on; }
    // The language of the interface (the settings' language code); empty before start-up.
    const QString &ActiveLanguage() const { return g_activelang; }
    // The copy of the current course preview runs, and its file name.
    // The shown course as last saved, read when first asked for.
    const kv::TContents *PreviewCourse() const;
    const QString &PreviewCourseFile() const { return PreviewContentsFileName; }

    // The keys of the selected exercise: studied before it, and introduced by it.
    const QString &StudiedKeys() const override { return G_thekeys; }
    const QString &NewKeys() const { return G_newkeys; }
    // The drill text file the drill page edits (as field 4 names it); empty for none.
    const QString &DrillTextName() const { return g_EditorFileName; }
    // The type of the drill the drill page shows.
    const QString &ShownDrillType() const { return G_eventType; }

    // ---- handlers ----
    // Start-up; answers false when the program must quit (QuitStatus() then says how).
    bool FormCreate();
    void FormActivate();
    // Scans the course folder and rebuilds ContList and the tree. At the first start a missing
    // course file ends the program; a later reload keeps what is loaded.
    void LoadCourseList();
    // The course tree: its model, and the node selected in it.
    CourseTreeModel &TreeModel() const { return *m_treeModel; }
    QModelIndex CurrentNode() const;
    // Selects the node (as a user click does) and fills its page.
    void SelectNode(const QModelIndex &node);
    // Selects the course of a file given on the command line; a file from outside the course
    // folder is offered to be copied in.
    bool SelectCourseFile(const QString &path);
    // Imports another tutor's course (KTouch .xml, GNU Typist .typ) into the course folder,
    // asking before anything there is replaced; reloads and selects it.
    bool ImportCourseFile(const QString &source);

    // ---- structure edits (SdimainStructure.cpp) ----
    // insert: entry 1 (before the selected node; on a course node a new course), else add.
    void FileNew1Execute(bool insert);
    void AddNewCourse1Click();
    void DeleteNode();
    void ArrowUpDown(int delta);
    // Opens the current course's file with the desktop's program for it.
    void EditCurrentCourse1Click();
    // Introduced keys of the current exercise (SdimainNewKeys.cpp).
    void AddNewkeysClick();
    void EditNewkeysClick();
    void RemoveNewkeysClick();
    void ExcNewKeysListClick();
    // "Generate Drill" on the new-keys drill page (SdimainGenerate.cpp); nullptr puts back the
    // generator that makes nothing.
    void AutoGenerateNewKeysClick() override;
    // Moves the dragged exercise or drill before (below false) or after target, its sibling,
    // as one undo step (CourseTreeDrag.cpp). False when refused.
    bool CourseTreeDrop(const QModelIndex &dragged, const QModelIndex &target, bool below);
    void SetKeySequenceGenerator(std::unique_ptr<kv::IKeySequenceGenerator> generator);
    // The course's document with its undo stack, made when first asked for.
    kv::CourseDocument *DocumentOf(kv::TContents *course) override;

    // ---- saving ----
    // Writes one course to its file; every save of a course goes through here.
    CourseSaveResult SaveCourseFile(kv::TContents &course);
    // Builds the course's review database in the generator window (busy guard, save question
    // first); true when the files were written.
    bool RunReviewBuild(kv::TContents *course);
    // When the course has no review data yet: asks "... now?" (question, the second line) and
    // builds on Yes. Answers whether a build completed.
    bool OfferReviewUpdate(kv::TContents *course, const QString &question) override;
    // True while any course holds changes that were not written (its stack is not clean).
    bool AnyCourseChanged() const;
    // Save and undo follow the flags.
    void UpdateSaveActions() override;
    CourseSaver &Saver() { return m_saver; }
    // Reads course folder + g_EditorFileName into the editing area (the document's text when
    // the author has edited it); false when it was not there or could not be read (reported,
    // the area keeps its text).
    bool LoadDrillText();
    // Writes the document's edited drill texts; false when one could not be written (reported,
    // it stays unsaved).
    bool WriteDrillTexts(kv::CourseDocument &doc, QStringList *failed = nullptr);
    // The text on the drill page differs from its file.
    bool DrillTextChanged() const;
    // The editing area edits file (g_EditorFileName), a text of course, as the file holds it
    // now; its edits go to the course's document. The area keeps its text.
    void SetDrillTextFile(kv::TContents *course, const QString &file);
    // Unsaved courses are kept in AutosaveFolder() every minute and after a failed save, and
    // offered at the next start. False when they could not be written.
    QString AutosaveFolder() const;
    bool Autosave();
    // Save All Changes, Reload, Verify and closing never run inside each other.
    bool Busy() const { return m_busy; }

    // ---- preview ----
    // True while a preview runs; edits that would free what it runs are refused meanwhile.
    bool PreviewRunning() const;
    PreviewSession *Preview() const { return m_preview.get(); }
    // Toolbar, Tools menu and tree pop-up "Preview": the drill, else the lesson from the
    // selected exercise. The run starts by a queued call, after the menu has closed.
    void TestDriveBtnClick();
    // True, with a status note, while a preview runs.
    bool RefusedWhilePreview();
    // Whether the selected node has something a preview can start: a drill, or a lesson or
    // exercise of a lesson that has exercises. The preview commands are enabled exactly then.
    bool CanPreviewSelection() const;

    // ---- settings and the small windows (SdimainWindows.cpp) ----
    // Applies what the author changed in the settings dialog. Reloads the courses only when
    // the layout file, the filter or the interface language changes, after offering to save
    // what is unsaved. False when nothing was applied (the author kept unsaved changes).
    bool ApplySettings(const kv::SettingsEdits &edits);

public slots:
    void CourseTreeChange();
    void CourseTreeExpanded(const QModelIndex &node);
    void CourseTreeExpanding(const QModelIndex &node);
    void CourseTreeMouseDown(const QPoint &pos);
    void ReloadCourselist1Click();
    void ImportCourse1Click();
    void SaveChanges1Click();
    void UndoChanges1Click();
    void File1Click();
    void Edit1Click();
    void AdvancedGoals1Click();
    void HelpAbout1Click();
    void Settings1Click();
    void ShowVirtualKbdClick();
    // Tools menu: the current course, or every course of the course folder.
    void VerifyUsedCharacters1Click();
    void VerifyAllMaterial1Click();
    void UpdateReviewWizard1Click();
    // The current course's lesson plan, written into the installation and opened; or shown
    // for printing (SdimainPlan.cpp).
    void GenerateLessonPlan1Click();
    void PrintLessonPlan1Click();
    void LayoutFilterChange() {}
    void LangFilterChange() {}

protected:
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool newuser = false;
    QString g_activelang;
    QString g_Contentsfilename; // file name (without folder) of the current course
    int CurrentLevel = -1;
    kv::TContents *CurrentContents = nullptr;
    kv::TChapter *CurrentChapter = nullptr;
    kv::TExercise *CurrentExercise = nullptr;
    kv::TEventLoader *CurrentEvent = nullptr;
    // A second copy of the current course, read again from its file, for preview.
    mutable std::unique_ptr<kv::TContents> PreviewContents;
    QString PreviewContentsFileName;

    // Controls; their object names are these member names.
    QStackedWidget *Notebook1 = nullptr;
    QLabel *DebugLabel = nullptr;

    QMenu *File1 = nullptr, *Edit1 = nullptr, *Tools1 = nullptr, *Help1 = nullptr, *PopupMenu1 = nullptr;
    QAction *FileNew1 = nullptr, *FileNew2 = nullptr, *SaveChanges1 = nullptr, *ReloadCourselist1 = nullptr,
            *Exit1 = nullptr;
    QAction *UndoChanges1 = nullptr, *EditCurrentCourse1 = nullptr;
    // Structure and introduced-key edits of the current course.
    QAction *Undo1 = nullptr, *Redo1 = nullptr;
    QAction *TestDrive1 = nullptr, *RunKestrova1 = nullptr, *VerifyUsedCharacters1 = nullptr,
            *VerifyAllMaterial1 = nullptr, *UpdateReviewWizard1 = nullptr, *GenerateLessonPlan1 = nullptr,
            *AdvancedGoals1 = nullptr, *ShowVirtualKbd1 = nullptr, *Settings1 = nullptr;
    QAction *HelpAbout1 = nullptr;
    QAction *ImportCourse1 = nullptr;
    QAction *PopNew1 = nullptr, *PopNew2 = nullptr, *PopDelete = nullptr, *PopPreview = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QAction *ToolNew = nullptr, *ActSave = nullptr, *ArrowUp = nullptr, *ArrowDown = nullptr, *TestDriveBtn = nullptr,
            *SettingsBtn = nullptr, *ShowVirtualKbd = nullptr;

    TNewKeysForm1 *NewKeysForm1 = nullptr;
    TTheSettingsDlg *TheSettingsDlg = nullptr;
    TAboutBox *AboutBox = nullptr;
    TKeyboardWindow *KeyboardWindow = nullptr;

    // Nothing is current: no command reaches a course that may be gone.
    void ForgetCurrent();
    void BuildUi();
    void BuildStructureActions();
    void ActivateUndoStack(kv::TContents *course);
    void ForgetDocuments();
    bool StructureAllowed(kv::TContents *course, bool deleting) const;
    // Selects the node at path below the course's node (opening its parents).
    void SelectCoursePath(kv::TContents *course, const std::vector<int> &path);
    // The pages follow the document's edits, undos and redos (the tree model listens itself).
    void ListenTo(kv::CourseDocument &doc, kv::TContents *course);
    void ShowStaleGoalReferences(kv::TContents *course);
    void DeleteCourse(kv::TContents *course);
    void BuildNewKeysActions();
    void AttachKeyRows(kv::TExercise *ex);
    bool KeysTarget(kv::CourseDocument **doc, std::vector<int> *path);
    // The selected row's entry and its place among the exercise's own entries; -1 for none or
    // an inherited row.
    int SelectedOwnEntry(QString *entry);
    void FinishKeysEdit(kv::KeysResult result, const std::vector<int> &exercisePath);
    void BuildMenus();
    void SetNewCaptions(int level);
    // The language, keyboard and objective lists that start-up made.
    void ShowChoiceLists();
    // The move arrows of the tool bar, with the separator after them.
    void ShowMoveArrows(bool show);
    // "*" on the tree: opens every branch below the current node and leaves the selection.
    void ExpandAllBelowCurrent();
    void FillExercisePage(kv::TExercise *ex);
    // Fills the drill page.
    void ShowEventDetails(kv::TEventLoader *ev);
    void LoadKeysFor(kv::TExercise *ex);
    void UpdatePreviewCourse();
    void UpdateTitles();
    void Quit(int status);
    bool LoadCourses(bool firstStart);
    void ProcessEvents();
    QString MaterialBase() const;
    // The one place a study-material run starts.
    void VerifyMaterial(bool allCourses);
    bool ReviewBuildNow(kv::TContents *course);
    // The command and the drill page's button follow the current course.
    void BuildReviewActions();
    void BuildPlanActions();
    QAction *PrintLessonPlan1 = nullptr;
    // Selects the drill of a finding and, once its page shows text, the word in it.
    void ShowFinding(const kv::TVerifyEntry &entry);
    // Reads the courses again and puts the author back where they were; false when the
    // course folder had nothing to load (what was loaded stays).
    bool ReloadCourses();
    void BuildWindows();
    void RunSettings();
    // Offers Save All Changes; true when nothing unsaved is left or the author lets it go.
    bool LetUnsavedChangesGo();
    // A layout file of the keyboard folder in a fresh object; none when it cannot be read
    // (reported as -500 when asked).
    std::shared_ptr<kv::TKeyDataExt> ReadLayout(const QString &file, bool report) const;
    // The keyboard window (SdimainKeyboard.cpp).
    void BuildKeyboardWindow();
    // Shows the settings' layout in the keyboard window; false when it cannot be read.
    bool KeyboardShowit();
    // The window follows the selected node: drills show it, exercises refresh it.
    void KeyboardFollowsSelection(int level);
    // The layout the dialog's choice would load, shown from a copy that is never made active.
    void PreviewSettingsLayout(bool clearKeys);
    void HideKeyboardWindow();
    void SetKeyboardActionsChecked(bool on);

    enum class SaveAllResult { Done, Failed, Cancelled };
    // Asks course by course (with Cancel when closing) and writes what the author allows.
    SaveAllResult SaveAll(bool closing);
    bool ImportNow(const QString &source);
    // Before the courses are replaced: Save, Discard or Cancel for each changed course, as on
    // closing. True when the caller may go on (goOnAnyway asks after a failed save).
    bool DecideChanges(const QString &goOnAnyway);
    QString DrillTextPath(QString *error) const;
    // Where the author is in the tree and which branches are open, by course file name.
    struct TreePlace {
        QString file;
        QList<int> path;
    };
    TreePlace PlaceOf(const QModelIndex &node) const;
    QModelIndex ItemAt(const TreePlace &place) const;
    QList<TreePlace> OpenBranches() const;
    void ReopenBranches(const QList<TreePlace> &open);
    // The window's geometry, the keyboard window's, the Keys button, the selected node and the
    // open branches go to the editor profile at close and come back at the next start
    // (SdimainPlaces.cpp).
    void KeepWindowPlaces();
    void RestoreWindowPlaces();
    void RestoreTreePlace();
    // Shows the keyboard window; the first time in a run at its remembered place, else beside
    // the main window.
    void ShowKeyboardWindow();
    // "Keys" is on: drill selections show the keyboard window.
    bool m_keysOn = true;
    bool m_keyboardPlaced = false;
    QByteArray m_keyboardGeometry;
    // Runs body unless another run is in progress; a close asked for meanwhile follows it.
    bool RunExclusive(const std::function<void()> &body);
    // At start: asks whether the autosaved courses replace their files' contents (file name ->
    // autosaved copy); declining removes them.
    QHash<QString, QString> OfferRestore();
    void RemoveAutosave();
    // The open drill text, when changed, joins the autosave (its bytes and its file's name).
    bool AutosaveDrillText(QStringList *kept);
    // At start: offers to write an autosaved drill text back into its file.
    void OfferDrillTextRestore();

    // The pages of Notebook1 (they own their controls); the window runs the keys dialog on
    // the exercise page's key list and buttons.
    CoursePage *m_coursePage = nullptr;
    LessonPage *m_lessonPage = nullptr;
    ExercisePage *m_exercisePage = nullptr;
    QListWidget *ExcNewKeysList = nullptr;
    QPushButton *AddNewkeys = nullptr, *EditNewkeys = nullptr, *RemoveNewkeys = nullptr;

    class Host;
    friend class Host;
    // The drill page's host.
    kv::DrillEditContext DrillContext() const override;
    void ShowStatus(const QString &text) override;
    void DrillShown(const kv::TEventLoader &drill) override;
    bool OpenDrillText(kv::TContents *course, const QString &file) override;
    void DrillTextEdited(const QString &text, bool wraps) override;
    void OfferDrillReview(const kv::TEventLoader *drill, const QString &question) override;
    bool RunMakeEditable(
        const std::function<void(kv::IDrillEnvironment &, kv::IKeySequenceGenerator &)> &build) override;
    DrillPage *m_drillPage = nullptr;
    QString g_EditorFileName;
    QString G_eventType;
    QString G_thekeys;
    QString G_newkeys;
    // The drill text as it was read (or last saved); the drill page sets it when it opens a file.
    DrillTextFile DrillTextRead;
    // The drill page's text boxes and review button, for saving, generating and reviewing.
    QPlainTextEdit *EditArea = nullptr, *NewKeysMemo1 = nullptr;
    QPushButton *UpdateReviewData = nullptr;
    QTreeView *CourseTree = nullptr;
    CourseTreeModel *m_treeModel = nullptr;
    // The selection moved while the tree's rows were changing: the page follows once they are.
    bool m_treeChanging = false;
    bool m_changeDeferred = false;
    // The document that holds the text on the drill page (g_EditorFileName).
    QPointer<kv::CourseDocument> m_textDoc;

    AppOptions m_options;
    std::unique_ptr<EditorSession> m_session;
    QPointer<TMyMsgForm> m_msgForm;
    QPointer<TReviewGenerator> m_review;
    int m_quitStatus = 0;
    bool m_started = false;
    bool m_buildingTree = false;
    bool m_expandSelected = false;
    bool m_expandingAll = false;
    QAction *m_arrowSeparator = nullptr;
    bool m_previewAvailable = false;
    std::unique_ptr<PreviewSession> m_preview;
    bool m_closeAfterPreview = false;
    void BuildPreviewActions();
    void UpdatePreviewActions();
    CourseSaver m_saver;
    bool m_busy = false;
    bool m_closePending = false;
    bool m_closing = false;
    QHash<QString, QString> m_restore;
    std::unique_ptr<kv::ITimer> m_autosaveTimer;
    QUndoGroup *m_undoGroup = nullptr;
    std::map<const kv::TContents *, std::unique_ptr<kv::CourseDocument>> m_documents;
    std::unique_ptr<kv::IKeySequenceGenerator> m_keyGenerator;
};

} // namespace kv::app
