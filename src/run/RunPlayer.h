#pragma once
// Plays a script of steps into whatever view loop runs in a book window: one step per turn
// of the loop, the fake clock advanced before each. Tests and "kvtool run --keys" use it.
//
//   gap MS          milliseconds the clock moves before each later step (default 200)
//   wait MS         the clock moves MS
//   type TEXT       one key press per character ("\n" in TEXT is Enter)
//   key NAME        Enter, Escape, Space, Backspace, Tab, Up, Down, Left, Right, Home, End,
//                   PageUp, PageDown, F1..F12
//   commit TEXT     an input-method commit
//   dead NAME       a dead key without text (acute, grave, circumflex, diaeresis, tilde, cedilla)
//   click NAME      clicks the visible widget of that object name
//   close           closes the book window
//   auto [typo=P] [seed=N] [end]   types the text due, a wrong key with chance P, until the view
//                   ends (with "end": until the drill shows its finish, which stays on screen)
//   expect VIEW     the view shown has that name (class name, view name or a drill's keyword)
//   shot FILE       saves a picture of the book window (PNG)
//   layout          from now on, every page as shown keeps its controls apart and off the fold
//                   (BookLayoutFaults); each fault is one failure
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>
#include <vector>

namespace kv {

class FakeClock;
class TBookFormEx;
class TFormView;

struct PlayerStep {
    enum Kind { Gap, Wait, Type, Key, Commit, Dead, Click, Close, Auto, Expect, Shot, Layout } kind = Wait;
    QString text;
    int ms = 0;
    double typo = 0;
    quint32 seed = 1;
    bool toEnd = false;
    int line = 0;
};

// Steps of a script; none with *error set ("line N: ...") when a line is not understood.
std::optional<std::vector<PlayerStep>> ParsePlayerScript(const QString &script, QString *error);

// The name a view is expected by: its class name without the namespace, else its Name.
QString ViewName(const TFormView *view);

class RunPlayer : public QObject {
    Q_OBJECT
public:
    RunPlayer(TBookFormEx *book, FakeClock *clock, std::vector<PlayerStep> steps);
    ~RunPlayer() override;
    // From now on every turn of a view loop plays one step.
    void Start();
    void Stop();

    bool Finished() const { return m_next >= m_steps.size(); }
    // Expectations that failed and steps that could not be played.
    QStringList failures;
    // Every view met, in order of their first turn.
    QStringList viewsSeen;
    int gapMs = 200;
    // When the steps ran out while a view still ran, the window is closed after this many
    // idle turns.
    int idleTurnsBeforeClose = 50;

private:
    void Turn();
    bool PlayStep(PlayerStep &step, TFormView *view);
    // One key of the auto step; false when the view ended.
    bool AutoKey(PlayerStep &step, TFormView *view);
    void SendKey(int qtKey, const QString &text);
    void SendCommit(const QString &text);
    QString DueText() const;
    void CheckLayout(TFormView *view);

    QPointer<TBookFormEx> m_book;
    FakeClock *m_clock;
    std::vector<PlayerStep> m_steps;
    size_t m_next = 0;
    int m_layoutLine = 0;  // the layout step that turned checking on
    int m_charInStep = 0;
    QPointer<TFormView> m_autoView;
    bool m_autoRunning = false;
    quint64 m_autoState = 0;
    int m_autoTurns = 0;
    int m_idle = 0;
    QPointer<TFormView> m_lastView;
    QTimer m_timer;
};

}  // namespace kv
