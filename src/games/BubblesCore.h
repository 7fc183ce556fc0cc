#pragma once
// The rules of Bubbles without widgets: lanes of rising bubbles, bursts, losses, the level and
// its speeds. Time comes only from Clock().TickMs(), chance only from Random(); the drill
// passes keys and ticks in and paints what the core holds.
#include <QColor>
#include <QString>

#include <array>
#include <vector>

namespace kv {

struct Tbubble {
    double x = 0, y = 0;
    double speed = 1;
    int Size = 40;
    int Style = 1;  // 1 normal, 2 fast, 3 fastest
    QChar Char;
    bool Alive = false;
    bool Little = false;
    int gameSteps = 1;
    int AnimFrame = 0;
    qint64 ReleasedMs = 0;  // tick of its release
    int tx = 0, ty = 0;     // a drifting bubble's step per tick

    void Enable(double pSpeed);
    void Disable();
    void MoveUp(double factor);
};

class BubblesCore {
public:
    static constexpr int kLanes = 10;
    static constexpr int kMaxLost = 6;
    static constexpr double kUnitMs = 864;  // a game time unit: 1/100000 day

    // width, height: the game area in logical pixels; chars: what the bubbles may carry;
    // remote: a remote desktop session (bubbles drawn as ellipses of size 39).
    void Setup(double width, double height, const QString &chars, bool remote = false);

    // A typed character while the game runs: true when it burst a bubble.
    bool Key(QChar c);
    // One tick; false when the game ended in it (the sixth loss): nothing moved after that.
    bool Tick();

    // BaseSpeed at a level: Round(3 + 8/9 (level - 1)) / 5, v kept in 1..13.
    static double BaseSpeed(float level);
    void AdaptLevel(double hitHeight);

    double Width = 0, Height = 0;
    QString charsAvailable;
    QString charsInUse;  // one per lane; "\n" for a free lane
    std::array<Tbubble, kLanes> bubbleList;
    std::vector<Tbubble> BobList;
    float Level = 1;
    float CreateInterval = 2;
    float BobCreateInterval = 0.8f;
    qint64 LastCreate = 0, BobLastCreate = 0;
    int BubblesDied = 0;
    int scoreFixer = 6;
    bool LastWasError = false;
    int Points = 0;
    int Hits = 0;
    int WrongKeys = 0;
    int Released = 0;
    bool Remote = false;
    bool Over = false;

    // Live lane bubbles, highest first: what a player would type next.
    std::vector<const Tbubble *> DueBubbles() const;

private:
    QChar RandomChar(int lane);
    std::array<double, 4> m_samples{};
    int m_samplePtr = 0, m_sampleCount = 0;
    double m_sampleSum = 0;
    bool m_emptyReported = false;
};

// Colours of a lane bubble's style.
QColor BubbleStyleColor(int style);

}  // namespace kv
