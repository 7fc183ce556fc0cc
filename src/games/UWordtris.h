#pragma once
// WordTris: type the falling word before it lands on the pile (rules in WordTrisCore).
#include "GamEvent.h"
#include "WordTrisCore.h"

namespace kv {

class TWordViewCanvas;

class TWTrisEvent : public TCustomGameEvent {
    Q_OBJECT
public:
    TWTrisEvent(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure);
    ~TWTrisEvent() override;

    void Load() override;
    void TimerStart() override;
    QString DueKeys() const override;
    Summary GameSummary() const override;

    WordTrisCore Core{Words};
    QPointer<TWordViewCanvas> WordCanvas;
    QColor RowBackground = Qt::white;

protected:
    void GameTick() override;
    void GameKey(QChar key) override;
    void PaintGame(QPainter &p) override;

private:
    // The word canvas shows the current word with the typed part behind the cursor.
    void ShowWord();
};

}  // namespace kv
