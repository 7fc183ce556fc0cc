#pragma once
// The drill page: the drill's type, layout, minutes and goals, and a sub-page per drill family
// (text, message, new keys, generated material, key introduction) that the page switches
// to. It shows one drill and turns the author's edits into undoable drill changes through
// the course's document (DrillEdit). Only user edits write (textEdited, activated, clicked);
// filling the page never does.
#include "DrillEdit.h"

#include <QPointer>
#include <QScrollArea>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace kv {
class CourseDocument;
class IDrillEnvironment;
class IKeySequenceGenerator;
class TContents;
class TEventLoader;
}

namespace kv::app {

// What the drill page needs from the window that holds it: the courses and their documents,
// the folders and layout, the keys of the exercise, the status line, and the drill text file
// its editing area edits (the window saves it).
class IDrillPageHost {
public:
    virtual ~IDrillPageHost() = default;
    virtual const std::vector<std::unique_ptr<kv::TContents>> &ContList() const = 0;
    virtual kv::CourseDocument *DocumentOf(kv::TContents *course) = 0;
    // Folders, course id and layout for the edits (the page adds nameTaken).
    virtual kv::DrillEditContext DrillContext() const = 0;
    // What the drill's text may hold when typed: the keys studied before the exercise.
    virtual const QString &StudiedKeys() const = 0;
    // An empty text clears the line.
    virtual void ShowStatus(const QString &text) = 0;
    // The page shows drill; no text file is open.
    virtual void DrillShown(const kv::TEventLoader &drill) = 0;
    // The editing area edits file of course from now: read it (or the document's edited
    // text) into the boxes. False when it could not be read (reported).
    virtual bool OpenDrillText(kv::TContents *course, const QString &file) = 0;
    // The author typed in the editing area.
    virtual void DrillTextEdited(const QString &text, bool wraps) = 0;
    virtual void UpdateSaveActions() = 0;
    virtual void AutoGenerateNewKeysClick() = 0;
    // A review drill was shown: offer the build while drill is still the one selected.
    virtual void OfferDrillReview(const kv::TEventLoader *drill, const QString &question) = 0;
    // Asks question when course has no review data yet; true when the author had them built.
    virtual bool OfferReviewUpdate(kv::TContents *course, const QString &question) = 0;
    // Runs build under the busy guard with the window's drill environment (layout, course
    // folder) and key-sequence generator; false when another command is running.
    virtual bool RunMakeEditable(
        const std::function<void(kv::IDrillEnvironment &, kv::IKeySequenceGenerator &)> &build) = 0;
};

// The sub-pages of the drill page, in order.
enum DrillFamily : int { DrillTextEditor = 0, DrillMessage = 1, DrillNewKeys = 2, DrillAdvanced = 3, DrillIntro = 4 };

class DrillPage : public QScrollArea {
    Q_OBJECT
public:
    explicit DrillPage(IDrillPageHost &host, QWidget *parent = nullptr);
    using QScrollArea::show;

    // The minutes, goals and objective of drill.
    void ShowContext(kv::TEventLoader *drill);
    // Fills the page from drill (its family's sub-page). The page follows the undo and redo
    // steps of the drill's document on its own.
    void show(kv::TEventLoader *drill);
    // What the edits need: folders, course id, the active layout, the other drills' files.
    kv::DrillEditContext Context() const;
    // The gauge for the editing area's text and the drill's duration.
    void UpdateGauge();

    // The lists start-up made: pictures of the message drills and the lesson objectives.
    void SetPictures(const QStringList &names);
    void SetObjectives(const QStringList &items);
    // The new keys of the exercise, under the sub-page.
    void ShowNewKeys(const QString &keys);
    // Shows or hides the goal settings; true when they show now.
    bool ToggleGoals();

    // The editing area holds the text a save writes; the new-keys box mirrors it; the review
    // button runs the window's review build.
    QPlainTextEdit *TextArea() const { return EditArea; }
    QPlainTextEdit *NewKeysText() const { return NewKeysMemo1; }
    QPushButton *ReviewButton() const { return UpdateReviewData; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Build();
    void Connect();
    // Makes the change through the course's document, one undo step (merged with the last
    // one of the same mergeKey for typing). True when the drill changed.
    bool Edit(const std::function<bool(kv::TEventLoader &)> &change, int mergeKey = -1);
    bool EditDrill(kv::TEventLoader &drill, const std::function<bool(kv::TEventLoader &)> &change, int mergeKey = -1);
    // After each write: the line label shows the drill's line (the document's signals show
    // the nodes again).
    void Written();
    void ShowText(kv::TEventLoader &drill);
    void ShowMessagePage(kv::TEventLoader &drill);
    void ShowInfo(const QString &text, bool showButtons);
    void MirrorIntoEditArea(QPlainTextEdit *box);
    // Key filter: replaces what the drill's keys do not allow by "_". True when it acted.
    bool FilterTyped(QPlainTextEdit *box, const QString &typed);
    bool FiltersKeys() const;

    void TypeActivated(int index);
    void LayoutActivated(int index);
    void DurationEdited(const QString &text);
    void TitleEdited(const QString &text);
    void PictureChosen();
    void IntroClicked();
    void GoalEdited(int field, const QString &text);
    void RepeatEdited(int field, const QString &text);
    // "Make a drill editable": the generated or inline text into a new file named by field 4.
    void MakeFileClick();

    // The editing area's text goes into the document of the drill's course, one step per
    // run of typing; leaving the box or the drill keeps it there, unsaved.
    void TextEdited();
    kv::CourseDocument *DocumentOfDrill(kv::TEventLoader &drill) const;
    // Follows doc's undo and redo: shows the drill at the path again.
    void Follow(kv::CourseDocument *doc);
    void Refresh(int stackIndex);

    IDrillPageHost &m_host;
    kv::TEventLoader *m_drill = nullptr;
    QPointer<kv::CourseDocument> m_doc;
    std::vector<int> m_path;
    // The stack index the page shows: a step the window has shown already is not shown again.
    int m_shownIndex = -1;
    // True while the page is being filled: nothing is an edit.
    bool m_filling = false;
    bool m_mirroring = false;
    bool m_introTyping = false;  // typed keys of a key introduction are one undo step

    QComboBox *DrillType, *DrillLayout;
    QLineEdit *DrillDuration;
    QLabel *DrillDurationLabel;
    QStackedWidget *NotebookDrills;
    QPlainTextEdit *EditArea;
    QProgressBar *SufficiencyGauge;
    QLineEdit *MessageTitle;
    QListWidget *messagepicture;
    QPlainTextEdit *MessageEventMemo;
    QLineEdit *newkeysRep1, *NewKeysRep2;
    QPlainTextEdit *NewKeysMemo1;
    QPushButton *AutoGenerateNewKeys;
    QPlainTextEdit *AdvancedInfo;
    QPushButton *MakeFile, *UpdateReviewData;
    QRadioButton *IntroEnter, *IntroSpace, *IntroNewKeys, *IntroCustomKeys;
    QLineEdit *IntroCustomkeys;
    QRadioButton *IntroPress, *IntroShow;
    QPlainTextEdit *IntroKeymemo;
    QLabel *NewKeysCaption, *NewKeysLabel;
    QGroupBox *GoalPanel;
    QLineEdit *GoalAccu, *GoalSpmi, *GoalSpme, *goalkey, *goalspmax;
    QComboBox *objectCombo;
    QLabel *GoalLineLabel;
};

} // namespace kv::app
