#pragma once
// Clouds: catch the words of drifting clouds (rules in CloudsCore).
#include "CloudsCore.h"
#include "GamEvent.h"
#include "Lcds.h"

namespace kv {

class TCloudGame : public TCustomGameEvent {
    Q_OBJECT
public:
    TCloudGame(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure);
    ~TCloudGame() override;

    void Load() override;
    void Unload() override;
    QString DueKeys() const override;
    Summary GameSummary() const override;

    CloudsCore Core;
    QPointer<TMissedLcd> CloudLcd;
    QPointer<QLabel> MissedTitle;

protected:
    void GameTick() override;
    void GameKey(QChar key) override;
    void PaintGame(QPainter &p) override;
};

// A cloud picture (103 x 41 logical pixels): state 1 white, 2 grey, 3 dark; bonus the golden
// one. Drawn at dpr and kept.
QPixmap CloudPicture(int kind, qreal dpr);
enum CloudPictureKind { cpWhite, cpGray, cpDark, cpBonus };
// The markers of the missed-cloud indicator (21 x 20).
QPixmap CloudMarker(bool missed, qreal dpr);

}  // namespace kv
