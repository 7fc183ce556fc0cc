/*
 * Draws the clouds game and connects its widgets to CloudsCore, which holds the game's rules. The
 * constructor gives Core text measures in the same font used for painting, the next word and
 * problem reports. Ticks and keys go to Core, and afterwards the view copies Core's missed count,
 * points and interval to its widgets and timer. Cloud pictures are drawn once per kind and screen
 * scale and cached in QPixmapCache, and PaintGame picks the kind for each cloud's state.
 */
#include "UCloudGame.h"

#include "DrillEnv.h"
#include "Services.h"
#include "UBookForm.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QPushButton>

#include <cmath>

namespace kv {

namespace {

QFont CloudFont()
{
    return GameFont(QStringLiteral("DejaVu Serif"), 14, false);
}

QColor CloudColor(int kind)
{
    switch (kind) {
    case cpGray: return QColor(168, 172, 184);
    case cpDark: return QColor(84, 88, 104);
    case cpBonus: return QColor(255, 214, 92);
    // Any other kind, the white cloud among them, is drawn white.
    default: return QColor(255, 255, 255);
    }
}

void PaintCloudShape(QPainter &p, const QRectF &r, const QColor &c)
{
    QPainterPath path;
    const double w = r.width(), h = r.height();
    path.addEllipse(QRectF(r.left() + 2, r.top() + h * 0.35, w * 0.4, h * 0.6));
    path.addEllipse(QRectF(r.left() + w * 0.22, r.top() + 2, w * 0.42, h * 0.8));
    path.addEllipse(QRectF(r.left() + w * 0.5, r.top() + h * 0.15, w * 0.36, h * 0.7));
    path.addEllipse(QRectF(r.right() - w * 0.32, r.top() + h * 0.38, w * 0.3, h * 0.58));
    // Four overlapping ellipses with winding fill; simplified() merges them into one outline, so
    // the pen draws only the outer edge and no inner arcs.
    path.setFillRule(Qt::WindingFill);
    p.setPen(QPen(c.darker(140), 1));
    p.setBrush(c);
    p.drawPath(path.simplified());
}

}  // namespace

QPixmap CloudPicture(int kind, qreal dpr)
{
    // The key holds kind and scale, so each device pixel ratio gets its own sharp pixmap; an
    // evicted one is simply drawn again.
    const QString key = QStringLiteral("kv-cloud-%1-%2").arg(kind).arg(dpr);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    QPixmap pic(QSize(CloudsCore::kPictureWidth, CloudsCore::kPictureHeight) * dpr);
    pic.setDevicePixelRatio(dpr);
    pic.fill(Qt::transparent);
    QPainter p(&pic);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel, so the 1-px pen stays inside the picture.
    PaintCloudShape(p, QRectF(0.5, 0.5, CloudsCore::kPictureWidth - 1, CloudsCore::kPictureHeight - 1), CloudColor(kind));
    p.end();
    QPixmapCache::insert(key, pic);
    return pic;
}

QPixmap CloudMarker(bool missed, qreal dpr)
{
    const QString key = QStringLiteral("kv-cloudmark-%1-%2").arg(missed).arg(dpr);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    QPixmap pic(QSize(21, 20) * dpr);
    pic.setDevicePixelRatio(dpr);
    pic.fill(Qt::transparent);
    QPainter p(&pic);
    p.setRenderHint(QPainter::Antialiasing);
    // Markers for the missed counter: a small dark cloud for a miss, a white one otherwise.
    PaintCloudShape(p, QRectF(1, 4, 19, 12), missed ? CloudColor(cpDark) : QColor(255, 255, 255));
    p.end();
    QPixmapCache::insert(key, pic);
    return pic;
}

TCloudGame::TCloudGame(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure)
    : TCustomGameEvent(book, env, measure)
{
    EnterIsAKey = true;
    MissedTitle = new QLabel(GameStg.get());
    MissedTitle->setObjectName(QStringLiteral("MissedTitle"));
    MissedTitle->setGeometry(170, 463, 90, 24);
    MissedTitle->setFont(ScoreTitle->font());
    CloudLcd = new TMissedLcd(GameStg.get());
    CloudLcd->setObjectName(QStringLiteral("CloudLcd"));
    CloudLcd->Color = QColor(213, 229, 250);
    CloudLcd->move(265, 463);
    const QFontMetricsF fm(CloudFont());
    // fm is captured by value, so Core's word widths and heights come from the same font PaintGame
    // draws with.
    Core.TextWidth = [fm](const QString &w) { return int(std::ceil(fm.horizontalAdvance(w))); };
    Core.TextHeight = int(std::ceil(fm.height()));
    Core.NextWord = [this] { return Words.GetNextWord(false); };
    Core.WordProblem = [this](const QString &word, int problem) { m_measure.Analyzer_WordProblem(word, problem); };
}

TCloudGame::~TCloudGame() = default;

void TCloudGame::Load()
{
    TCustomGameEvent::Load();
    // Without a book the width falls back to 778; the height is always 363, and Core is set up to
    // the same size.
    const int width = VDestForm ? VDestForm->Book->width() - 12 : 778;
    GamePicture->setGeometry(6, 37, width, 363);
    Core.Setup(width, 363);
    // Read after Setup, so the timer starts at the interval Core chose for that size.
    SetGameInterval(Core.Interval);
    const qreal dpr = GamePicture->devicePixelRatioF();
    MissedTitle->setText(tr("Missed"));
    MissedTitle->show();
    CloudLcd->SetPictures(CloudMarker(false, dpr), CloudMarker(true, dpr));
    CloudLcd->SetTotal(CloudsCore::kMaxMissed);
    CloudLcd->SetMissed(0);
    CloudLcd->show();
    // Raised last, so the message panel stays above the counter just shown.
    MsgPanel->raise();
    ShowInstructions(T(612), {T(279), T(280), T(281) + QLatin1Char(' ') + T(282)}, 309);
    // The tall card: the last two lines share the room down to the OK button.
    CardLines[2]->resize(CardLines[2]->width(), GameOKBtn->y() - CardLines[2]->y() - 2);
    PaintGameArea();
}

void TCloudGame::Unload()
{
    if (MissedTitle)
        MissedTitle->hide();
    TCustomGameEvent::Unload();
}

void TCloudGame::GameTick()
{
    const bool goesOn = Core.Tick();
    if (CloudLcd)
        CloudLcd->SetMissed(Core.MissedClouds);
    // The timer is reset only when Core changed the interval, so its phase is not restarted on
    // every tick.
    if (VInterval != Core.Interval)
        SetGameInterval(Core.Interval);
    // The final frame is painted before GameOver, so the losing state shows.
    PaintGameArea();
    if (!goesOn)
        GameOver();
}

void TCloudGame::GameKey(QChar key)
{
    Core.Key(key);
    SetPoints(Core.Points);
    if (VInterval != Core.Interval)
        SetGameInterval(Core.Interval);
    PaintGameArea();
}

void TCloudGame::PaintGame(QPainter &p)
{
    p.fillRect(QRectF(QPointF(0, 0), QSizeF(GamePicture->size())), QColor(149, 154, 255));
    p.setRenderHint(QPainter::Antialiasing);
    const qreal dpr = GamePicture->devicePixelRatioF();
    p.setFont(CloudFont());
    for (size_t i = 0; i < Core.Clouds.size(); ++i) {
        const TCloud &c = Core.Clouds[i];
        const int state = c.GetCurrentState();
        // State 1 always draws white. Any other state of a bonus cloud draws gold, state 2 gray,
        // and the rest dark.
        const int kind = state == 1                                ? cpWhite
                         : c.Style == TCloudStyle::csBonus         ? cpBonus
                         : state == 2                              ? cpGray
                                                                   : cpDark;
        // Centres the picture over the cloud's width: a cloud 20 wider than the picture is drawn
        // 10 in from X.
        const int px = c.X + (c.Width() - CloudsCore::kPictureWidth) / 2;
        p.drawPixmap(px, c.Y, CloudPicture(kind, dpr));
        if (int(i) == Core.FocusIndex) {
            p.setPen(QPen(Qt::yellow, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(px - 3, c.Y - 3, CloudsCore::kPictureWidth + 7, CloudsCore::kPictureHeight + 6), 2.5, 2.5);
        }
        if (state != 3)
            continue;
        // TypingIndex is 1-based: at 3 on "rain" the typed part is "ra" and the rest "in".
        const QString typed = c.Word.left(c.TypingIndex - 1), rest = c.Word.mid(c.TypingIndex - 1);
        const int y = c.Y + CloudsCore::kPictureHeight + 2;
        // The word is centred under the cloud by its measured width, not by the picture's.
        const double x = c.X + (c.Width() - c.WordWidth) / 2;
        DrawTypedWord(p, x, y, typed, rest, QColor(81, 63, 255));
    }
}

QString TCloudGame::DueKeys() const
{
    // Space to the leftmost cloud whose word shows, its word, then Space to catch it.
    const TCloud *f = Core.Focused();
    // A focused cloud showing its word gets its untyped rest, or Space once the word is complete.
    if (f && f->Style != TCloudStyle::csNormal && f->GetCurrentState() == 3)
        return f->Complete() ? QStringLiteral(" ") : f->Word.mid(f->TypingIndex - 1);
    if (f && f->TypingIndex > 1)
        return f->Word.mid(f->TypingIndex - 1);
    // With nothing focused in progress, Space is due when any cloud shows its word; otherwise
    // nothing is due.
    for (const TCloud &c : Core.Clouds)
        if (c.Style != TCloudStyle::csNormal && c.GetCurrentState() == 3)
            return QStringLiteral(" ");
    return {};
}

TCustomGameEvent::Summary TCloudGame::GameSummary() const
{
    Summary s = TCustomGameEvent::GameSummary();
    s.level = Core.Level;
    // Lost counts the missed clouds and words the caught ones.
    s.lost = Core.MissedClouds;
    s.words = Core.Caught;
    return s;
}

}  // namespace kv
