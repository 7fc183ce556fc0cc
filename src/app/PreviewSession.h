#pragma once
// Trying material out in the book window: one drill, or the lessons from a lesson on, run by
// the real drill engine on the editor's own course objects, with the course's layout in the
// run's own key data. The editor's key data and keymap are left as they were.
#include "DrillRegistry.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace kv {
class TBookFormEx;
class TChapter;
class TContents;
class TEventLoader;
struct RunContext;
}  // namespace kv

namespace kv::app {

class EditorSession;

class PreviewSession : public QObject {
    Q_OBJECT
public:
    PreviewSession(EditorSession &session, QWidget *mainWindow);
    ~PreviewSession() override;

    bool Running() const { return m_running; }
    kv::TBookFormEx *Book() const { return m_book.data(); }

    // Each answers the run's result; -1 when the course's layout file is missing (reported,
    // nothing runs) and 0 when a preview already runs.
    int PreviewDrill(kv::TEventLoader &drill);
    // The lessons from this one on, starting at the exercise given (from 1).
    int PreviewLesson(kv::TChapter &lesson, int exercise);
    // Ends a running preview: every view loop ends with 0, without close queries.
    void End();
    // Brings the running preview's window to the front.
    void Raise();

    // Called once the book window shows, before anything runs (tests attach a player).
    std::function<void(kv::TBookFormEx &)> OnBookShown;
    // Called with the run's context before it runs.
    std::function<void(kv::RunContext &)> OnContext;
    kv::DrillRegistry Registry;
    // The layout file the last preview asked for.
    QString LayoutFile;

signals:
    void Finished();

private:
    int Run(kv::TContents &course, bool oneDrill, const std::function<int(kv::RunContext &)> &body);

    EditorSession &m_session;
    QPointer<QWidget> m_main;
    QPointer<kv::TBookFormEx> m_book;
    bool m_running = false;
};

}  // namespace kv::app
