/*
 * Runs the Wordtris game event. WordTrisCore keeps the rows, the falling word and the score, and
 * this class shows them. After every tick and key, the current word is reset in a TWordViewCanvas
 * below the rows and advanced to the typing position, while PaintGame draws the rows as bars.
 * Through callbacks set in the constructor, the core sets the tick interval and reports each
 * finished word to the measure.
 */
#include "UWordtris.h"

#include "DrillEnv.h"
#include "ExrCanv.h"
#include "Services.h"
#include "UBookForm.h"

#include <QPainter>
#include <QPainterPath>

namespace kv {

namespace {

// Row geometry in game picture pixels: row i sits i times kRowHeight below kRowTop.
constexpr int kRowLeft = 260, kRowTop = 61, kRowWidth = 221, kRowHeight = 30;

// The bars of the falling word's row and of piled rows, drawn in code.
void PaintBar(QPainter &p, const QRectF &r, bool active)
{
    QPainterPath path;
    // The one-pixel inset leaves a 2-pixel gap between neighbouring bars.
    path.addRoundedRect(r.adjusted(1, 1, -1, -1), 5, 5);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    if (active) {
        g.setColorAt(0, QColor(255, 196, 87));
        g.setColorAt(1, QColor(236, 140, 32));
    } else {
        g.setColorAt(0, QColor(226, 230, 240));
        g.setColorAt(1, QColor(196, 202, 218));
    }
    p.fillPath(path, g);
}

}  // namespace

TWTrisEvent::TWTrisEvent(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure)
    : TCustomGameEvent(book, env, measure)
{
    WordCanvas = new TWordViewCanvas(GameStg.get());
    WordCanvas->setObjectName(QStringLiteral("WordCanvas"));
    WordCanvas->setGeometry(280, 460, 200, 52);
    WordCanvas->SetCanvasFont(GameFont(QStringLiteral("DejaVu Serif"), 20, true));
    WordCanvas->FinishChar = u' ';
    WordCanvas->FontColor = WordCanvas->HighlightColor = 0xE37015;  // RGB (21, 112, 227)
    WordCanvas->ActiveColor = 0xFF0000;                             // RGB (0, 0, 255)
    WordCanvas->DimColor = 0xFFE7EA;                                 // RGB (234, 231, 255)
    Core.OnInterval = [this](int ms) { SetGameInterval(ms); };
    Core.OnWordDone = [this](const QString &word, int problem) { m_measure.Analyzer_WordProblem(word, problem); };
}

TWTrisEvent::~TWTrisEvent() = default;

void TWTrisEvent::Load()
{
    UseGamePicture = true;
    TCustomGameEvent::Load();
    // The rows are this game's picture: the white panel of the whole page.
    GamePicture->setGeometry(6, 6, 778, 450);
    GamePicture->lower();
    // Dark mode is read only here, so a change shows on the next Load.
    const bool dark = VDestForm && VDestForm->DarkMode();
    RowBackground = dark ? QColor(35, 40, 64) : Qt::white;
    WordCanvas->BackColor = dark ? 0x000000 : 0xFAE5D5;  // RGB (213, 229, 250)
    Core.Setup(T(143).isEmpty() ? QStringLiteral("OK ") : T(143) + u' ');
    ShowWord();
    SetInstructionColors(QColor(84, 110, 48), QColor(243, 246, 255));
    ShowInstructions(T(612), {T(276), T(277), T(278)}, 230);
    PaintGameArea();
}

void TWTrisEvent::TimerStart()
{
    // Only the first start draws a new word, and not when the form is forcing an exit. A start
    // after a pause keeps the current word.
    const bool first = vEventMode == TEventMode::emBegin;
    if (first && !(VDestForm && VDestForm->ForcedExit())) {
        Core.NewWord();
        ShowWord();
    }
    TCustomGameEvent::TimerStart();
    PaintGameArea();
}

void TWTrisEvent::ShowWord()
{
    if (!WordCanvas)
        return;
    QString shown = Core.CurrentWord;
    // Once the word is done, its trailing space, the canvas's finish character, is no longer
    // shown.
    if (Core.Done() && shown.endsWith(u' '))
        shown.chop(1);
    WordCanvas->SetText(shown);
    // charPosition is 1-based: at 3 the canvas advances twice, past the two typed characters.
    for (int i = 1; i < Core.charPosition; ++i)
        WordCanvas->NextChar();
}

void TWTrisEvent::GameTick()
{
    const bool goesOn = Core.Tick();
    ShowWord();
    PaintGameArea();
    if (!goesOn)
        GameOver();
}

void TWTrisEvent::GameKey(QChar key)
{
    Core.Key(key);
    SetPoints(Core.Points);
    ShowWord();
    PaintGameArea();
}

void TWTrisEvent::PaintGame(QPainter &p)
{
    p.fillRect(QRectF(QPointF(0, 0), QSizeF(GamePicture->size())), RowBackground);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(GameFont(QStringLiteral("DejaVu Serif"), 14, true));
    const QStringList rows = Core.Rows();
    for (int i = 0; i < WordTrisCore::kRows; ++i) {
        const QRectF r(kRowLeft, kRowTop + kRowHeight * i, kRowWidth, kRowHeight);
        const QString &text = rows.at(i);
        const QPointF at = r.topLeft() + QPointF(18, 3);
        const QRectF textBox(at, QSizeF(r.width() - 20, r.height() - 3));
        // curWordPosition is 1-based, so row i + 1 holds the falling word. Typed letters are
        // green, or white once the word is done, and the rest is white.
        if (i + 1 == Core.curWordPosition) {
            PaintBar(p, r, true);
            const QString typed = text.left(Core.charPosition - 1);
            p.setPen(Core.Done() ? QColor(Qt::white) : QColor(84, 110, 48));
            p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, typed);
            p.setPen(Qt::white);
            // The rest is drawn where the typed part ends, measured in the same font.
            const qreal w = p.fontMetrics().horizontalAdvance(typed);
            p.drawText(textBox.adjusted(w, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text.mid(typed.size()));
        } else if (!text.isEmpty()) {
            PaintBar(p, r, false);
            p.setPen(QColor(128, 128, 128));
            p.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, text);
        } else {
            // Empty rows take the page colour over the row background.
            p.fillRect(r, VDestForm ? VDestForm->BackColor() : QColor(Qt::white));
        }
    }
}

QString TWTrisEvent::DueKeys() const
{
    // There are no due keys before a word falls or after the game is over.
    return Core.curWordPosition > 0 && !Core.Over ? Core.DueText() : QString();
}

TCustomGameEvent::Summary TWTrisEvent::GameSummary() const
{
    Summary s = TCustomGameEvent::GameSummary();
    s.level = Core.CurLevel;
    // lost counts the words piled at the bottom.
    s.lost = int(Core.BottomWordsList.size());
    s.hits = Core.WordsDone;
    s.wrongKeys = Core.WrongKeys;
    s.words = Core.WordsDone;
    return s;
}

}  // namespace kv
