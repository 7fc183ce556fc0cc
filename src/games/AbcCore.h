#pragma once
// The rules of the ABC game without widgets: a sequence of bubbles placed one by one on a circle,
// typed in order against the clock. Time comes only from Clock().TickMs() and counts only while
// the game runs; chance only from Random().
#include "BubblesCore.h"

#include <QString>

#include <vector>

namespace kv {

class AbcCore {
public:
    static constexpr double kUnitMs = 864;  // a game time unit: 1/100000 day
    static inline const QString kPi = QStringLiteral("3141592653589793238462643383279502884197169399");

    // width, height: the game area; sequence: what is typed; alphabet: the default sequence
    // (a sequence equal to it scores 100 a key, pi 120, any other 150).
    void Setup(double width, double height, const QString &sequence, const QString &alphabet);

    // Running time: Start once, Pause/Resume around pauses; a pause adds nothing.
    void Start();
    void Pause();
    void Resume();
    qint64 RunningMs() const;

    enum class KeyResult { Ignored, Hit, Last, Wrong };
    // A typed character while the game runs.
    KeyResult Key(QChar c);
    // One tick: places the next bubble when due, makes and moves the decorative bubbles.
    void Tick();

    // "%2.2d:%2.2d.%3.3d" of minutes, seconds and milliseconds, cut to 9 characters.
    static QString TimeText(qint64 ms);
    // The size of the sequence bubbles for a sequence of n characters.
    static int BubbleSize(int n);

    double Width = 0, Height = 0;
    QString charsAvailable;
    QString charsInUse;  // a typed position holds "\r"
    int maxBubbles = 0;
    std::vector<Tbubble> bubbleList;
    std::vector<Tbubble> BobList;
    int g_nextToPress = 1;  // 1-based
    int g_createNext = 0;   // 0-based
    int maxScore = 150;
    float CreateInterval = 0.1f;
    float BobCreateInterval = 0.06f;
    qint64 LastCreate = 0, BobLastCreate = 0;
    int Points = 0;
    int Hits = 0;
    int WrongKeys = 0;
    bool Over = false;
    qint64 FinalMs = -1;  // the running time at the last key

private:
    qint64 m_runMs = 0;       // running time before the current run
    qint64 m_runSince = -1;   // tick of the current run's start; -1 while not running
};

}  // namespace kv
