#pragma once
// Bubbles: burst rising bubbles by typing their characters (rules in BubblesCore).
#include "BubblesCore.h"
#include "GamEvent.h"
#include "Lcds.h"

namespace kv {

class TBubbles : public TCustomGameEvent {
    Q_OBJECT
public:
    TBubbles(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure);
    ~TBubbles() override;

    void CreateEvent(const QString &paramString) override;
    void Load() override;
    void Unload() override;
    QString DueKeys() const override;
    qint64 DueSinceMs() const override;
    Summary GameSummary() const override;

    QString bubblesChars;
    BubblesCore Core;
    QPointer<TMissedLcd> BubbleLcd;
    QPointer<QLabel> MissedTitle;
    QColor Background = QColor(183, 190, 255);

protected:
    void GameTick() override;
    void GameKey(QChar key) override;
    void PaintGame(QPainter &p) override;
};

// A lane bubble's picture of a style (1..3), 40 x 40 logical pixels, drawn at dpr and kept.
QPixmap BubblePicture(int style, qreal dpr);
// Paints one bubble as the game shows it.
void PaintBubble(QPainter &p, const Tbubble &b, qreal dpr);

}  // namespace kv
