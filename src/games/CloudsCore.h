#pragma once
// The rules of Clouds without widgets: clouds drift right to left, thunder and bonus clouds
// carry words that are typed and confirmed; the level sets speed and density. Time comes only
// from Clock().TickMs(), chance only from Random(), text widths from an injected function.
#include <QString>

#include <functional>
#include <vector>

namespace kv {

enum class TCloudStyle { csNormal, csThunder, csBonus };
enum class TCloudFrequency { cfAll, cfDense1, cfDense2, cfDense3 };

struct TCloud {
    int X = 0, Y = 0;
    QString Word;
    int TypingIndex = 1;  // 1-based
    TCloudStyle Style = TCloudStyle::csNormal;
    int State2Loc = 0, State3Loc = 0;
    int TypingProblems = 0;
    int WordWidth = 0;  // of Word in the cloud's font

    int GetCurrentState() const;
    int Width() const;
    bool Complete() const { return Style != TCloudStyle::csNormal && TypingIndex > Word.size(); }
};

class CloudsCore {
public:
    static constexpr double kUnitMs = 864;  // a game time unit: 1/100000 day
    static constexpr int kPictureWidth = 103, kPictureHeight = 41;
    static constexpr int kMaxMissed = 6;

    std::function<QString()> NextWord;
    std::function<int(const QString &)> TextWidth;  // in the clouds' font
    std::function<void(const QString &, int)> WordProblem;
    int TextHeight = 22;  // of "Ty" in the clouds' font

    // width, height: the game area. Resets everything and sets level 1.
    void Setup(int width, int height);
    void SetLevel(double level);
    // One tick: the slow-down's end, then every cloud a pixel left. False when the sixth
    // missed thunder cloud ended the game in it.
    bool Tick();
    // A typed key: "\b" Backspace, "\r" Enter, " " Space, else a character.
    void Key(QChar c);

    static int NextThunderCount(TCloudFrequency f, int r);
    int CloudHeight() const { return TextHeight + kPictureHeight + 1; }
    const TCloud *Focused() const;

    int Width = 0, Height = 0;
    std::vector<TCloud> Clouds;  // oldest first
    int FocusIndex = 0;          // outside the list: no focus
    double PixelCounter = 400;
    int PixelsBetweenClouds = 400;
    double CloudSpeed = 2;
    int Interval = 25;  // tick interval, ms
    bool Breaks = false;
    qint64 BreaksTimeStamp = 0;
    TCloudFrequency ThunderFrequency = TCloudFrequency::cfAll;
    int ThunderCounter = 0, BonusFrequency = 6, BonusCounter = 0;
    bool FirstCloud = true;
    int StateMinLine = 0, StateMaxLine = 250;
    int CreationSegment = 0, SegmentCounter = 0;
    int SegProbability[3] = {10, 10, 10};
    int SegMaxInRow[3] = {1, 1, 1};
    int MissedClouds = 0;
    double Samples[2] = {0, 0};
    int SampleCount = 0, SamplePtr = 0;
    double SampleAverage = 0;
    double Level = 1;
    int Points = 0;
    int Caught = 0;
    bool Over = false;

    int ChooseStateLine(const QString &word);
    void AdaptLevel(const TCloud &cloud);

private:
    void CreateCloud();
    int FreeRow() const;
    void RemoveCloud(size_t i);
    void MoveFocus(bool forward);
};

}  // namespace kv
