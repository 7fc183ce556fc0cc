/*
 * Runs the Clouds game step by step. Setup resets the state and calls SetLevel. Tick moves every
 * cloud one pixel left, retires clouds past the left edge and spawns a new one every
 * PixelsBetweenClouds ticks, and Key types into the focused cloud. CreateCloud picks each cloud's
 * style from two countdowns, and ChooseStateLine puts a worded cloud's state lines in one of three
 * horizontal bands. Each thunder or bonus cloud that is caught or lost goes through AdaptLevel,
 * which only raises Level and then reapplies the level table. Clouds and FocusIndex are shared by
 * all of these, and RemoveCloud keeps the focus in step with erasures.
 */
#include "CloudsCore.h"

#include "Clock.h"
#include "Services.h"
#include "StrUtils.h"

#include <algorithm>

namespace kv {

int TCloud::GetCurrentState() const
{
    // A normal cloud has no word and stays in state 1. The others pass State2Loc and then
    // State3Loc as X falls; a bonus cloud has both lines equal, so it jumps from 1 straight to 3.
    if (Style == TCloudStyle::csNormal)
        return 1;
    if (X <= State3Loc)
        return 3;
    return X > State2Loc ? 1 : 2;
}

int TCloud::Width() const
{
    // A cloud is never narrower than its picture. A long word widens it, which also delays its
    // removal, since Tick waits for X + Width() to reach 0.
    return std::max(CloudsCore::kPictureWidth, WordWidth);
}

void CloudsCore::Setup(int width, int height)
{
    Width = width;
    Height = height;
    Clouds.clear();
    FocusIndex = 0;
    Samples[0] = Samples[1] = 0;
    SampleCount = SamplePtr = 0;
    SampleAverage = 0;
    Level = 1;
    PixelsBetweenClouds = 400;
    // The largest gap SetLevel can set is 90, which is below this start value, so the first Tick
    // already creates a cloud.
    PixelCounter = 400;
    CloudSpeed = 2;
    Breaks = false;
    ThunderFrequency = TCloudFrequency::cfAll;
    ThunderCounter = Random().Next(4);
    BonusCounter = Random().Next(6);
    MissedClouds = 0;
    std::fill(std::begin(SegProbability), std::end(SegProbability), 10);
    std::fill(std::begin(SegMaxInRow), std::end(SegMaxInRow), 1);
    CreationSegment = SegmentCounter = 0;
    FirstCloud = true;
    Points = Caught = 0;
    Over = false;
    // SetLevel overwrites the speed, gap, frequency and segment values set above.
    SetLevel(1);
}

void CloudsCore::SetLevel(double level)
{
    Level = std::max(1.0, level);
    StateMinLine = Width - 100;
    StateMaxLine = 250;
    struct Row {
        double level, speed;
        int gap;
        TCloudFrequency thunder;
        int bonus;
        int prob[3], run[3];
    };
    using F = TCloudFrequency;
    static const Row rows[] = {
        {1, 2.0, 90, F::cfDense1, 6, {3, 1, 0}, {3, 1, 0}}, {2, 2.0, 85, F::cfDense1, 5, {2, 2, 0}, {2, 2, 0}},
        {3, 2.2, 85, F::cfDense1, 5, {2, 3, 1}, {2, 2, 1}}, {4, 2.5, 80, F::cfDense1, 5, {2, 3, 2}, {2, 2, 2}},
        {5, 2.8, 75, F::cfDense1, 5, {2, 3, 2}, {2, 2, 2}}, {6, 3.0, 75, F::cfDense2, 5, {2, 3, 2}, {2, 2, 2}},
        {7, 3.1, 60, F::cfDense2, 4, {1, 3, 2}, {1, 2, 2}}, {8, 3.2, 60, F::cfDense2, 4, {1, 3, 2}, {1, 2, 2}},
        {9, 3.3, 55, F::cfDense2, 4, {1, 2, 2}, {1, 2, 1}}, {10, 3.5, 0, F::cfDense3, 4, {1, 2, 2}, {1, 2, 1}},
    };
    // Rows ascend by level, so the loop keeps the last row not above Level. For example, level 4.7
    // takes the row for 4 (speed 2.5, gap 80).
    const Row *r = &rows[0];
    for (const Row &row : rows)
        if (Level >= row.level)
            r = &row;
    CloudSpeed = r->speed;
    // From level 10 the gap shrinks by 10/3 pixel per level: 10 gives 50, 11 gives 47 (46.67
    // rounded), and 13 gives 40, where the clamp below holds it.
    PixelsBetweenClouds = r->level >= 10 ? int(RoundHalfEven(50 - (10.0 / 3.0) * (Level - 10))) : r->gap;
    if (Level > 50)
        CloudSpeed = 5;
    else if (Level > 35)
        CloudSpeed = 4.5;
    else if (Level > 25)
        CloudSpeed = 4;
    PixelsBetweenClouds = std::max(40, PixelsBetweenClouds);
    ThunderFrequency = r->thunder;
    BonusFrequency = r->bonus;
    std::copy(std::begin(r->prob), std::end(r->prob), SegProbability);
    std::copy(std::begin(r->run), std::end(r->run), SegMaxInRow);
    if (Breaks)
        CloudSpeed -= 1;
    CloudSpeed = std::max(1.5, CloudSpeed);
    // Tick always moves a cloud one pixel, so speed acts only through Interval. Speed 2 gives 25
    // ms, 2.2 gives 22, and 3.5 gives 14, which is raised to 15.
    Interval = CloudSpeed >= 2 ? int(Trunc(50 / CloudSpeed)) : 25;
    Interval = std::max(15, Interval);
}

// Returns how many clouds CreateCloud makes before the next thunder cloud, with r drawn out of
// 100. cfAll gives 1, so thunder clouds alternate with other clouds; cfDense1 gives 3 for r below
// 40, 4 for 40 to 69, and 2 from 70 up.
int CloudsCore::NextThunderCount(TCloudFrequency f, int r)
{
    switch (f) {
    case TCloudFrequency::cfAll:
        return 1;
    case TCloudFrequency::cfDense1:
        return r < 40 ? 3 : r >= 70 ? 2 : 4;
    case TCloudFrequency::cfDense2:
        return r < 10 ? 1 : r < 40 ? 2 : 3;
    case TCloudFrequency::cfDense3:
        return r < 30 ? 1 : r < 80 ? 2 : 3;
    }
    return 1;
}

// The span between StateMaxLine and StateMinLine splits into thirds. Segment 1 is nearest the
// right edge, where clouds start, and segment 3 is nearest x 250. With Width 778 the bands are
// 536..678, 392..536 and 250..392.
int CloudsCore::ChooseStateLine(const QString &word)
{
    const int range = (StateMinLine - StateMaxLine) / 3;
    const int w1 = SegProbability[0], w2 = SegProbability[1], w3 = SegProbability[2];
    const int len = int(word.size());
    int segment = 1;
    for (int attempt = 1;; ++attempt) {
        const int g = Random().Next(std::max(1, w1 + w2 + w3));
        if (g > w1 && attempt <= 10) {
            if (g > w1 + w2) {
                // Segment 3 is refused after SegMaxInRow[2] uses in a row or for words over 8
                // letters, and segment 2 for words over 13. Long words therefore get the band
                // farthest from the left edge.
                if ((CreationSegment == 3 && SegmentCounter >= SegMaxInRow[2]) || len > 8)
                    continue;
                segment = 3;
            } else {
                if ((CreationSegment == 2 && SegmentCounter >= SegMaxInRow[1]) || len > 13)
                    continue;
                segment = 2;
            }
            break;
        }
        // After ten attempts the run limits stop applying and segment 1 is taken, so the loop
        // always ends.
        if (CreationSegment == 1 && SegmentCounter >= SegMaxInRow[0] && attempt <= 10)
            continue;
        segment = 1;
        break;
    }
    // SegmentCounter is the length of the current run in one segment: a repeat adds one, and a
    // change restarts it at 1.
    SegmentCounter = segment == CreationSegment ? SegmentCounter + 1 : 1;
    CreationSegment = segment;
    int from = 0, to = 0;
    switch (segment) {
    case 1: from = StateMinLine - range; to = StateMinLine; break;
    case 2: from = StateMaxLine + range; to = StateMinLine - range; break;
    default: from = StateMaxLine; to = StateMaxLine + range; break;
    }
    return from + Random().Next(std::max(1, to - from));
}

int CloudsCore::FreeRow() const
{
    const int h = CloudHeight();
    int y = 3;
    // This tries up to 100 random rows, each checked for vertical overlap with the two newest
    // clouds only. If no row is free, the last one drawn is used anyway.
    for (int i = 0; i < 100; ++i) {
        y = Random().Next(std::max(1, Height - h - 7 + 1)) + 3;
        bool free = true;
        for (size_t k = Clouds.size() > 2 ? Clouds.size() - 2 : 0; k < Clouds.size(); ++k) {
            const TCloud &o = Clouds[k];
            if (o.Y + h > y && y + h > o.Y)
                free = false;
        }
        if (free)
            break;
    }
    return y;
}

void CloudsCore::CreateCloud()
{
    TCloud c;
    auto word = [this] { return NextWord ? NextWord() : QStringLiteral("n/a"); };
    // ThunderCounter counts the clouds still to come before the next thunder cloud. BonusCounter
    // counts the plain clouds among them before the next bonus cloud.
    if (ThunderCounter > 0) {
        --ThunderCounter;
        if (BonusCounter > 0) {
            c.Style = TCloudStyle::csNormal;
            --BonusCounter;
        } else {
            c.Style = TCloudStyle::csBonus;
            BonusCounter = Random().Next(3) + BonusFrequency - 1;
            c.Word = word();
            c.State2Loc = c.State3Loc = ChooseStateLine(c.Word);
        }
    } else {
        c.Style = TCloudStyle::csThunder;
        ThunderCounter = NextThunderCount(ThunderFrequency, Random().Next(100));
        c.Word = word();
        c.State2Loc = ChooseStateLine(c.Word);
        c.State3Loc = c.State2Loc - 80;
    }
    if (FirstCloud) {
        // The first cloud shows its word at once.
        FirstCloud = false;
        c.Style = TCloudStyle::csBonus;
        c.Word = word();
        c.State2Loc = c.State3Loc = Width;
    }
    c.WordWidth = TextWidth ? TextWidth(c.Word) : 0;
    c.TypingIndex = 1;
    c.X = Width;
    // In an empty list the new cloud takes the focus. Otherwise, a FocusIndex equal to the old
    // size (left there by RemoveCloud) now lands on this cloud, which is appended last.
    if (Clouds.empty())
        FocusIndex = 0;
    c.Y = FreeRow();
    Clouds.push_back(c);
}

void CloudsCore::RemoveCloud(size_t i)
{
    Clouds.erase(Clouds.begin() + qsizetype(i));
    // Only a cloud before the focus moves it; the focus on a removed cloud passes to the next.
    if (int(i) < FocusIndex)
        --FocusIndex;
    if (Clouds.empty())
        FocusIndex = 0;
}

void CloudsCore::AdaptLevel(const TCloud &cloud)
{
    double a = 0;
    if (cloud.Style == TCloudStyle::csThunder) {
        const double w = cloud.Width();
        // a is 0 when the cloud is at State3Loc and 1 once its right edge reaches x 0, where Tick
        // drops it, so a catch before State3Loc gives a negative a. For example, State3Loc 300,
        // width 103, caught at X 200: 1 - 303/403 = 0.25.
        a = 1 - (cloud.X + w) / (cloud.State3Loc + w);
        Samples[SamplePtr] = a;
        // Samples is a two-entry ring, so SampleAverage is the mean of the one or two latest
        // thunder results.
        SamplePtr = (SamplePtr + 1) % 2;
        SampleCount = std::min(2, SampleCount + 1);
        SampleAverage = (Samples[0] + Samples[1]) / SampleCount;
    }
    // No branch subtracts, so Level never falls. Late results add little, and a missed cloud (a =
    // 1) adds nothing. An average of 0.25 adds 0.7 - 0.36 = 0.34. A bonus cloud leaves a at 0, so
    // with a low average it adds 0.7.
    double add = 0.12;
    if (a > 0.97)
        add = 0;
    else if (a > 0.85)
        add = 0.03;
    else if (a > 0.65)
        add = 0.06;
    else if (cloud.Style == TCloudStyle::csThunder && SampleAverage < 0.4)
        add = 0.7 - 1.45 * SampleAverage;
    else if (cloud.Style == TCloudStyle::csBonus && a < 0.4 && SampleAverage < 0.4)
        add = 0.7 - 1.45 * a;
    SetLevel(Level + add);
}

bool CloudsCore::Tick()
{
    if (Over)
        return false;
    const qint64 now = Clock().TickMs();
    // A slow-down lasts six game units, 6 × 864 = 5184 ms. Ending it reapplies the level without
    // the speed cut.
    if (Breaks && double(now - BreaksTimeStamp) / kUnitMs >= 6) {
        Breaks = false;
        SetLevel(Level);
    }
    for (size_t i = 0; i < Clouds.size();) {
        TCloud &c = Clouds[i];
        c.X -= 1;
        if (c.X + c.Width() > 0) {
            ++i;
            continue;
        }
        const TCloud gone = c;
        if (gone.Style == TCloudStyle::csThunder) {
            ++MissedClouds;
            // Breaks is set before AdaptLevel so that the SetLevel call inside it already applies
            // the slower speed.
            Breaks = true;
            BreaksTimeStamp = now;
        }
        if (gone.Style != TCloudStyle::csNormal)
            AdaptLevel(gone);
        // i stays the same because the next cloud has moved into this slot.
        RemoveCloud(i);
        // The sixth miss ends the game at once; clouds after i are not moved in this tick.
        if (MissedClouds >= kMaxMissed) {
            Over = true;
            return false;
        }
    }
    PixelCounter += 1;
    // Clouds move one pixel per tick, so spawning every PixelsBetweenClouds ticks also spaces them
    // that many pixels apart: 90 at level 1.
    if (PixelCounter >= PixelsBetweenClouds) {
        PixelCounter = 0;
        CreateCloud();
    }
    return true;
}

const TCloud *CloudsCore::Focused() const
{
    return FocusIndex >= 0 && FocusIndex < int(Clouds.size()) ? &Clouds[size_t(FocusIndex)] : nullptr;
}

void CloudsCore::MoveFocus(bool forward)
{
    const int n = int(Clouds.size());
    if (forward) {
        if (++FocusIndex >= n)
            FocusIndex = 0;
    } else if (--FocusIndex < 0) {
        FocusIndex = std::max(0, n - 1);
    }
}

void CloudsCore::Key(QChar c)
{
    if (Over || !Focused())
        return;
    TCloud &f = Clouds[size_t(FocusIndex)];
    const bool complete = f.Complete();
    // Backspace and Enter always act on the focus. Space only confirms a finished word; otherwise
    // it falls through to the checks below.
    if (c == u'\b' || c == u'\r' || (c == u' ' && complete)) {
        if (complete) {
            const int len = int(f.Word.size());
            const int lvl = int(Trunc(Level));
            // Points use Level's whole part: a thunder word scores length × level, and a bonus
            // word three times that. For example, 5 letters at level 2.7 give 10 or 30.
            Points += f.Style == TCloudStyle::csThunder ? len * lvl : 3 * lvl * len;
            ++Caught;
            const TCloud caught = f;
            AdaptLevel(caught);
            if (WordProblem)
                WordProblem(caught.Word, caught.TypingProblems > 0 ? 2 : 0);
            // After the removal FocusIndex already points at the next cloud. Backspace steps back
            // instead, and past the end the focus wraps to 0.
            RemoveCloud(size_t(FocusIndex));
            if (c == u'\b')
                MoveFocus(false);
            else if (FocusIndex >= int(Clouds.size()))
                FocusIndex = 0;
            return;
        }
        // For an unfinished word, Backspace moves the focus back and Enter moves it forward; typed
        // letters stay.
        MoveFocus(c != u'\b');
        return;
    }
    if (c == u' ' && f.TypingIndex == 1) {
        MoveFocus(true);
        return;
    }
    // A normal cloud has an empty word, so every character typed on it counts as a problem.
    if (f.TypingIndex <= f.Word.size() && f.Word.at(f.TypingIndex - 1) == c) {
        ++f.TypingIndex;
        return;
    }
    ++f.TypingProblems;
    if (Points > 200)
        Points -= 2 * int(Trunc(Level));
}

}  // namespace kv
