/*
 * Implements the Bubbles rules: Tick moves the lane bubbles, counts those that rise past the top
 * as losses, releases a new lane bubble when CreateInterval units have passed and a lane is free,
 * and adds and moves the decorative bubbles. Key bursts the lane bubble carrying the typed
 * character. charsInUse mirrors bubbleList lane by lane, so Key finds its lane with one indexOf,
 * and RandomChar prefers characters that no lane holds. Every burst height and every loss (as -30)
 * feeds a four-sample rolling average in AdaptLevel, which raises Level; Level in turn shortens
 * CreateInterval and speeds up new bubbles through BaseSpeed. Setup must run first, since it
 * places the lanes and resets every counter.
 */
#include "BubblesCore.h"

#include "Clock.h"
#include "Services.h"
#include "StrUtils.h"

#include <algorithm>

namespace kv {

void Tbubble::Enable(double pSpeed)
{
    Alive = true;
    // A zero speed becomes 1, so an enabled bubble always moves.
    speed = pSpeed == 0 ? 1 : pSpeed;
    // The character is cleared here; the caller sets it after Enable.
    Char = QChar();
}

void Tbubble::Disable()
{
    Char = QChar();
    Alive = false;
}

void Tbubble::MoveUp(double factor)
{
    if (!Alive)
        return;
    // The frame advances only when the product truncates to 9, so about one move in 30.
    if (int(Random().NextReal() * 30) == 9)
        AnimFrame = (AnimFrame + 1) % 4;
    // Smaller y is higher; at speed 0.6 with factor 1 a bubble rises 0.45 pixels a tick.
    y -= gameSteps * speed * factor * 0.75;
    // The bubble dies only once its bottom edge has passed the top of the area.
    if (Size + y <= 0)
        Disable();
}

QColor BubbleStyleColor(int style)
{
    switch (style) {
    case 2:
        return QColor(53, 63, 255);
    case 3:
        return QColor(255, 1, 79);
    default:
        return QColor(112, 185, 7);
    }
}

void BubblesCore::Setup(double width, double height, const QString &chars, bool remote)
{
    Width = width;
    Height = height;
    Remote = remote;
    charsAvailable = chars;
    Level = 1;
    m_samples = {};
    m_samplePtr = m_sampleCount = 0;
    m_sampleSum = 0;
    BubblesDied = 0;
    CreateInterval = 2;
    BobCreateInterval = 0.8f;
    LastCreate = BobLastCreate = Clock().TickMs();
    const qsizetype n = chars.size();
    // Small sets score less per burst: 8 characters divide points by 6, 10 by 3, and 26 by 1.
    scoreFixer = n <= 8 ? 6 : n <= 12 ? 3 : 1;
    // Ten "\n" characters: every lane is free.
    charsInUse = QString(kLanes, u'\n');
    // At width 650 the lanes are 64 pixels apart, at x = 5, 69, 133 and so on.
    const int laneWidth = (int(width) - 10) / 10;
    for (int i = 0; i < kLanes; ++i) {
        bubbleList[i] = Tbubble{};
        bubbleList[i].x = i * laneWidth + 5;
        bubbleList[i].y = height;
    }
    BobList.clear();
    Points = Hits = WrongKeys = Released = 0;
    LastWasError = false;
    Over = false;
    m_emptyReported = false;
}

double BubblesCore::BaseSpeed(float level)
{
    // Level 1 gives 3 / 5 = 0.6; level 10 gives 11 / 5 = 2.2; the clamp stops at 13 / 5 = 2.6.
    const qint64 v = std::clamp<qint64>(RoundHalfEven(3.0 + 8.0 / 9.0 * (double(level) - 1.0)), 1, 13);
    return double(v) / 5.0;
}

void BubblesCore::AdaptLevel(double hitHeight)
{
    // A ring of four samples: once it is full, the oldest sample leaves the sum before the new one
    // enters.
    if (m_sampleCount == 4)
        m_sampleSum -= m_samples[m_samplePtr];
    else
        ++m_sampleCount;
    m_samples[m_samplePtr] = hitHeight;
    m_sampleSum += hitHeight;
    m_samplePtr = (m_samplePtr + 1) % 4;
    const double average = double(RoundHalfEven(m_sampleSum / m_sampleCount));
    double level = Level;
    // Hits low in the area (large y) raise the level most. With Height 419 and an average of 380,
    // the level rises by 0.1 + 39 / 400, about 0.2. A run of losses at -30 adds only 0.008.
    if (average > Height - 80)
        level += 0.1 + (Height - average) / 400.0;
    else if (average > Height - 120)
        level += 0.03;
    else
        level += 0.008;
    Level = float(std::max(1.0, level));
    // CreateInterval is 1.5 units at level 1 and 0.55 at level 10.
    CreateInterval = float(1.5 + (0.55 - 1.5) / 9.0 * (double(Level) - 1.0));
}

bool BubblesCore::Key(QChar c)
{
    if (Over)
        return false;
    // "\n" is never looked up, because it marks free lanes and would otherwise match one.
    const qsizetype lane = c == u'\n' ? -1 : charsInUse.indexOf(c);
    const int level = int(Trunc(Level));
    if (lane < 0) {
        // The penalty is twice the whole level, and points never drop below zero.
        Points = std::max(0, Points - 2 * level);
        LastWasError = true;
        ++WrongKeys;
        return false;
    }
    Tbubble &b = bubbleList[lane];
    // The height is read before Disable, to be used as the burst sample.
    const double hitAt = b.y;
    charsInUse[lane] = u'\n';
    b.Disable();
    const int bonus = b.Style == 3 ? 13 : b.Style == 2 ? 8 : 3;
    // Integer division: level 1 and style 3 give 15 points with scoreFixer 1, but 15 / 6 = 2 with
    // scoreFixer 6.
    Points += (2 * level + bonus) / scoreFixer;
    LastWasError = false;
    ++Hits;
    AdaptLevel(hitAt);
    return true;
}

QChar BubblesCore::RandomChar(int lane)
{
    const int n = int(charsAvailable.size());
    // A random start and direction, walking to the first character no lane holds, then the other
    // way. If every character is in use, any character is taken, so two lanes can then carry the
    // same one.
    const int s = Random().Next(n) + 1;
    const bool up = Random().NextReal() > 0.5;
    auto walk = [&](bool goingUp) -> int {
        for (int p = s; goingUp ? p <= n : p >= 1; p += goingUp ? 1 : -1)
            if (!charsInUse.contains(charsAvailable.at(p - 1)))
                return p;
        return 0;
    };
    int chosen = walk(up);
    if (!chosen)
        chosen = walk(!up);
    if (!chosen)
        chosen = Random().Next(n) + 1;
    const QChar c = charsAvailable.at(chosen - 1);
    charsInUse[lane] = c;
    return c;
}

bool BubblesCore::Tick()
{
    if (Over)
        return false;
    const qint64 now = Clock().TickMs();
    // With CreateInterval 2 a release is due after more than 1728 ms.
    const bool due = double(CreateInterval) < double(now - LastCreate) / kUnitMs;
    std::vector<int> free;
    for (int i = 0; i < kLanes; ++i) {
        Tbubble &b = bubbleList[i];
        if (b.Alive) {
            b.MoveUp(1.0);
            if (!b.Alive) {
                // A loss is recorded as a height above the top, which holds the level gain to its
                // smallest step.
                AdaptLevel(-30);
                charsInUse[i] = u'\n';
                ++BubblesDied;
                if (BubblesDied >= kMaxLost) {
                    // The game ends here: nothing moves or is lost after the sixth.
                    Over = true;
                    // Returns before the other lanes and the decorative bubbles move.
                    return false;
                }
            }
        }
        // Lanes freed by a loss in this tick can be refilled in the same tick.
        if (!b.Alive)
            free.push_back(i);
    }
    if (due && !free.empty()) {
        if (charsAvailable.isEmpty()) {
            // The error is reported once per Setup, not on every tick.
            if (!m_emptyReported) {
                m_emptyReported = true;
                ReportError(-501, QStringLiteral("Bubbles: no characters to play with"));
            }
        } else {
            const int lane = free[size_t(Random().Next(int(free.size())))];
            // For r in [0, 10): 9.2 and up is style 3, 7 and up is style 2, and the rest is style
            // 1.
            const double r = Random().NextReal() * 10;
            Tbubble &b = bubbleList[lane];
            const double base = BaseSpeed(Level);
            b.Style = r >= 9.2 ? 3 : r >= 7 ? 2 : 1;
            b.Enable(b.Style == 3 ? base * 1.6 : b.Style == 2 ? base * 1.3 : base);
            b.Size = Remote ? 39 : 40;
            b.y = Height;
            b.ReleasedMs = now;
            b.Char = RandomChar(lane);
            LastCreate = now;
            ++Released;
        }
    }
    // A decorative bubble appears once more than 0.8 units (about 691 ms) have passed.
    if (double(now - BobLastCreate) / kUnitMs > double(BobCreateInterval)) {
        Tbubble bob;
        bob.Little = true;
        bob.Size = 4 + Random().Next(5);
        bob.x = Random().Next(std::max(1, int(Width) - bob.Size));
        // Speed is Size - 2, so larger bobs rise faster; they move at a tenth of the lane factor.
        bob.Enable(bob.Size - 2);
        bob.y = Height;
        BobList.push_back(bob);
        BobLastCreate = now;
    }
    for (Tbubble &bob : BobList)
        bob.MoveUp(0.1);
    BobList.erase(std::remove_if(BobList.begin(), BobList.end(), [](const Tbubble &b) { return !b.Alive; }),
                  BobList.end());
    return true;
}

std::vector<const Tbubble *> BubblesCore::DueBubbles() const
{
    std::vector<const Tbubble *> due;
    for (const Tbubble &b : bubbleList)
        if (b.Alive)
            due.push_back(&b);
    // Ascending y puts the topmost bubble first; stable_sort keeps lane order for equal heights.
    std::stable_sort(due.begin(), due.end(), [](const Tbubble *a, const Tbubble *b) { return a->y < b->y; });
    return due;
}

}  // namespace kv
