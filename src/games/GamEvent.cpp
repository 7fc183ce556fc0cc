/*
 * Implements the frame shared by the typing games. The constructor builds the stage widgets once,
 * Load moves them onto the page, and play runs on the single drill timer, whose timeout calls
 * DoGameTimer. Each tick advances the drill clock through DoTimer before calling the game's
 * GameTick, so a time-out ends the game before its step. Keys pass through KeyPressed, which
 * starts or resumes the game and hands running keys to GameKey. TimerStart and TimerStop record
 * StartedMs and EndedMs, which GameSummary turns into the game's length and outcome.
 */
#include "GamEvent.h"

#include "Clock.h"
#include "DrillEnv.h"
#include "Eventstg.h"
#include "KeyDataExt.h"
#include "Services.h"
#include "UBookForm.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>

namespace kv {

TGameArea::TGameArea(QWidget *parent) : QWidget(parent)
{
    // The widget declares that it paints every pixel itself, so Qt does not clear the background
    // first; OnPaint has to cover the whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TGameArea::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Without OnPaint nothing is drawn, as happens after the event's destructor clears it.
    if (OnPaint)
        OnPaint(p);
}

QFont GameFont(const QString &family, int points, bool bold)
{
    QFont f(family);
    // The size is rounded to the nearest pixel: 11 points give 15 pixels, 14 give 19.
    f.setPixelSize(int(points * 4 / 3.0 + 0.5));
    f.setBold(bold);
    return f;
}

void DrawTypedWord(QPainter &p, double x, double y, const QString &typed, const QString &rest, const QColor &typedColour)
{
    const QFontMetricsF fm(p.font());
    for (const auto &[part, colour] : {std::pair{typed, typedColour}, std::pair{rest, QColor(Qt::white)}}) {
        const QRectF box(x, y, fm.horizontalAdvance(part) + 2, fm.height());
        p.setPen(Qt::black);
        // The eight one-pixel offsets drawn in black form the outline, and the coloured text goes
        // on top.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (dx || dy)
                    p.drawText(box.translated(dx, dy), Qt::AlignLeft | Qt::AlignTop, part);
        p.setPen(colour);
        p.drawText(box, Qt::AlignLeft | Qt::AlignTop, part);
        // x moves by the plain advance, without the box's extra 2, so the rest starts exactly
        // where the typed part ends.
        x += fm.horizontalAdvance(part);
    }
}

namespace {

QLabel *Label(QWidget *parent, const char *name, const QRect &r, int points, bool bold = false)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(r);
    l->setFont(GameFont(QStringLiteral("DejaVu Sans"), points, bold));
    return l;
}

}  // namespace

TCustomGameEvent::TCustomGameEvent(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure)
    : TTimedEvent(book, env, measure), GameStg(std::make_unique<QWidget>())
{
    // One timer: the game tick replaces the drill clock's 100 ms tick and runs it itself.
    Timer->OnTimeout = [this] { DoGameTimer(); };
    GameStg->resize(790, 540);
    GamePicture = new TGameArea(GameStg.get());
    GamePicture->setObjectName(QStringLiteral("GamePicture"));
    GamePicture->setGeometry(6, 37, 778, 390);
    GamePicture->OnPaint = [this](QPainter &p) { PaintGame(p); };

    InstructionCard = new QFrame(GameStg.get());
    InstructionCard->setObjectName(QStringLiteral("InstructionCard"));
    InstructionCard->setAutoFillBackground(true);
    InstructionCard->setFrameShape(QFrame::Box);
    InstructionCard->setGeometry(195, 70, 400, 237);
    CardTitle = Label(InstructionCard, "CardTitle", QRect(20, 12, 360, 30), 14, true);
    for (int i = 0; i < 3; ++i) {
        CardLines[i] = Label(InstructionCard, "CardLine", QRect(20, 52 + 46 * i, 360, 44), 11);
        CardLines[i]->setWordWrap(true);
    }
    GameOKBtn = new QPushButton(QStringLiteral("OK"), InstructionCard);
    GameOKBtn->setObjectName(QStringLiteral("GameOKBtn"));
    // The button never takes keyboard focus, so typed keys cannot click it.
    GameOKBtn->setFocusPolicy(Qt::NoFocus);
    // The button sits 44 pixels above the card's bottom, as ShowInstructions keeps it for any
    // height.
    GameOKBtn->setGeometry(150, 237 - 44, 100, 32);
    // Passing this as the context ends the connection when the event is destroyed.
    connect(GameOKBtn, &QPushButton::clicked, this, [this] { ButtonClick(GameOKBtn); });

    ScoreTitle = Label(GameStg.get(), "ScoreTitle", QRect(560, 463, 80, 24), 12, true);
    ScoreLbl = Label(GameStg.get(), "ScoreLbl", QRect(640, 463, 90, 24), 12, true);
    MsgPanel = new QWidget(GameStg.get());
    MsgPanel->setObjectName(QStringLiteral("MsgPanel"));
    // Right of the page's Exit button (x 24..104, from y 460), left of the score.
    MsgPanel->setGeometry(112, 428, 440, 34);
    MsgLabel1 = Label(MsgPanel, "MsgLabel1", QRect(0, 0, 440, 17), 10, true);
    MsgLabel2 = Label(MsgPanel, "MsgLabel2", QRect(0, 17, 440, 17), 10);
}

TCustomGameEvent::~TCustomGameEvent()
{
    Timer->Stop();
    // The picture may outlive the drill on the page until it is deleted later.
    if (GamePicture)
        GamePicture->OnPaint = nullptr;
}

void TCustomGameEvent::CreateEvent(const QString &paramString)
{
    TTimedEvent::CreateEvent(paramString);
    // The fourth parameter, when present, names the word file.
    if (ParamList.size() > 3)
        WordFile = ParamList[3];
    UseGamePicture = true;
}

void TCustomGameEvent::Load()
{
    TTimedEvent::Load();
    // The game shows no clock of its own; the time still ends it.
    EventsStg->ConsolePanel->hide();
    Words.LoadWordList(WordFile, m_env);
    SetGameInterval(100);
    if (VDestForm) {
        // The stage's children move onto the page's book; without a page they stay on the stage.
        MoveContents(GameStg.get(), VDestForm->Book, 0, 0);
        GamePicture->setVisible(UseGamePicture);
    }
    SetInstructionColors(Qt::white, QColor(149, 154, 255));
    InstructionCard->show();
    InstructionCard->raise();
    MsgLabel1->setText(T(341));
    MsgLabel2->setText(T(340));
    MsgPanel->show();
    ScoreTitle->setText(tr("Score"));
    ScoreTitle->show();
    ScoreLbl->show();
    SetPoints(0);
    Ticks = 0;
    // -1 marks a game not yet started or stopped; TimerStart and GameSummary test for it.
    StartedMs = EndedMs = -1;
    LostGame = false;
}

void TCustomGameEvent::Unload()
{
    Timer->Stop();
    if (ScoreTitle)
        ScoreTitle->hide();
    if (ScoreLbl)
        ScoreLbl->hide();
    TTimedEvent::Unload();
    // The dispatcher takes the points from VPoints.
    if (ResultItem)
        ResultItem->DataFormat = QStringLiteral("GAME");
}

void TCustomGameEvent::SetInstructionColors(const QColor &text, const QColor &card)
{
    QPalette pal = InstructionCard->palette();
    pal.setColor(QPalette::Window, card);
    pal.setColor(QPalette::WindowText, text);
    InstructionCard->setPalette(pal);
    for (QLabel *l : InstructionCard->findChildren<QLabel *>()) {
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, text);
        l->setPalette(lp);
    }
}

void TCustomGameEvent::ShowInstructions(const QString &title, const QStringList &lines, int height)
{
    CardTitle->setText(title);
    // value(i) gives an empty string for a missing line, so passing fewer than three lines clears
    // the rest.
    for (int i = 0; i < 3; ++i)
        CardLines[i]->setText(lines.value(i));
    InstructionCard->resize(InstructionCard->width(), height);
    GameOKBtn->move(GameOKBtn->x(), height - 44);
}

void TCustomGameEvent::SetGameInterval(int ms)
{
    VInterval = std::max(1, ms);
    // A new interval restarts the tick's count; only a running game has its timer on.
    if (Timer->IsActive())
        Timer->Start(VInterval);
}

void TCustomGameEvent::SetPoints(int n)
{
    VPoints = n;
    const QString text = QString::number(n);
    // Only a changed score is written, so ticks that score nothing leave the label alone.
    if (ScoreLbl && ScoreLbl->text() != text)
        ScoreLbl->setText(text);
}

void TCustomGameEvent::PaintGameArea()
{
    // update() only schedules a paint, so several calls before the next paint give one repaint.
    if (GamePicture && UseGamePicture)
        GamePicture->update();
}

void TCustomGameEvent::TimerStart()
{
    // An ended game never runs again (a refused close after the end keeps it ended).
    if (vEventMode == TEventMode::emEnd || (VDestForm && VDestForm->ForcedExit()))
        return;
    InstructionCard->hide();
    MsgPanel->hide();
    // This is read before the base call. Only the first start sets StartedMs, so the reported
    // length includes pauses.
    const bool first = StartedMs < 0;
    TTimedEvent::TimerStart();
    // The button is hidden after the base start, so it ends hidden whatever that call does with
    // it.
    EventsStg->PauseBtn->hide();
    if (first)
        StartedMs = Clock().TickMs();
    // The first tick comes one interval after the start.
    Timer->Start(VInterval);
}

void TCustomGameEvent::TimerStop()
{
    if (vEventMode == TEventMode::emEnd)
        return;
    TTimedEvent::TimerStop();
    // Each stop overwrites EndedMs, and GameSummary uses the latest value.
    EndedMs = Clock().TickMs();
    EventsStg->EndMessagePanel->hide();
    MsgLabel1->setText(T(142));
    MsgLabel2->setText(T(128));
    MsgPanel->show();
    MsgPanel->raise();
    PaintGameArea();
}

void TCustomGameEvent::GameOver()
{
    // LostGame is set first so the end reads "lost" rather than "time".
    LostGame = true;
    TimerStop();
}

void TCustomGameEvent::DoGameTimer()
{
    // A tick whose own box is up (an error report) holds the ticks behind it.
    if (m_inTick || vEventMode != TEventMode::emRunning)
        return;
    QScopedValueRollback guard(m_inTick, true);
    // The drill clock may end the event here; if so, no game step follows.
    DoTimer();
    if (vEventMode != TEventMode::emRunning)
        return;
    // Ticks counts game steps only.
    ++Ticks;
    GameTick();
}

void TCustomGameEvent::KeyPressed(QChar &key)
{
    TTimedEvent::KeyPressed(key);
    // A null key was taken by the base handler.
    if (key.isNull())
        return;
    // Games see the character printed on the key.
    ToPrintedChar(key);
    switch (vEventMode) {
    case TEventMode::emBegin:
        // The starting key only starts the game; it is not judged.
        TimerStart();
        return;
    case TEventMode::emEnd:
        return;
    case TEventMode::emPaused:
        // As in the typing drills, a key resumes a paused game; then it counts.
        TimerStart();
        break;
    case TEventMode::emRunning:
        break;
    }
    // Escape never reaches the game, and Enter reaches it only when EnterIsAKey is set.
    if ((key == u'\r' && !EnterIsAKey) || key == u'\x1b')
        return;
    GameKey(key);
}

void TCustomGameEvent::OKButtonClick()
{
    if (vEventMode == TEventMode::emBegin)
        TimerStart();
    else
        GenericButtonClick(VDestForm ? VDestForm->NextBtn : nullptr);
}

void TCustomGameEvent::ButtonClick(QObject *sender)
{
    // A deleted button makes data() null, and a null sender is excluded, so neither can match.
    if (sender && sender == GameOKBtn.data()) {
        OKButtonClick();
        return;
    }
    TTimedEvent::ButtonClick(sender);
}

TCustomGameEvent::Summary TCustomGameEvent::GameSummary() const
{
    Summary s;
    s.score = VPoints;
    s.ticks = Ticks;
    // A game still running is measured up to now; one never started reports 0 ms.
    const qint64 end = EndedMs >= 0 ? EndedMs : Clock().TickMs();
    s.gameMs = StartedMs >= 0 ? end - StartedMs : 0;
    // Before the end, a cancelled close reads "cancel" and anything else "running". After the end,
    // LostGame tells a lost game from one that ran out of time.
    s.endedBy = vEventMode != TEventMode::emEnd ? (CloseResult() == crCancel ? QStringLiteral("cancel") : QStringLiteral("running"))
                : LostGame                      ? QStringLiteral("lost")
                                                : QStringLiteral("time");
    return s;
}

}  // namespace kv
