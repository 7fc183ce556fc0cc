/*
 * Runs the cloud race game event, with CloudRaceCore holding the rules and the clouds. The
 * constructor builds a panel below the game area: labels for score, time, speed, level and
 * power-up state, plus a 60-step progress bar. It also gives the core two callbacks, one that
 * pulls the next word from Words and one that reports each finished word to the measure. On each
 * timer tick the core advances, the labels and picture are refreshed, and when Tick answers false
 * the game-over text is shown. Keys also go to the core, whose Points are copied to the base score
 * before the labels and picture are refreshed.
 */
#include "UCloudRace.h"

#include "DrillEnv.h"
#include "Services.h"
#include "UBookForm.h"
#include "UCloudGame.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>

#include <cmath>

namespace kv {

namespace {

// The word font under the clouds. The constructor measures it for the core's text height, and
// PaintGame sets it back after drawing the smaller point and power-up labels.
QFont RaceFont()
{
    return GameFont(QStringLiteral("DejaVu Serif"), 12, true);
}

// Labels fit their text; only a change touches them.
void SetIfChanged(QLabel *l, const QString &text)
{
    // The labels are QPointers and read null once deleted. Comparing first means setText and
    // adjustSize run only when the value changed, not on every 16 ms tick.
    if (l && l->text() != text) {
        l->setText(text);
        l->adjustSize();
    }
}

}  // namespace

TCloudRaceGame::TCloudRaceGame(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure)
    : TCustomGameEvent(book, env, measure)
{
    EnterIsAKey = true;
    // Left of the score, below the game area; the message panel moves right of it.
    BottomTimerPanel = new QFrame(GameStg.get());
    BottomTimerPanel->setObjectName(QStringLiteral("BottomTimerPanel"));
    BottomTimerPanel->setGeometry(112, 430, 280, 94);
    BottomTimerPanel->setFrameShape(QFrame::Panel);
    BottomTimerPanel->setFrameShadow(QFrame::Raised);
    BottomTimerPanel->setAutoFillBackground(true);
    QPalette pal = BottomTimerPanel->palette();
    pal.setColor(QPalette::Window, QColor(240, 240, 240));
    pal.setColor(QPalette::WindowText, Qt::black);
    BottomTimerPanel->setPalette(pal);
    // Makes a bold label on the panel. Points become pixels at 4/3 per point, rounded half up, so
    // 10 points give 13 pixels and 9 points give 12.
    auto label = [this](const char *name, int x, int y, int w, int points) {
        auto *l = new QLabel(BottomTimerPanel);
        l->setObjectName(QLatin1String(name));
        QFont f = QApplication::font();
        f.setPixelSize(int(points * 4 / 3.0 + 0.5));
        f.setBold(true);
        l->setFont(f);
        l->move(x, y);
        l->resize(w, 16);
        return l;
    };
    ScoreLabel = label("ScoreLabel", 10, 8, 120, 10);
    SpeedLabel = label("SpeedLabel", 10, 25, 120, 10);
    TimerLabel = label("TimerLabel", 10, 42, 128, 10);
    DifficultyLabel = label("DifficultyLabel", 140, 42, 130, 10);
    PowerUpStatusLabel = label("PowerUpStatusLabel", 140, 10, 130, 9);
    QPalette blue = PowerUpStatusLabel->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    PowerUpStatusLabel->setPalette(blue);
    ProgressBar = new QProgressBar(BottomTimerPanel);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(10, 64, 260, 20);
    ProgressBar->setTextVisible(false);
    // The range matches the 60-second race, and UpdateLabels sets the bar to SecondsLeft, so it
    // empties as time runs out.
    ProgressBar->setRange(0, 60);
    // The message panel moves right of the timer panel, which ends at x 392 (112 + 280).
    MsgPanel->setGeometry(400, 428, 384, 34);
    MsgLabel1->resize(384, 17);
    MsgLabel2->resize(384, 17);
    const QFontMetricsF fm(RaceFont());
    // The core gets the word font's line height in whole pixels, rounded up.
    Core.TextHeight = int(std::ceil(fm.height()));
    // Both callbacks capture this. They are stored in Core, a member of this object, so they live
    // no longer than it does.
    Core.FrameWord = [this] { return Words.GetNextWord(false); };
    Core.WordDone = [this](const QString &word) { m_measure.Analyzer_WordProblem(word, 0); };
}

TCloudRaceGame::~TCloudRaceGame() = default;

void TCloudRaceGame::Load()
{
    TCustomGameEvent::Load();
    // The picture is the book page width less 56 pixels, or 734 without a destination form. The
    // core is set up with the same width and the height 419, so its clouds match the picture.
    const int width = VDestForm ? VDestForm->Book->width() - 6 - 50 : 734;
    GamePicture->setGeometry(6, 6, width, 419);
    Core.WordList = Words.Words();
    Core.Setup(width, 419);
    // A 16 ms interval gives about 62 ticks a second.
    SetGameInterval(16);
    BottomTimerPanel->show();
    UpdateLabels();
    ShowInstructions(tr("CLOUD RACE Challenge!"),
                     {tr("Type falling clouds for 60 seconds! Game starts easy and gets harder as you improve."),
                      tr("Sunny clouds = bonus points"), tr("Use SPACE to cycle between clouds, collect power-ups!")},
                     237);
    PaintGameArea();
}

void TCloudRaceGame::Unload()
{
    // The QPointer reads null if the panel was already deleted, and the hide is then skipped.
    if (BottomTimerPanel)
        BottomTimerPanel->hide();
    TCustomGameEvent::Unload();
}

void TCloudRaceGame::UpdateLabels()
{
    SetIfChanged(ScoreLabel, tr("Words: %1").arg(Core.WordsCompleted));
    SetIfChanged(TimerLabel, tr("Time left: %1s").arg(Core.SecondsLeft()));
    SetIfChanged(SpeedLabel, tr("Speed: %1 WPM").arg(Core.CurrentWpm()));
    SetIfChanged(DifficultyLabel, tr("Level: %1").arg(Core.DifficultyName()));
    SetIfChanged(PowerUpStatusLabel, Core.PowerUpStatus());
    // Like the labels, the bar is written only when the seconds left change.
    if (ProgressBar && ProgressBar->value() != Core.SecondsLeft())
        ProgressBar->setValue(Core.SecondsLeft());
}

void TCloudRaceGame::ShowGameOver()
{
    UpdateLabels();
    LostGame = false;
    TimerStop();
    const QStringList lines = Core.GameOverLines();
    // value() yields an empty string when the core gives fewer lines. Newlines in the second line
    // become spaces because MsgLabel2 is a single 17-pixel line.
    MsgLabel1->setText(lines.value(0));
    MsgLabel2->setText(lines.value(1).replace(u'\n', u' '));
}

void TCloudRaceGame::GameTick()
{
    // Labels and picture are refreshed even on the last tick, so the final state stays visible
    // behind the game-over message.
    const bool goesOn = Core.Tick();
    UpdateLabels();
    PaintGameArea();
    if (!goesOn)
        ShowGameOver();
}

void TCloudRaceGame::GameKey(QChar key)
{
    Core.Key(key);
    SetPoints(Core.Points);
    UpdateLabels();
    PaintGameArea();
}

void TCloudRaceGame::PaintGame(QPainter &p)
{
    // The sky fills the whole picture on each paint. Clouds then follow the core's paint order, so
    // later clouds cover earlier ones.
    p.fillRect(QRectF(QPointF(0, 0), QSizeF(GamePicture->size())), QColor(149, 154, 255));
    p.setRenderHint(QPainter::Antialiasing);
    const qreal dpr = GamePicture->devicePixelRatioF();
    p.setFont(RaceFont());
    const QFontMetricsF fm(p.font());
    for (int i : Core.PaintOrder()) {
        const TRaceCloud &c = *Core.Clouds[size_t(i)];
        const int x = int(std::lround(c.X)), y = int(std::lround(c.Y));
        // Golden clouds use the bonus picture and rocket clouds the dark one; every other style
        // uses the white picture.
        const int kind = c.Style == TRaceCloudStyle::csGolden ? cpBonus : c.Style == TRaceCloudStyle::csRocket ? cpDark : cpWhite;
        p.drawPixmap(x, y, CloudPicture(kind, dpr));
        // The focused cloud gets a yellow rounded frame starting 3 pixels outside its picture.
        if (i == Core.FocusIndex) {
            p.setPen(QPen(Qt::yellow, 3));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(x - 3, y - 3, CloudRaceCore::kPictureWidth + 7, CloudRaceCore::kPictureHeight + 7), 4, 4);
        }
        // TypingIndex is 1-based. At index 1 nothing is typed; for the word "rain" at index 3,
        // "ra" is typed and "in" remains.
        const QString typed = c.Word.left(c.TypingIndex - 1), rest = c.Word.mid(c.TypingIndex - 1);
        // The word is centred by its full width, so it does not shift as letters change colour.
        const double tx = x + (CloudRaceCore::kPictureWidth - fm.horizontalAdvance(c.Word)) / 2;
        const int ty = y + CloudRaceCore::kPictureHeight + 4;
        DrawTypedWord(p, tx, ty, typed, rest, QColor(0, 128, 0));
        // Clouds worth more than 10 points show their value in yellow just above the top-left
        // corner, and the word font is then restored.
        if (c.PointValue > 10) {
            p.setFont(GameFont(QStringLiteral("DejaVu Sans"), 9, true));
            p.setPen(QColor(255, 255, 0));
            p.drawText(QPointF(x + 5, y - 1), QStringLiteral("+%1").arg(c.PointValue));
            p.setFont(RaceFont());
        }
    }
    for (const auto &pu : Core.PowerUps) {
        // Each power-up is a 45 x 22 box: blue with SLOW for slow motion, green with 2X for any
        // other type.
        const QRectF r(std::lround(pu->X), std::lround(pu->Y), 45, 22);
        const bool slow = pu->PowerType == TPowerUpType::puSlowMotion;
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(slow ? QColor(0, 120, 255) : QColor(0, 220, 0));
        p.drawRect(r);
        p.setFont(GameFont(QStringLiteral("DejaVu Sans"), 8, true));
        const QString label = slow ? QStringLiteral("SLOW") : QStringLiteral("  2X");
        // The label is drawn in black, then in white one pixel up and left, which leaves a dark
        // shadow.
        p.setPen(Qt::black);
        p.drawText(r.adjusted(4, 5, 0, 0), Qt::AlignLeft | Qt::AlignTop, label);
        p.setPen(Qt::white);
        p.drawText(r.adjusted(3, 4, 0, 0), Qt::AlignLeft | Qt::AlignTop, label);
        p.setFont(RaceFont());
    }
}

QString TCloudRaceGame::DueKeys() const
{
    // The focused word's rest, else the lowest cloud's word.
    const int n = int(Core.Clouds.size());
    // A negative or out-of-range focus falls back to the lowest visible cloud.
    if (Core.FocusIndex >= 0 && Core.FocusIndex < n) {
        const TRaceCloud &c = *Core.Clouds[size_t(Core.FocusIndex)];
        return c.Word.mid(c.TypingIndex - 1);
    }
    const TRaceCloud *lowest = nullptr;
    for (const auto &c : Core.Clouds)
        if (c->Y > -CloudRaceCore::kPictureHeight && (!lowest || c->Y > lowest->Y))
            lowest = c.get();
    // Empty when no cloud is visible.
    return lowest ? lowest->Word.mid(lowest->TypingIndex - 1) : QString();
}

TCustomGameEvent::Summary TCloudRaceGame::GameSummary() const
{
    Summary s = TCustomGameEvent::GameSummary();
    s.level = Core.CurrentDifficulty;
    s.lost = Core.MissedWords;
    s.words = Core.WordsCompleted;
    // hits is the number of words spawned, not the number typed.
    s.hits = Core.TotalWordsSpawned;
    return s;
}

}  // namespace kv
