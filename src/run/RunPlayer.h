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
//   select NAME TEXT  makes the row TEXT current in the visible list or combo box of that name
//                   (an editable combo box takes TEXT as typed when no row has it)
//   close           closes the book window
//   auto [typo=P] [seed=N] [end]   types the text due, a wrong key with chance P, until the view
//                   ends (with "end": until the drill shows its finish, which stays on screen)
//                   in a game: auto [react=MS] [wpm=N] [typo=P] [miss=P] [seed=N] starts it, plays
//                   to its end on the fake clock and leaves it with Enter: Bubbles types each
//                   character MS (500) after its bubble rose, the highest first; WordTris types
//                   at N (30) words a minute; P of the bubbles or words are let go (miss)
//   expect VIEW     the view shown has that name (class name, view name or a drill's keyword)
//   shot FILE       saves a picture of the book window (PNG)
//   layout          from now on, every page as shown keeps its controls apart and off the fold
//                   (BookLayoutFaults); each fault is one failure
#include "GamEvent.h"

#include <QObject>
#include <QHash>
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
    enum Kind { Gap, Wait, Type, Key, Commit, Dead, Click, Close, Auto, Expect, Shot, Layout, Select } kind = Wait;
    QString text;
    QString item;  // select: the row's text
    int ms = 0;
    double typo = 0;
    double miss = 0;
    int react = 500;
    int wpm = 30;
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
    // The games the auto step played, as they ended.
    std::vector<TCustomGameEvent::Summary> games;
    // The last top-ten view's list and the place of its score.
    struct TopTenSeen {
        QString file;
        int place = 0;
        bool written = false;
        QStringList rows;  // "name;score" best first
    };
    std::optional<TopTenSeen> topTen;
    int gapMs = 200;
    // When the steps ran out while a view still ran, the window is closed after this many
    // idle turns.
    int idleTurnsBeforeClose = 50;

private:
    void Turn();
    bool PlayStep(PlayerStep &step, TFormView *view);
    // One key of the auto step; false when the view ended.
    bool AutoKey(PlayerStep &step, TFormView *view);
    bool GameAutoKey(PlayerStep &step, TCustomGameEvent *game);
    double Chance();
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
    qint64 m_lastGameKey = -1;
    QHash<quint64, bool> m_letGo;  // bubbles or words the auto step decided to miss
    QPointer<TFormView> m_lastView;
    QTimer m_timer;
};

}  // namespace kv
