/*
 * TBubbles is the widget side of Bubbles: it owns a BubblesCore, picks the character set in Load
 * and passes it to Setup, and then only forwards ticks and keys to the core and paints what the
 * core holds. Each game tick advances the core, copies its loss count to the missed LCD, repaints,
 * and calls GameOver once the core reports its end. Painting draws the decorative bubbles first
 * and the lane bubbles over them, both through PaintBubble. DueKeys and DueSinceMs read the core's
 * live bubbles, ordered topmost first.
 */
#include "Bubble.h"

#include "Clock.h"
#include "DrillEnv.h"
#include "KeyDataExt.h"
#include "Lcds.h"
#include "Services.h"
#include "UBookForm.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPixmapCache>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>

namespace kv {

QPixmap BubblePicture(int style, qreal dpr)
{
    // Qt's pixmap cache, which Qt empties before the application goes.
    const QString key = QStringLiteral("kv-bubble-%1-%2").arg(style).arg(dpr);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    // The pixmap holds 40 x 40 logical pixels at dpr physical pixels each, so at dpr 2 it is 80 x
    // 80 device pixels.
    QPixmap pic(QSize(40, 40) * dpr);
    pic.setDevicePixelRatio(dpr);
    pic.fill(Qt::transparent);
    QPainter p(&pic);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = BubbleStyleColor(style);
    QRadialGradient g(QPointF(14, 12), 26);
    g.setColorAt(0, c.lighter(160));
    g.setColorAt(0.7, c);
    g.setColorAt(1, c.darker(130));
    p.setPen(QPen(c.darker(150), 1));
    p.setBrush(g);
    p.drawEllipse(QRectF(1, 1, 38, 38));
    p.setPen(Qt::NoPen);
    // A half-transparent white spot near the top left, drawn over the gradient ball.
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QRectF(9, 6, 10, 7));
    p.end();
    QPixmapCache::insert(key, pic);
    return pic;
}

void PaintBubble(QPainter &p, const Tbubble &b, qreal dpr)
{
    if (!b.Alive)
        return;
    if (b.Little) {
        // The centre of the blob's square; the bars are placed around it.
        const double cx = b.x + b.Size / 2, cy = b.y + b.Size / 2;
        // Blobs larger than 5 pixels get the lighter of the two colours.
        const QColor c = b.Size > 5 ? QColor(238, 238, 255) : QColor(221, 221, 255);
        const double s = b.Size;
        // A round blob of four bars: the thick ones one pixel shorter at each end.
        p.fillRect(QRectF(b.x, cy - 1.5, s, 3), c);
        p.fillRect(QRectF(b.x + 1, cy - 2.5, s - 2, 5), c);
        p.fillRect(QRectF(cx - 1.5, b.y, 3, s), c);
        p.fillRect(QRectF(cx - 2.5, b.y + 1, 5, s - 2), c);
        return;
    }
    const QRectF box(b.x, b.y, b.Size, b.Size);
    // Only size 40 uses the cached picture; Setup gives lane bubbles size 39 in a remote session.
    if (b.Size == 40) {
        p.drawPixmap(box.topLeft(), BubblePicture(b.Style, dpr));
    } else {
        // Remote sessions: plain ellipses, which wobble with the frame.
        QRectF e(b.x + 1, b.y, b.Size, b.Size);
        // AnimFrame cycles 0..3 in Tbubble::MoveUp; frames 1 and 3 squeeze the ellipse one pixel
        // in opposite ways, while frames 0 and 2 leave it as is.
        if (b.AnimFrame == 1)
            e.adjust(1, 0, -1, 1);
        else if (b.AnimFrame == 3)
            e.adjust(-1, 0, 1, -1);
        p.setPen(Qt::NoPen);
        p.setBrush(BubbleStyleColor(b.Style));
        p.drawEllipse(e);
    }
    // Digits and other characters get different font families.
    p.setFont(GameFont(b.Char.isDigit() ? QStringLiteral("DejaVu Sans") : QStringLiteral("DejaVu Serif"), 16, true));
    p.setPen(Qt::white);
    // The character is centred in the bubble's box, not in the wobbling ellipse.
    p.drawText(box, Qt::AlignCenter, QString(b.Char));
}

TBubbles::TBubbles(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure)
    : TCustomGameEvent(book, env, measure)
{
    // Both widgets are children of GameStg; the QPointer fields become null if they are deleted
    // with it.
    MissedTitle = new QLabel(GameStg.get());
    MissedTitle->setObjectName(QStringLiteral("MissedTitle"));
    MissedTitle->setGeometry(170, 463, 90, 24);
    MissedTitle->setFont(ScoreTitle->font());
    BubbleLcd = new TMissedLcd(GameStg.get());
    BubbleLcd->setObjectName(QStringLiteral("BubbleLcd"));
    BubbleLcd->move(265, 463);
}

TBubbles::~TBubbles() = default;

void TBubbles::CreateEvent(const QString &paramString)
{
    TCustomGameEvent::CreateEvent(paramString);
    // A fifth parameter (index 4) is the key set only when the fourth reads "keys" in any case;
    // with four or fewer parameters bubblesChars stays as it was.
    if (ParamList.size() > 4 && ParamList[3].compare(QLatin1String("keys"), Qt::CaseInsensitive) == 0)
        bubblesChars = ParamList[4];
}

void TBubbles::Load()
{
    // The characters come from the line or the course, never from a word list.
    WordFile.clear();
    TCustomGameEvent::Load();
    const bool dark = VDestForm && VDestForm->DarkMode();
    Background = dark ? QColor(35, 40, 64) : QColor(183, 190, 255);
    // The area is 140 pixels narrower than the book, or 650 wide when there is no form.
    const int width = VDestForm ? VDestForm->Book->width() - 140 : 650;
    GamePicture->setGeometry(70, 6, width, 419);

    QString chars = bubblesChars;
    if (chars.isEmpty()) {
        chars = CharsStudied.toLower();
        // On the numeric keypad layout only what its keys can type.
        const TKeyDataExt *keys = m_env.KeyData();
        // The numpad layout is recognised only by its file name; characters its keys cannot type
        // are dropped.
        if (keys && QFileInfo(keys->thefilename).fileName().contains(QLatin1String("numpad"), Qt::CaseInsensitive)) {
            QString onPad;
            for (QChar c : std::as_const(chars))
                if (keys->GAvailableKeys.contains(c))
                    onPad += c;
            chars = onPad;
        }
    }
    // Both an empty key set and a filter that left nothing fall back to T(90).
    if (chars.isEmpty())
        chars = T(90);
    // Height 419 matches the GamePicture geometry set above.
    Core.Setup(width, 419, chars);
    SetGameInterval(15);

    MissedTitle->setText(tr("Missed"));
    MissedTitle->show();
    const qreal dpr = GamePicture->devicePixelRatioF();
    BubbleLcd->SetPictures(BubbleMarker(false, dpr), BubbleMarker(true, dpr));
    // The LCD shows up to the core's six allowed losses.
    BubbleLcd->SetTotal(BubblesCore::kMaxLost);
    BubbleLcd->SetMissed(0);
    BubbleLcd->show();

    SetInstructionColors(Qt::white, QColor(183, 190, 255));
    ShowInstructions(T(612), {T(93), T(94), T(95)}, 237);
    PaintGameArea();
}

void TBubbles::Unload()
{
    if (MissedTitle)
        MissedTitle->hide();
    TCustomGameEvent::Unload();
}

void TBubbles::GameTick()
{
    // The core is ticked before painting, so the final frame and the LCD already show the loss
    // that ended the game.
    const bool goesOn = Core.Tick();
    if (BubbleLcd)
        BubbleLcd->SetMissed(Core.BubblesDied);
    PaintGameArea();
    if (!goesOn)
        GameOver();
}

void TBubbles::GameKey(QChar key)
{
    // The score is copied even when no bubble burst, because a wrong key lowers Points.
    Core.Key(key);
    SetPoints(Core.Points);
    PaintGameArea();
}

void TBubbles::PaintGame(QPainter &p)
{
    p.fillRect(QRectF(QPointF(0, 0), QSizeF(GamePicture->size())), Background);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal dpr = GamePicture->devicePixelRatioF();
    // Decorative bubbles first, so the lane bubbles cover them.
    for (const Tbubble &b : Core.BobList)
        PaintBubble(p, b, dpr);
    for (const Tbubble &b : Core.bubbleList)
        PaintBubble(p, b, dpr);
}

QString TBubbles::DueKeys() const
{
    QString keys;
    for (const Tbubble *b : Core.DueBubbles())
        keys += b->Char;
    return keys;
}

qint64 TBubbles::DueSinceMs() const
{
    const auto due = Core.DueBubbles();
    // The age of the topmost live bubble, measured with the same clock that stamped ReleasedMs; 0
    // when no bubble is alive.
    return due.empty() ? 0 : Clock().TickMs() - due.front()->ReleasedMs;
}

TCustomGameEvent::Summary TBubbles::GameSummary() const
{
    Summary s = TCustomGameEvent::GameSummary();
    s.level = Core.Level;
    s.lost = Core.BubblesDied;
    s.hits = Core.Hits;
    s.wrongKeys = Core.WrongKeys;
    return s;
}

}  // namespace kv
