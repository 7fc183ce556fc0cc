#pragma once
// The drill page: shows one drill on the main window's drill controls and turns the author's
// edits into drill changes (DrillEdit). Only user edits write (textEdited, activated,
// clicked); filling the page never does.
#include "DrillEdit.h"

#include <QObject>
#include <QList>
#include <QPointer>
#include <functional>

class QPlainTextEdit;

namespace kv {
class CourseDocument;
class TEventLoader;
}

namespace kv::app {

class TAppForm;

class DrillEditPage : public QObject {
    Q_OBJECT
public:
    explicit DrillEditPage(TAppForm *form);

    // Fills the page from drill (ShowEventDetails).
    void Show(kv::TEventLoader *drill);
    // What the edits need: folders, course id, the active layout, the other drills' files.
    kv::DrillEditContext Context() const;
    // The gauge for the editing area's text and the drill's duration.
    void UpdateGauge();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Connect();
    // Makes the change through the course's document, one undo step (merged with the last
    // one of the same mergeKey for typing). True when the drill changed.
    bool Edit(const std::function<bool(kv::TEventLoader &)> &change, int mergeKey = -1);
    bool EditDrill(kv::TEventLoader &drill, const std::function<bool(kv::TEventLoader &)> &change, int mergeKey = -1);
    // After each write: the course marked, the line label and the nodes refreshed.
    void Written(bool refreshExercise = false);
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

    // The editing area's text goes into the document of the drill's course, one step per
    // run of typing; leaving the box or the drill keeps it there, unsaved.
    void TextEdited();
    kv::CourseDocument *DocumentOfDrill(kv::TEventLoader &drill) const;

    TAppForm *m_form;
    kv::TEventLoader *m_drill = nullptr;
    // True while the page is being filled: nothing is an edit.
    bool m_filling = false;
    bool m_mirroring = false;
    bool m_introTyping = false;  // typed keys of a key introduction are one undo step
};

} // namespace kv::app
