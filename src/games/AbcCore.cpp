/*
 * Keeps the state of a game where the characters of a sequence appear as bubbles on a ring and
 * must be typed in order. Setup makes one bubble per character and resets the score and the clock;
 * Start, Pause and Resume add up the running time that both the scoring and the final time use.
 * Tick places the next bubble each CreateInterval and moves the little bubbles thrown from the
 * centre, and Key scores each key against g_nextToPress until the last bubble ends the game.
 */
#include "AbcCore.h"

#include "Clock.h"
#include "Services.h"
#include "StrUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {

void AbcCore::Setup(double width, double height, const QString &sequence, const QString &alphabet)
{
    Width = width;
    Height = height;
    charsAvailable = sequence;
    charsInUse = sequence;
    maxBubbles = int(sequence.size());
    // The top score per key is 120 for kPi, 100 for the alphabet and 150 for any other sequence.
    maxScore = sequence == kPi ? 120 : sequence == alphabet ? 100 : 150;
    // g_nextToPress is 1-based: the first character of the sequence is 1.
    g_nextToPress = 1;
    g_createNext = 0;
    CreateInterval = 0.1f;
    BobCreateInterval = 0.06f;
    LastCreate = BobLastCreate = Clock().TickMs();
    bubbleList.assign(size_t(maxBubbles), Tbubble{});
    for (int i = 0; i < maxBubbles; ++i) {
        Tbubble &b = bubbleList[size_t(i)];
        b.x = 1000;  // outside the area until placed
        b.Alive = true;
        b.speed = 0;
        b.Char = sequence.at(i);
    }
    BobList.clear();
    Points = Hits = WrongKeys = 0;
    Over = false;
    FinalMs = -1;
    m_runMs = 0;
    // m_runSince is -1 while the clock is not running.
    m_runSince = -1;
}

void AbcCore::Start()
{
    m_runMs = 0;
    m_runSince = Clock().TickMs();
}

void AbcCore::Pause()
{
    if (m_runSince < 0)
        return;
    m_runMs += Clock().TickMs() - m_runSince;
    m_runSince = -1;
}

void AbcCore::Resume()
{
    // Once the game is over, the clock no longer restarts.
    if (m_runSince < 0 && !Over)
        m_runSince = Clock().TickMs();
}

qint64 AbcCore::RunningMs() const
{
    // After the last key the time is frozen at FinalMs.
    if (FinalMs >= 0)
        return FinalMs;
    return m_runMs + (m_runSince >= 0 ? Clock().TickMs() - m_runSince : 0);
}

QString AbcCore::TimeText(qint64 ms)
{
    const qint64 s = ms / 1000;
    // Minutes, seconds and milliseconds: 83456 ms gives "01:23.456"; from 100 minutes on the text
    // is cut to 9 characters.
    return QString::asprintf("%2.2lld:%2.2lld.%3.3lld", s / 60, s % 60, ms % 1000).left(9);
}

int AbcCore::BubbleSize(int n)
{
    // 26 bubbles are 40 pixels; 50 bubbles are 40 − 15 = 25.
    return int(RoundHalfEven(40.0 - 15.0 / 24.0 * (n - 26)));
}

AbcCore::KeyResult AbcCore::Key(QChar c)
{
    if (Over)
        return KeyResult::Ignored;
    // Typed positions hold "\r", so a repeated character is found at its next place.
    const qsizetype p = c == u'\r' ? -1 : charsInUse.indexOf(c) + 1;
    if (p > 0 && p == g_nextToPress) {
        // Replacing the typed character means a repeated character such as a digit of kPi is found
        // at its next place, and "\r" itself never scores.
        charsInUse[p - 1] = u'\r';
        bubbleList[size_t(p - 1)].Disable();
        ++g_nextToPress;
        ++Hits;
        if (p == maxBubbles) {
            FinalMs = RunningMs();
            Over = true;
            // The last key ends the game and scores no points.
            return KeyResult::Last;
        }
        bubbleList[size_t(p)].Style = 4;
        // The points shrink with time: with a top of 100, a key at 45 seconds scores 50, and after
        // 90 seconds it takes points away.
        Points += int(RoundHalfEven(maxScore * (1.0 - double(RunningMs()) / 90000.0)));
        return KeyResult::Hit;
    }
    // A wrong key costs 100 points, never below 0.
    Points = std::max(0, Points - 100);
    ++WrongKeys;
    return KeyResult::Wrong;
}

void AbcCore::Tick()
{
    if (Over)
        return;
    const qint64 now = Clock().TickMs();
    // Intervals are compared in kUnitMs units.
    if (double(now - LastCreate) / kUnitMs > double(CreateInterval) && g_createNext < maxBubbles) {
        Tbubble &b = bubbleList[size_t(g_createNext)];
        // The next to type is marked, also when keys came before it was placed.
        b.Style = g_createNext + 1 == g_nextToPress ? 4 : 2;
        b.Size = BubbleSize(maxBubbles);
        const int h = (3 * maxBubbles) / 4 + g_createNext;
        // Bubbles sit on a ring of radius 185 around (350, 190); the first one (h = 3n/4) gets
        // angle −π, so x 350 and y 5 at the top, and later bubbles follow clockwise.
        const double a = std::numbers::pi / 2 - 2 * std::numbers::pi / maxBubbles * h;
        b.y = double(RoundHalfEven(std::cos(a) * 185 + 190));
        b.x = double(RoundHalfEven(std::sin(a) * 185 + 350));
        LastCreate = now;
        ++g_createNext;
    }
    if (double(now - BobLastCreate) / kUnitMs > double(BobCreateInterval)) {
        Tbubble bob;
        bob.Little = true;
        bob.Size = 4 + Random().Next(5);
        bob.x = double(Trunc(Width / 2));
        bob.y = double(int(Height) / 2);
        bob.ty = Random().Next(3) + 1;
        if (Random().Next(2) == 0)
            bob.ty = -bob.ty;
        bob.tx = Random().Next(3) + 1;
        if (Random().Next(2) == 0)
            bob.tx = -bob.tx;
        // Each little bubble starts two steps out from the centre.
        bob.y += 2 * bob.ty;
        bob.x += 2 * bob.tx;
        bob.Enable(0);
        BobList.push_back(bob);
        BobLastCreate = now;
    }
    for (Tbubble &bob : BobList) {
        bob.x += bob.tx;
        bob.y += bob.ty;
        // Little bubbles that leave the area are dropped.
        if (bob.y > Height || bob.y < 0 || bob.x > Width || bob.x < 0)
            bob.Alive = false;
    }
    BobList.erase(std::remove_if(BobList.begin(), BobList.end(), [](const Tbubble &b) { return !b.Alive; }),
                  BobList.end());
}

}  // namespace kv
