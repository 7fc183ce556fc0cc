/*
 * Declares the cloud race event, which drives a CloudRaceCore from the event's tick and key hooks
 * and shows its state in a bottom panel. The panel, labels and bar are QPointers, so the code
 * checks them before use.
 */
#pragma once
// Cloud race: type falling words for 60 seconds (rules in CloudRaceCore).
#include "CloudRaceCore.h"
#include "GamEvent.h"

class QProgressBar;

namespace kv {

class TCloudRaceGame : public TCustomGameEvent {
    Q_OBJECT
public:
    TCloudRaceGame(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure);
    ~TCloudRaceGame() override;

    void Load() override;
    void Unload() override;
    QString DueKeys() const override;
    Summary GameSummary() const override;

    CloudRaceCore Core;
    QPointer<QFrame> BottomTimerPanel;
    QPointer<QLabel> ScoreLabel, SpeedLabel, TimerLabel, DifficultyLabel, PowerUpStatusLabel;
    QPointer<QProgressBar> ProgressBar;

protected:
    void GameTick() override;
    void GameKey(QChar key) override;
    void PaintGame(QPainter &p) override;

private:
    void UpdateLabels();
    void ShowGameOver();
};

}  // namespace kv
