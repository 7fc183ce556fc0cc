#pragma once
// The rules of the cloud race without widgets: words fall for 60 seconds, the first letter picks
// a cloud, difficulty follows the recent success rate, some clouds carry power-ups. Time comes
// only from Clock().TickMs(), chance only from Random().
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace kv {

enum class TRaceCloudStyle { csNormal, csThunder, csBonus, csRocket, csGolden };
enum class TPowerUpType { puSlowMotion, puDoublePoints, puMagnet, puLightning, puClearAll };

struct TRaceCloud;

struct TPowerUp {
    TPowerUpType PowerType = TPowerUpType::puSlowMotion;
    double X = 0, Y = 0;
    TRaceCloud *OwnerCloud = nullptr;  // not owned; cleared by either side when it goes
    double OffsetX = 0, OffsetY = 0;
    TPowerUp(TPowerUpType type, double x, double y, TRaceCloud *owner);
    ~TPowerUp();
    void UpdatePosition();
};

struct TRaceCloud {
    double X = 0, Y = 0;
    double Speed = 30;  // pixels a second
    QString Word;
    int TypingIndex = 1;  // 1-based
    TRaceCloudStyle Style = TRaceCloudStyle::csNormal;
    int PointValue = 10;
    TPowerUp *AttachedPowerUp = nullptr;  // not owned
    ~TRaceCloud();
};

class CloudRaceCore {
public:
    static constexpr int kPictureWidth = 103, kPictureHeight = 41;

    std::function<QString()> FrameWord;  // the frame's next word, for an empty buffer
    std::function<void(const QString &)> WordDone;
    QStringList WordList;  // the frame's word list
    int TextHeight = 19;   // of "Ty" in the clouds' font

    void Setup(int width, int height);
    // One tick; false once the race is over (then nothing moves).
    bool Tick();
    // A typed key: "\b" Backspace, "\r" Enter, " " Space, else a character.
    void Key(QChar c);

    void CheckPerformance();
    void FillWordBuffer();
    QString NextRaceWord();
    void SpawnCloud();
    void ActivatePowerUp(TPowerUpType type);
    int CurrentWpm() const;
    double SuccessRate() const;
    int SecondsLeft() const;
    QString DifficultyName() const;
    QString PowerUpStatus() const;
    QStringList GameOverLines() const;
    // Cloud indices in painting order: the focused one last, on top.
    std::vector<int> PaintOrder() const;
    int CloudHeight() const { return TextHeight + kPictureHeight + 4; }

    int Width = 0, Height = 0;
    std::vector<std::unique_ptr<TRaceCloud>> Clouds;
    std::vector<std::unique_ptr<TPowerUp>> PowerUps;
    int FocusIndex = -1;
    int RaceTimer = 3600;  // 1/60 s left
    bool GameLost = false;
    int WordsCompleted = 0, TotalWordsSpawned = 0;
    double CurrentDifficulty = 1;
    double SpawnRate = 0.6, BaseCloudSpeed = 35, DifficultyRampRate = 0.05;
    QStringList WordBuffer, UsedStartingLetters;
    int LastPerformanceCheck = 0;
    double RecentSuccessRate = 0.8;
    int SuccessfulWords = 0, MissedWords = 0;
    int SamplePeriod = 240;
    qint64 LastUpdateTime = 0;
    double SpawnCounter = 0;
    int SlowMotionTimer = 0, DoublePointsTimer = 0, MagnetTimer = 0, ClearAllTimer = 0, LightningTimer = 0;
    int Points = 0;

private:
    void RemoveCloud(size_t i);
    void ReserveLetter(const QString &word);
    void ReleaseLetter(const QString &word);
    void MoveClouds(double seconds);
    void UpdatePowerUps();
    double m_timerCarry = 0;  // sixtieths of a second not yet taken off RaceTimer
};

}  // namespace kv
