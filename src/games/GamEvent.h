#pragma once
// The frame every typing game shares: a timed drill with a word supply, one timer that calls
// the game's tick at VInterval while the game runs ("emRunning" only), a painted game area, a
// score and the instruction card. Keys and ticks both arrive through the view's event loop, so
// they never overlap.
#include "Event.h"
#include "GameWords.h"

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QFrame;
class QLabel;
class QPainter;
class QPushButton;

namespace kv {

// A font of a size given in points at 96 pixels per inch (N points: N * 4/3 pixels).
QFont GameFont(const QString &family, int points, bool bold);
// A cloud's word from its left edge at x, top at y: the typed part in typedColour, the rest in
// white, both outlined in black so they read on any sky.
void DrawTypedWord(QPainter &p, double x, double y, const QString &typed, const QString &rest, const QColor &typedColour);

// The game's picture: paints what the game holds whenever Qt asks (exposes included).
class TGameArea : public QWidget {
    Q_OBJECT
public:
    explicit TGameArea(QWidget *parent = nullptr);
    std::function<void(QPainter &)> OnPaint;

protected:
    void paintEvent(QPaintEvent *e) override;
};

class TCustomGameEvent : public TTimedEvent {
    Q_OBJECT
public:
    TCustomGameEvent(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure);
    ~TCustomGameEvent() override;

    void CreateEvent(const QString &paramString) override;
    void Load() override;
    void Unload() override;
    void KeyPressed(QChar &key) override;
    void ButtonClick(QObject *sender) override;
    void TimerStart() override;
    void TimerStop() override;

    // One game tick: the drill clock, then the game's own step while the game still runs.
    virtual void DoGameTimer();
    void SetGameInterval(int ms);
    void SetPoints(int n);
    void PaintGameArea();
    // Before the start the OK button starts the game; afterwards it is the page's button.
    void OKButtonClick();
    // The characters a player would type now, in order (players and kvtool's auto step).
    virtual QString DueKeys() const = 0;
    // Milliseconds since the first key could be typed (a bubble's release); 0: due at once.
    virtual qint64 DueSinceMs() const { return 0; }
    // The numbers kvtool reports about a game.
    struct Summary {
        int score = 0;
        QString endedBy;  // "time", "lost", "running", "cancel"
        qint64 gameMs = 0;
        int ticks = 0;
        double level = 0;
        int lost = 0;  // Bubbles: bubbles lost; WordTris: words piled
        int hits = 0;
        int wrongKeys = 0;
        int words = 0;
        // A game's own counts, reported under their names.
        std::vector<std::pair<QString, double>> extra;
    };
    virtual Summary GameSummary() const;

    int VPoints = 0;
    int VInterval = 100;
    bool UseGamePicture = true;
    QString WordFile;
    GameWords Words;
    int Ticks = 0;
    qint64 StartedMs = -1;
    qint64 EndedMs = -1;
    bool LostGame = false;  // ended by the game's own rule, not the time
    bool EnterIsAKey = false;  // Enter reaches GameKey (it confirms a word in Clouds)

    // The stage's controls, moved onto the page while the game shows.
    std::unique_ptr<QWidget> GameStg;
    QPointer<TGameArea> GamePicture;
    QPointer<QFrame> InstructionCard;
    QPointer<QLabel> CardTitle;
    QPointer<QLabel> CardLines[3];
    QPointer<QPushButton> GameOKBtn;
    QPointer<QLabel> ScoreTitle, ScoreLbl;
    QPointer<QWidget> MsgPanel;
    QPointer<QLabel> MsgLabel1, MsgLabel2;

protected:
    virtual void GameTick() = 0;
    // A key judged while the game runs (after a paused game resumed).
    virtual void GameKey(QChar key) = 0;
    virtual void PaintGame(QPainter &p) = 0;
    void SetInstructionColors(const QColor &text, const QColor &card);
    void ShowInstructions(const QString &title, const QStringList &lines, int height);
    // Called by the game when its rule ends it (the sixth loss, the sixth word).
    void GameOver();

private:
    bool m_inTick = false;
};

}  // namespace kv
