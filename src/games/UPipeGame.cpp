/*
 * Draws and runs the pipe game. PipeTiles makes 64-pixel pipe tiles, cut from a tile set picture
 * when one loads and otherwise painted in code; it then turns them and tints water into them,
 * caching both steps in hashes keyed by packed integers. TPipeGameKeyboard paints the board from
 * the game's PipeCore on every update: the cells with their keys, an outlet after the last cell
 * and a feed pipe above the first. TPipeGame forwards ticks and keys to the core, copies its
 * points, shows the level-end message once when a level is won or lost, and repaints the board.
 */
#include "UPipeGame.h"

#include "DrillEnv.h"
#include "KeyDataExt.h"
#include "Services.h"
#include "UBookForm.h"

#include <QDir>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <cmath>

namespace kv {

namespace {

// Both pipe greens exceed red and blue by more than 20, which is the test Tint uses to find pipe
// pixels. The background grey does not pass that test.
const QColor kPipe(64, 176, 72), kPipeEdge(28, 104, 36), kTileBack(44, 48, 56);

// Each path is stroked twice, first a 24-pixel dark edge and then an 18-pixel fill, leaving a
// 3-pixel rim on each side. Flat caps keep the pipe ends on the tile border.
void PipeStroke(QPainter &p, const QPainterPath &path)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kPipeEdge, 24, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPath(path);
    p.setPen(QPen(kPipe, 18, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawPath(path);
}

}  // namespace

QImage PipeTiles::Draw(int index, qreal dpr)
{
    // The image is kTile times dpr physical pixels and reports dpr, so it paints at 64 logical
    // pixels.
    QImage img(QSize(kTile, kTile) * dpr, QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr);
    img.fill(kTileBack);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(56, 60, 70), 1));
    p.drawRect(QRectF(0.5, 0.5, kTile - 1, kTile - 1));
    QPainterPath path;
    const double c = kTile / 2.0;
    switch (index) {
    case 1:  // corner, top to right
        path.moveTo(c, 0);
        // The arc rectangle is centred on the tile's top-right corner. The 90-degree sweep from
        // 180 therefore runs a quarter circle of radius 32 from the middle of the top edge to the
        // middle of the right edge.
        path.arcTo(QRectF(c, -c, kTile, kTile), 180, 90);
        PipeStroke(p, path);
        break;
    case 3:  // T-junction, left, top and right
        path.moveTo(0, c);
        path.lineTo(kTile, c);
        path.moveTo(c, 0);
        path.lineTo(c, c);
        PipeStroke(p, path);
        break;
    case 4:  // outlet: a pipe from the left into a drain
        path.moveTo(0, c);
        // The pipe runs 4 pixels past the centre so its end lies under the drain box drawn next at
        // c + 2.
        path.lineTo(c + 4, c);
        PipeStroke(p, path);
        p.setPen(QPen(kPipeEdge, 3));
        p.setBrush(kPipe);
        p.drawRoundedRect(QRectF(c + 2, c - 20, 22, 40), 5, 5);
        break;
    case 5:
    case 6:
    case 7: {  // water frames: a pipe coming down with ripples moving along it
        path.moveTo(c, 0);
        path.lineTo(c, kTile);
        PipeStroke(p, path);
        p.setPen(QPen(QColor(40, 140, 50), 3, Qt::SolidLine, Qt::RoundCap));
        for (int k = 0; k < 3; ++k) {
            // Each later frame moves the three ripples 7 pixels down: frame 5 has them at 8, 28
            // and 48, and frame 7 at 22, 42 and 62.
            const double y = 8 + k * 20 + (index - 5) * 7;
            p.drawLine(QPointF(c - 5, y), QPointF(c + 5, y + 3));
        }
        break;
    }
    default:  // straight, left to right
        path.moveTo(0, c);
        path.lineTo(kTile, c);
        PipeStroke(p, path);
        break;
    }
    return img;
}

// Cells are given as (column, row). Any index not listed, 0 and 2 included, maps to the straight
// tile's cell.
QPoint PipeTiles::SheetCell(int index)
{
    switch (index) {
    case 1: return {0, 4};
    case 3: return {1, 4};
    case 4: return {5, 4};
    case 5: return {0, 0};
    case 6: return {1, 0};
    case 7: return {2, 0};
    default: return {5, 3};
    }
}

QImage PipeTiles::Sheet(int scale)
{
    // Cells that hold no tile keep this flat fill.
    QImage sheet(QSize(512, 512) * scale, QImage::Format_RGB32);
    sheet.fill(QColor(68, 102, 136));
    QPainter p(&sheet);
    for (int index : {0, 1, 3, 4, 5, 6, 7}) {
        QImage tile = Draw(index, scale);
        // Draw gives the tile a ratio of scale. Setting it back to 1 makes drawImage copy the
        // pixels unscaled at the cell's physical position, SheetCell times 64 times scale.
        tile.setDevicePixelRatio(1);  // pixel for pixel
        p.drawImage(SheetCell(index) * kTile * scale, tile);
    }
    p.end();
    return sheet.convertToFormat(QImage::Format_RGB888);
}

QString PipeTiles::LoadTileset(const QString &folder)
{
    for (int i = 0; i < 2; ++i) {
        const QString name = i == 0 ? QStringLiteral("pipe_tileset.bmp") : QStringLiteral("pipe_tileset@2x.bmp");
        QImage img(QDir(folder).filePath(name));
        // A file must be exactly 512 x 512 for 1x or 1024 x 1024 for 2x. Any other size, or a
        // failed read, leaves that slot null.
        m_sheet[i] = img.size() == QSize(512, 512) * (i + 1) ? img.convertToFormat(QImage::Format_RGB32) : QImage();
    }
    // Cached tiles came from the previous source, so both caches are dropped.
    Clear();
    if (m_sheet[0].isNull())
        return QStringLiteral("Tileset not found, drawing the tiles");
    return QStringLiteral("Tileset loaded: %1x%2").arg(m_sheet[0].width()).arg(m_sheet[0].height());
}

QImage PipeTiles::Source(int index, qreal dpr) const
{
    // The 2x sheet serves a dpr above 1.5 when it is loaded; otherwise the 1x sheet is used, and
    // without it the tile is drawn. At dpr 1.25, the 64-pixel cut from the 1x sheet is scaled to
    // 80 pixels.
    const int i = dpr > 1.5 && !m_sheet[1].isNull() ? 1 : 0;
    if (m_sheet[i].isNull())
        return Draw(index, dpr);
    const int scale = i + 1;
    QImage tile = m_sheet[i].copy(QRect(SheetCell(index) * kTile * scale, QSize(kTile, kTile) * scale));
    if (!qFuzzyCompare(dpr, qreal(scale)))
        tile = tile.scaled(QSize(kTile, kTile) * dpr, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    tile.setDevicePixelRatio(dpr);
    return tile;
}

void PipeTiles::Tint(QImage &img, Wetness wet, int fillPx, int pulse, qreal dpr)
{
    if (wet == Dry)
        return;
    // Only columns left of the fill edge change. For example, fillPx 32 at dpr 2 recolours 64
    // physical columns, capped at the image width.
    const int width = std::min(img.width(), int(std::lround(fillPx * dpr)));
    // A pulse of 0..7 brightens the water a little.
    const int lift = pulse * 6;
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            // Pixels whose green does not beat both red and blue by more than 20 are skipped, so
            // the background and frame keep their colour.
            if (g <= r + 20 || g <= b + 20)
                continue;
            // The pipe green (64, 176, 72) becomes (32, 58, 176) when Wet. As Water it becomes
            // (128, 186, 255) at pulse 0 and (170, 228, 255) at pulse 7.
            if (wet == Wet)
                line[x] = qRgb(r / 2, g / 3, g);
            else
                line[x] = qRgb(std::min(255, g / 2 + 40 + lift), std::min(255, g + 10 + lift), 255);
        }
    }
}

void PipeTiles::Clear()
{
    m_rotated.clear();
    m_tinted.clear();
}

QImage PipeTiles::Tile(int index, int angle, qreal dpr, Wetness wet, int fillPx, int pulse)
{
    // Clamping to 0..kTile also keeps the fill inside its field of the tint key.
    fillPx = std::clamp(fillPx, 0, kTile);
    // Index takes bits 0-3, so indexes up to 15 keep keys apart. Quarter turns take bits 4-5, and
    // dpr in hundredths starts at bit 8; the tint key adds wetness at bit 24, fill at bit 28 and
    // pulse at bit 40. Index 1 at 90 degrees and dpr 2 gives 1 | 1 << 4 | 200 << 8.
    const quint64 base = quint64(index) | quint64((angle / 90) & 3) << 4 | quint64(std::lround(dpr * 100)) << 8;
    auto rotated = [&] {
        QImage img = Source(index, dpr);
        if (angle % 360 != 0) {
            // The ratio is set again after the turn so the turned tile still paints at 64 logical
            // pixels.
            img = img.transformed(QTransform().rotate(angle));
            img.setDevicePixelRatio(dpr);
        }
        return img;
    };
    // With caching off, every call cuts or draws, turns and tints afresh.
    if (!Cached) {
        QImage img = rotated();
        Tint(img, wet, fillPx, pulse, dpr);
        return img;
    }
    auto it = m_rotated.find(base);
    if (it == m_rotated.end())
        it = m_rotated.insert(base, rotated());
    // Dry tiles come straight from the turned cache.
    if (wet == Dry)
        return *it;
    const quint64 key = base | quint64(wet) << 24 | quint64(fillPx) << 28 | quint64(pulse) << 40;
    auto t = m_tinted.find(key);
    if (t == m_tinted.end()) {
        // Filling tiles change each frame: keep the cache from growing without bound.
        if (m_tinted.size() > 1024)
            m_tinted.clear();
        // Tinting works on a copy so the cached dry tile stays unchanged.
        QImage img = it->copy();
        img.setDevicePixelRatio(dpr);
        Tint(img, wet, fillPx, pulse, dpr);
        t = m_tinted.insert(key, img);
    }
    return *t;
}

TPipeGameKeyboard::TPipeGameKeyboard(TPipeGame *game, QWidget *parent) : TKeyboard(parent), Game(game)
{
    setObjectName(QStringLiteral("GameKeyboard"));
    // DrawGameBoard fills the whole rect first, so the widget paints every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPipeGameKeyboard::DrawTile(QPainter &p, int index, bool water, bool wet, int angle, int y, int x, double progress)
{
    // Without a paint device the ratio falls back to 1.
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    const PipeTiles::Wetness w = water ? PipeTiles::Water : wet ? PipeTiles::Wet : PipeTiles::Dry;
    // progress is a percentage: 50 gives a 32-pixel fill, and 100 or more gives the whole tile.
    const int fill = progress >= 100 ? PipeTiles::kTile : int(std::lround(PipeTiles::kTile * progress / 100));
    // The pulse follows a sine of the animation frame and ranges from 0 to 7. Frame 0 gives
    // lround(3.5) = 4, and one period is about 42 frames.
    const int pulse = int(std::lround((std::sin(FWaterAnimFrame * 0.15) + 1) * 3.5));
    p.drawImage(QPointF(x, y), Tiles.Tile(index, angle, dpr, w, fill, pulse));
}

void TPipeGameKeyboard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    DrawGameBoard(p);
}

void TPipeGameKeyboard::DrawGameBoard(QPainter &p)
{
    // The fill comes before the null check, so a board without a game still paints dark.
    p.fillRect(rect(), QColor(30, 30, 30));
    if (!Game)
        return;
    const PipeCore &core = Game->Core;
    const QFont keyFont = GameFont(QStringLiteral("DejaVu Sans"), 14, true);
    const QFontMetricsF keyMetrics(keyFont);
    p.setFont(keyFont);
    for (const auto &cell : core.Grid->Cells()) {
        // Cells sit 64 pixels apart, offset 20 across and 60 down. Inactive cells get no tile,
        // only a grey key letter.
        const int x = cell->GridX * PipeTiles::kTile + 20, y = cell->GridY * PipeTiles::kTile + 60;
        // A cell is drawn wet once water has passed it. While HasWater is set it is drawn as
        // running water, filled to its flow progress.
        if (cell->IsActive)
            DrawTile(p, cell->GetTileIndex(), cell->HasWater, cell->HasWater || cell->WaterPassed,
                     cell->GetRotationAngle(), y, x, cell->WaterFlowProgress);
        const QRectF tile(x, y, PipeTiles::kTile, PipeTiles::kTile);
        const QString key(cell->KeyChar);
        if (cell->IsActive) {
            // An active key sits in green on a black box 4 pixels larger than its text, centred on
            // the tile.
            const QSizeF size(keyMetrics.horizontalAdvance(key) + 4, keyMetrics.height() + 4);
            QRectF box(QPointF(0, 0), size);
            box.moveCenter(tile.center());
            p.fillRect(box, Qt::black);
            p.setPen(QColor(0, 255, 0));
        } else {
            p.setPen(QColor(102, 102, 102));
        }
        p.drawText(tile, Qt::AlignCenter, key);
    }
    if (const TPipeCell *last = core.LastCell()) {
        // The outlet goes one cell right of the last cell, unturned. It is wet only when water has
        // passed the last cell and that cell opens to the right; a water frame is then drawn one
        // cell further right, changing every 10 ticks.
        const int x = (last->GridX + 1) * PipeTiles::kTile + 20, y = last->GridY * PipeTiles::kTile + 60;
        const bool wet = last->WaterPassed && last->OpenToRight;
        DrawTile(p, 4, wet, wet, 0, y, x);
        p.setFont(GameFont(QStringLiteral("DejaVu Sans"), 10, true));
        p.setPen(QColor(0, 255, 0));
        p.drawText(QRectF(x, y, PipeTiles::kTile, PipeTiles::kTile), Qt::AlignCenter, QStringLiteral("END"));
        if (wet)
            DrawTile(p, 5 + (FWaterAnimFrame / 10) % 3, true, true, 0, y, x + PipeTiles::kTile);
    }
    DrawMasterPipe(p);
    // The status line appears after the first key of a level, 25 pixels above the bottom.
    if (core.KeyPressedInLevel) {
        p.setFont(GameFont(QStringLiteral("DejaVu Sans Mono"), 10, false));
        p.setPen(QColor(255, 255, 0));
        p.drawText(QPointF(20, height() - 25 + QFontMetricsF(p.font()).ascent()),
                   TPipeGame::tr("WATER FLOWING! Rotate pipes quickly! Level %1").arg(core.CurrentLevel));
    }
}

void TPipeGameKeyboard::DrawMasterPipe(QPainter &p)
{
    const PipeCore &core = Game->Core;
    if (!core.FirstCell)
        return;
    // MasterPipeX is the centre of the first cell's column (20 + 32) and MasterPipeY that cell's
    // top. Both are updated on every paint.
    MasterPipeX = core.FirstCell->GridX * PipeTiles::kTile + 52;
    MasterPipeY = core.FirstCell->GridY * PipeTiles::kTile + 60;
    // The feed is a water-frame tile one row above the first cell, with four straight tiles to its
    // left. It shows water once the game has started, with frames changing every 15 ticks. The
    // straight tiles are always drawn at least wet.
    const int x = core.FirstCell->GridX * PipeTiles::kTile + 20, y = (core.FirstCell->GridY - 1) * PipeTiles::kTile + 60;
    const bool water = core.GameStarted;
    DrawTile(p, 5 + (FWaterAnimFrame / 15) % 3, water, water, 0, y, x);
    for (int i = 1; i <= 4; ++i)
        DrawTile(p, 0, water, true, 0, y, x - i * PipeTiles::kTile);
}

TPipeGame::TPipeGame(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure)
    : TCustomGameEvent(book, env, measure)
{
    // Enter takes the next level or the retry; Space and Backspace set the flow.
    EnterIsAKey = true;
    // The board shows whether or not a layout is loaded: it draws only the core's cells.
    GameKeyboard = new TPipeGameKeyboard(this, GameStg.get());
    // The width starts from the fixed book width; Load resizes it to the live page.
    GameKeyboard->setGeometry(7, 50, TBookFormEx::BookWidth - 20, 370);
    GameKeyboard->hide();
}

TPipeGame::~TPipeGame() = default;

void TPipeGame::CreateEvent(const QString &paramString)
{
    TCustomGameEvent::CreateEvent(paramString);
    // PaintGame is empty: the board widget does all the drawing.
    UseGamePicture = false;
}

void TPipeGame::Load()
{
    TCustomGameEvent::Load();
    if (VDestForm)
        GameKeyboard->setGeometry(7, 50, VDestForm->Book->width() - 20, 370);
    GameKeyboard->show();
    // The card moves to y 55, and it and the message panel are raised above the board, which
    // covers the game area.
    InstructionCard->move(InstructionCard->x(), 55);
    InstructionCard->raise();
    MsgPanel->raise();
    SetInstructionColors(QColor(84, 110, 48), QColor(243, 246, 255));
    ShowInstructions(tr("PIPE MASTER GAME!"),
                     {tr("Water flows from left - connect all pipes together."),
                      tr("Press keys to rotate pipes and connect the flow."),
                      tr("Hit SPACE to speed up the water flow.") + QLatin1Char(' ') + tr("Hit BACKSPACE to slow it down.")
                          + QLatin1Char(' ') + tr("Be Super Fast!")},
                     309);
    // The third line stretches down to 2 pixels above the OK button so the long text fits.
    CardLines[2]->resize(CardLines[2]->width(), GameOKBtn->y() - CardLines[2]->y() - 2);
    // The tile set is loaded from the install folder on every Load, and the returned line goes to
    // the trace.
    m_env.Trace(GameKeyboard->Tiles.LoadTileset(m_env.InstallPath()));
    // Building a level runs no events: nothing can free the board under it.
    Core.InitializeLevel(1);
    SetGameInterval(16);
    GameKeyboard->update();
}

void TPipeGame::KeyDown(int &key, Qt::KeyboardModifiers shift, int scanCode)
{
    // The shift state is recorded before the base KeyDown runs, because GameKey receives only the
    // character and reads m_shift.
    m_shift = shift.testFlag(Qt::ShiftModifier);
    TCustomGameEvent::KeyDown(key, shift, scanCode);
}

void TPipeGame::TimerStart()
{
    TCustomGameEvent::TimerStart();
    // The water counts running time only.
    if (vEventMode == TEventMode::emRunning)
        Core.RestartFlowClock();
}

void TPipeGame::TimerStop()
{
    Core.End();
    TCustomGameEvent::TimerStop();
}

void TPipeGame::ShowLevelEnd()
{
    if (Core.GameWon) {
        MsgLabel1->setText(tr("Level %1 Complete!").arg(Core.CurrentLevel));
        MsgLabel2->setText(tr("Press Enter for next level"));
    } else {
        MsgLabel1->setText(tr("GAME OVER. Water Leak!"));
        // From level 22 on, a loss offers only quitting.
        MsgLabel2->setText(Core.CurrentLevel >= 22 ? tr("Click Next to Quit.") : tr("Press Enter to retry"));
    }
    MsgPanel->show();
    MsgPanel->raise();
}

void TPipeGame::GameTick()
{
    // The animation frame wraps after 360, so it runs from 0 to 360.
    if (++GameKeyboard->FWaterAnimFrame > 360)
        GameKeyboard->FWaterAnimFrame = 0;
    // Comparing the running state before and after the tick shows the level-end message only once,
    // on the tick that ends the level.
    const bool wasRunning = !Core.GameWon && !Core.GameOver;
    Core.Tick();
    SetPoints(Core.Points);
    if (wasRunning && (Core.GameWon || Core.GameOver))
        ShowLevelEnd();
    GameKeyboard->update();
}

void TPipeGame::GameKey(QChar key)
{
    // Shift gives a key's upper character ("!" on the 1 key): the layout names the key's cell.
    if (m_shift && !Core.CellForKey(key))
        if (const TKeyDataExt *keys = m_env.KeyData())
            if (const TKeyInfoExt *info = keys->getKeyInfo(QString(key)); info && info->Captions[0].size() == 1)
                key = info->Captions[0].front();
    // The message panel is hidden when the key starts the next level or a retry.
    const PipeCore::KeyResult r = Core.Key(key, m_shift);
    if (r == PipeCore::KeyResult::NextLevel || r == PipeCore::KeyResult::Retry)
        MsgPanel->hide();
    SetPoints(Core.Points);
    GameKeyboard->update();
}

QString TPipeGame::DueKeys() const
{
    return Core.DueKey();
}

TCustomGameEvent::Summary TPipeGame::GameSummary() const
{
    Summary s = TCustomGameEvent::GameSummary();
    s.level = Core.CurrentLevel;
    // In this summary, words and lost hold the levels won and lost, not word counts.
    s.words = Core.LevelsWon;
    s.lost = Core.LevelsLost;
    s.extra = {{QStringLiteral("levelsWon"), Core.LevelsWon},
               {QStringLiteral("levelsLost"), Core.LevelsLost},
               {QStringLiteral("flowSpeed"), Core.WaterFlowSpeed}};
    return s;
}

}  // namespace kv
