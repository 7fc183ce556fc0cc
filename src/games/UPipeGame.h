#pragma once
// The pipe game: keys turn the pipes of a keyboard-shaped board so the water reaches the outlet
// (rules in PipeCore). The board is drawn by TPipeGameKeyboard from the core's cells only: it
// needs no layout data and changes none.
#include "GamEvent.h"
#include "Keyboard.h"
#include "PipeCore.h"

#include <QHash>
#include <QImage>

namespace kv {

class TPipeGame;

// The tiles of the board, drawn in code: 0 straight, 1 corner, 3 T-junction, 4 outlet, 5..7
// water frames. Pipe pixels are green-dominant so that water can recolour them.
class PipeTiles {
public:
    static constexpr int kTile = 64;
    enum Wetness { Dry, Wet, Water };
    // A tile turned clockwise by angle, at dpr; rotated tiles are cached, only water tints are
    // made per frame (and kept per fill step and pulse step). cached false draws every time.
    QImage Tile(int index, int angle, qreal dpr, Wetness wet = Dry, int fillPx = kTile, int pulse = 0);
    bool Cached = true;
    int CacheSize() const { return int(m_rotated.size() + m_tinted.size()); }
    void Clear();

    // The unturned tile: cut from a loaded tile set, else drawn.
    QImage Source(int index, qreal dpr) const;
    static QImage Draw(int index, qreal dpr);
    // Column and row of a tile in the tile set (64-pixel cells of a 512 x 512 picture).
    static QPoint SheetCell(int index);
    // The tile set as the program draws it, at scale (1: 512 x 512), the unused cells in the
    // flat fill.
    static QImage Sheet(int scale);
    // "pipe_tileset.bmp" and its "@2x" twin from folder; a missing or unreadable file leaves
    // the drawn tiles. Answers the trace line.
    QString LoadTileset(const QString &folder);
    // Recolours green-dominant pixels left of fillPx (logical pixels).
    static void Tint(QImage &img, Wetness wet, int fillPx, int pulse, qreal dpr);

private:
    QImage m_sheet[2];  // 1x and 2x
    QHash<quint64, QImage> m_rotated;
    QHash<quint64, QImage> m_tinted;
};

class TPipeGameKeyboard : public TKeyboard {
    Q_OBJECT
public:
    TPipeGameKeyboard(TPipeGame *game, QWidget *parent);

    // Draws the board onto p (the widget's paint and the bench use it).
    void DrawGameBoard(QPainter &p);
    void DrawMasterPipe(QPainter &p);

    TPipeGame *Game = nullptr;
    int FWaterAnimFrame = 0;
    PipeTiles Tiles;
    int MasterPipeX = 0, MasterPipeY = 0;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void DrawTile(QPainter &p, int index, bool water, bool wet, int angle, int y, int x, double progress = 100);
};

class TPipeGame : public TCustomGameEvent {
    Q_OBJECT
public:
    TPipeGame(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure);
    ~TPipeGame() override;

    void CreateEvent(const QString &paramString) override;
    void Load() override;
    void KeyDown(int &key, Qt::KeyboardModifiers shift, int scanCode) override;
    void TimerStart() override;
    void TimerStop() override;
    QString DueKeys() const override;
    Summary GameSummary() const override;

    PipeCore Core;
    QPointer<TPipeGameKeyboard> GameKeyboard;

protected:
    void GameTick() override;
    void GameKey(QChar key) override;
    void PaintGame(QPainter &) override {}

private:
    void ShowLevelEnd();
    bool m_shift = false;
};

}  // namespace kv
