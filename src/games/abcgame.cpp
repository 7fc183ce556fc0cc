/*
 * Plays the ABC game by wiring AbcCore into the game event. Load sizes the picture, sets the core
 * up with the studied characters (or the whole alphabet) and shows the instructions card. The
 * timer overrides pass start, pause and stop on to the core, so its running clock counts only time
 * in play. Each tick refreshes the time label, advances the core and repaints. Each key goes to
 * the core, the score follows Core.Points, and the last key of the sequence stops the timer and
 * copies the final time into the message panel. Painting draws the background, then the core's
 * BobList and then its bubbleList.
 */
#include "abcgame.h"

#include "Bubble.h"
#include "Services.h"
#include "UBookForm.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace kv {

namespace {

// Style 4 marks a bubble. Bubbles of 40 pixels or more take the bubble picture, whose source
// rectangle is 40×40 scaled by the device pixel ratio; smaller ones are plain filled circles.
// Digits use a sans font and other characters a serif font.
void PaintSequenceBubble(QPainter &p, const Tbubble &b, qreal dpr)
{
    if (!b.Alive)
        return;
    const QRectF box(b.x, b.y, b.Size, b.Size);
    const bool marked = b.Style == 4;
    if (b.Size >= 40) {
        p.drawPixmap(box, BubblePicture(marked ? 1 : 2, dpr), QRectF(QPointF(0, 0), QSizeF(40, 40) * dpr));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(marked ? QColor(112, 185, 7) : QColor(53, 63, 255));
        p.drawEllipse(box);
    }
    p.setFont(GameFont(b.Char.isDigit() ? QStringLiteral("DejaVu Sans") : QStringLiteral("DejaVu Serif"), 16, true));
    p.setPen(Qt::white);
    p.drawText(box, Qt::AlignCenter, QString(b.Char));
}

}  // namespace

TABC::TABC(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure)
    : TCustomGameEvent(book, env, measure)
{
    // Between the message panel's left end and the score, below the game area.
    TimeTitle = new QLabel(GameStg.get());
    TimeTitle->setObjectName(QStringLiteral("TimeTitle"));
    TimeTitle->move(170, 463);
    TimeTitle->setFont(ScoreTitle->font());
}

TABC::~TABC() = default;

void TABC::Load()
{
    // The sequence comes from the course, never from a word list.
    WordFile.clear();
    TCustomGameEvent::Load();
    // Without a destination form there is no dark mode and the game area falls back to 700 pixels
    // wide.
    const bool dark = VDestForm && VDestForm->DarkMode();
    Background = dark ? QColor(35, 40, 64) : QColor(183, 190, 255);
    // Inside the page's 6-pixel margin; the circle (centre 350, radius 185) fits either way.
    const int width = VDestForm ? VDestForm->Book->width() - 6 - 50 : 700;
    GamePicture->setGeometry(6, 6, width, 419);

    const QString alphabet = T(221);
    // When the course has studied no characters yet, the whole alphabet is the sequence.
    const QString sequence = CharsStudied.isEmpty() ? alphabet : CharsStudied;
    Core.Setup(width, 419, sequence, alphabet);
    SetGameInterval(30);

    MsgPanel->raise();
    ShowTime();
    TimeTitle->show();

    SetInstructionColors(Qt::white, QColor(183, 190, 255));
    const QString line1 = T(1432);
    // If text 1432 is empty or comes back as the missing-string marker, the card shows only the
    // title.
    if (line1.isEmpty() || line1 == QLatin1String("(Localization error - string missing)"))
        ShowInstructions(T(612), {}, 1);
    else
        ShowInstructions(T(612), {line1, T(1433), QString()}, 167);
    // The short card has room for two lines above its OK button.
    CardLines[1]->resize(CardLines[1]->width(), GameOKBtn->y() - CardLines[1]->y() - 2);
    CardLines[2]->hide();
    PaintGameArea();
}

void TABC::Unload()
{
    if (TimeTitle)
        TimeTitle->hide();
    TCustomGameEvent::Unload();
}

void TABC::TimerStart()
{
    // Read before the base call, so the check sees the state from before this start and tells a
    // first start from a resume.
    const bool first = StartedMs < 0;
    TCustomGameEvent::TimerStart();
    // If the base did not switch into running mode, the core's clock is left untouched.
    if (vEventMode != TEventMode::emRunning)
        return;
    if (first)
        Core.Start();
    else
        Core.Resume();
}

void TABC::TimerPause()
{
    // Paused time is no playing time: neither the clock nor the points' decay see it.
    Core.Pause();
    TCustomGameEvent::TimerPause();
}

void TABC::TimerStop()
{
    Core.Pause();
    TCustomGameEvent::TimerStop();
}

void TABC::ShowTime()
{
    const QString text = T(130) + QStringLiteral(": ") + AbcCore::TimeText(Core.RunningMs());
    if (TimeTitle->text() != text) {
        TimeTitle->setText(text);
        TimeTitle->adjustSize();
    }
}

void TABC::GameTick()
{
    ShowTime();
    Core.Tick();
    PaintGameArea();
}

void TABC::GameKey(QChar key)
{
    const AbcCore::KeyResult r = Core.Key(key);
    SetPoints(Core.Points);
    PaintGameArea();
    if (r == AbcCore::KeyResult::Last) {
        // The time is the one of the last key, not of the tick after it.
        ShowTime();
        TimerStop();
        MsgLabel1->setText(TimeTitle->text());
    }
}

void TABC::PaintGame(QPainter &p)
{
    p.fillRect(QRectF(QPointF(0, 0), QSizeF(GamePicture->size())), Background);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal dpr = GamePicture->devicePixelRatioF();
    for (const Tbubble &b : Core.BobList)
        PaintBubble(p, b, dpr);
    for (const Tbubble &b : Core.bubbleList)
        PaintSequenceBubble(p, b, dpr);
}

QString TABC::DueKeys() const
{
    // g_nextToPress counts from 1 into charsAvailable; once it passes maxBubbles, or the game is
    // over, no key is due.
    if (Core.Over || Core.g_nextToPress > Core.maxBubbles)
        return {};
    return Core.charsAvailable.mid(Core.g_nextToPress - 1, 1);
}

TCustomGameEvent::Summary TABC::GameSummary() const
{
    Summary s = TCustomGameEvent::GameSummary();
    s.gameMs = Core.RunningMs();
    s.hits = Core.Hits;
    // Each bubble hit also counts as a word in the summary.
    s.words = Core.Hits;
    s.wrongKeys = Core.WrongKeys;
    if (Core.Over)
        s.endedBy = QStringLiteral("done");
    return s;
}

}  // namespace kv
