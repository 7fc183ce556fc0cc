#pragma once
// ABC: type a sequence of bubbles in order against the clock (rules in AbcCore).
#include "AbcCore.h"
#include "GamEvent.h"

namespace kv {

class TABC : public TCustomGameEvent {
    Q_OBJECT
public:
    TABC(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure);
    ~TABC() override;

    void Load() override;
    void Unload() override;
    void TimerStart() override;
    void TimerPause() override;
    void TimerStop() override;
    QString DueKeys() const override;
    Summary GameSummary() const override;

    AbcCore Core;
    QPointer<QLabel> TimeTitle;
    QColor Background = QColor(183, 190, 255);

protected:
    void GameTick() override;
    void GameKey(QChar key) override;
    void PaintGame(QPainter &p) override;

private:
    void ShowTime();
};

}  // namespace kv
