/*
 * Keeps a text as a list of word records, each with its own place, row, colour and mark, and
 * repaints only the records whose rectangles meet the repaint region. TExerciseCanvas holds the
 * shared layout cursor (X, Row), the active word and CharIndex, and the geometry helpers; painting
 * and invalidating both go through the same row formula, so what DrawWord schedules is what
 * paintEvent redraws. TWordViewCanvas shows one record and steps an active character through it
 * until the word is finished. TTypingCanvas builds records from typed characters, breaks or moves
 * words at the right margin, scrolls rows up at the bottom and draws its own caret while it has
 * focus.
 */
#include "ExrCanv.h"

#include "StrUtils.h"
#include "UBookForm.h"

#include <QFocusEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

namespace kv {

namespace {

constexpr QChar kReturnArrow = QChar(0x21B5);
const QString kDefaultEnterLabel = QStringLiteral("\u00AB");

}  // namespace

// Copies the placed and visible fields only; Width, DefaultClr, CharPos and ErrorShown keep this
// record's own values.
void TWordInfo::Assign(const TWordInfo &w)
{
    Text = w.Text;
    X = w.X;
    Row = w.Row;
    Color = w.Color;
    Mark = w.Mark;
    EnterFollows = w.EnterFollows;
}

TExerciseCanvas::TExerciseCanvas(QWidget *parent) : QWidget(parent)
{
    resize(200, 200);
    QFont f(QStringLiteral("DejaVu Sans"), 13);
    f.setBold(true);
    setFont(f);
    // The widget can claim opaque painting because paintEvent fills the event rectangle with
    // BackColor before drawing any word.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QString TExerciseCanvas::WordText(int index) const
{
    // The index is relative to the active word: 0 is the active word, 1 the next, -1 the one
    // before; outside the list the result is an empty string.
    const int i = ActiveWord + index;
    return i >= 0 && i < int(WordList.size()) ? WordList[i]->Text : QString();
}

TWordInfo *TExerciseCanvas::ActiveRecord() const
{
    return ActiveWord >= 0 && ActiveWord < int(WordList.size()) ? WordList[ActiveWord].get() : nullptr;
}

bool TExerciseCanvas::NextIsEnter() const
{
    const TWordInfo *w = ActiveRecord();
    return w && w->EnterFollows;
}

QString TExerciseCanvas::ActiveString() const
{
    // After the last word of a page, or in a blank text, there is no active word.
    const TWordInfo *w = ActiveRecord();
    if (!w)
        return QString();
    // CharIndex below 0 makes the whole word active; past the last character the active one is the
    // separator the word needs. Example: "cat" at CharIndex 3 gives " ", or "\r" when EnterFollows
    // is set.
    if (CharIndex < 0)
        return w->Text;
    if (CharIndex < w->Text.size())
        return w->Text.mid(CharIndex, 1);
    return w->EnterFollows ? QStringLiteral("\r") : QStringLiteral(" ");
}

void TExerciseCanvas::FontChanged()
{
    // The active word takes FontColor again, then LayoutText (empty in this class) can place the
    // words for the new font's measures.
    if (TWordInfo *w = ActiveRecord())
        w->Color = FontColor;
    LayoutText();
    update();
}

void TExerciseCanvas::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // Qt sends FontChange after setFont, so SetCanvasFont reaches FontChanged through this path.
    if (e->type() == QEvent::FontChange)
        FontChanged();
}

void TExerciseCanvas::SetCanvasFont(const QFont &f)
{
    setFont(f);
}

int TExerciseCanvas::FontHeight() const
{
    return QFontInfo(font()).pixelSize();
}

int TExerciseCanvas::RowTop(int row) const
{
    // Rows are 1-based, each the font height plus 6 pixels. Example: font height 16, TopMargin 2,
    // row 3 gives 2 * 22 + 2 = 46; row 0 and below lie above the top edge.
    return (row - 1) * (FontHeight() + 6) + TopMargin;
}

bool TExerciseCanvas::BeyondRight(int x) const
{
    return x > width() - RightMargin;
}

int TExerciseCanvas::TextWidth(const QString &s) const
{
    return QFontMetrics(font()).horizontalAdvance(s);
}

bool TExerciseCanvas::NewRow()
{
    // The row after the next must still start above the bottom margin, so the next row gets its
    // full height and spacing. Example: height 100, BottomMargin 2, font height 16, TopMargin 2:
    // at Row 3 RowTop(5) is 90 < 98 and Row becomes 4; at Row 4 RowTop(6) is 112, so there is no
    // room.
    if (height() - BottomMargin < RowTop(Row + 2))
        return true;
    X = LeftMargin;
    ++Row;
    return false;
}

TWordInfo *TExerciseCanvas::AddWord(const QString &text)
{
    // The record is placed at the current layout cursor; callers move X and Row themselves.
    auto w = std::make_unique<TWordInfo>();
    w->Text = text;
    w->X = X;
    w->Row = Row;
    w->Color = FontColor;
    w->Width = TextWidth(text);
    WordList.push_back(std::move(w));
    return WordList.back().get();
}

void TExerciseCanvas::ClearWords()
{
    WordList.clear();
    X = LeftMargin;
    Row = 1;
    update();
}

int TExerciseCanvas::IndexOf(const TWordInfo *w) const
{
    // Linear search by pointer; -1 when the record is not in the list.
    for (size_t i = 0; i < WordList.size(); ++i)
        if (WordList[i].get() == w)
            return int(i);
    return -1;
}

QRect TExerciseCanvas::WordRect(const TWordInfo &w, int erase) const
{
    return WordRect(w, erase, TextWidth(QStringLiteral(" ")), FontHeight());
}

QRect TExerciseCanvas::WordRect(const TWordInfo &w, int erase, int space, int fh) const
{
    int x0 = w.X - std::max(7 * space, 15);  // room for the arrow of an active character
    // Erase 1 leaves out two spaces of slack after the word; an Enter adds two spaces and a font
    // height for the return mark. Example: space 4, font height 16, X 50, Width 40, erase 2, no
    // Enter: x0 = 22, x1 = 98, and the rectangle spans 22 to 101.
    int x1 = w.X + w.Width + (erase == 1 ? 0 : 2 * space) + (w.EnterFollows ? 2 * space + fh : 0);
    const int y = (w.Row - 1) * (fh + 6) + TopMargin;
    // The height, 1.2 font heights plus 2, reaches past the two underline rows drawn at the font
    // height below the row top.
    return QRect(QPoint(x0, y), QPoint(x1 + 3, y + int(RoundHalfEven(fh * 1.2)) + 2));
}

void TExerciseCanvas::DrawWord(const TWordInfo *w, int erase)
{
    // Nothing is scheduled for an empty word or while the canvas has no parent.
    if (w && !w->Text.isEmpty() && parentWidget())
        update(WordRect(*w, erase));
}

void TExerciseCanvas::paintEvent(QPaintEvent *e)
{
    if (PaintStart)
        PaintStart(e->region());
    QPainter p(this);
    p.fillRect(e->rect(), BgrColor(BackColor));
    p.setFont(font());
    // Only the records that meet the region are painted again. The font's measures are taken
    // once: measuring them for every word made a key's small repaint cost as much as a whole one.
    const int space = TextWidth(QStringLiteral(" "));
    const int fh = FontHeight();
    const QRegion &region = e->region();
    for (size_t i = 0; i < WordList.size(); ++i) {
        const TWordInfo &w = *WordList[i];
        // Each record is tested with the widest, erase-2 rectangle, the same area DrawWord
        // invalidates.
        if (w.Text.isEmpty() || !region.intersects(WordRect(w, 2, space, fh)))
            continue;
        PaintWord(p, w, ShowActive && int(i) == ActiveWord);
    }
    PaintExtra(p);
    if (PaintDone)
        PaintDone();
}

void TExerciseCanvas::PaintWord(QPainter &p, const TWordInfo &w, bool active)
{
    const QFontMetrics fm(font());
    const int fh = FontHeight();
    const int y = RowTop(w.Row);
    const int baseline = y + fm.ascent();
    bool wholeText = false;
    QFont underlined = font();
    underlined.setUnderline(true);
    // Three cases: the whole active word underlined when CharIndex is below 0; an active character
    // with its arrow; or a plain word, not drawn at all when its colour is kHiddenWord.
    if (active && CharIndex < 0) {
        p.setPen(BgrColor(ActiveColor));
        p.setFont(underlined);
        p.drawText(w.X, baseline, w.Text);
        p.setFont(font());
        wholeText = true;
    } else if (active) {
        // CharIndex is capped at the word length, so a position past the text is the separator
        // position right after it.
        const int i = std::min<int>(CharIndex, w.Text.size());
        const int x = w.X + fm.horizontalAdvance(w.Text.left(i));
        const int ym = y + int(RoundHalfEven(fh * 0.5));
        p.setPen(Qt::NoPen);
        p.setBrush(BgrColor(CursorColor));
        // A triangle whose tip lies 2 pixels left of the active character, 12 pixels long and
        // centred on half the font height.
        const QPoint arrow[3] = {{x - 2, ym}, {x - 14, ym - 8}, {x - 14, ym + 8}};
        p.drawPolygon(arrow, 3);
        p.setBrush(Qt::NoBrush);
        p.setPen(BgrColor(FontColor));
        p.drawText(w.X, baseline, w.Text.left(i));
        QString activeChar;
        int ax = x;
        // Past the text the active position shows a custom EnterLabel, two blanks moved 2 pixels
        // left for a space, or four blanks when Enter follows with the default label, whose return
        // mark is added below.
        if (i < w.Text.size())
            activeChar = w.Text.mid(i, 1);
        else if (w.EnterFollows && EnterLabel != kDefaultEnterLabel)
            activeChar = EnterLabel;
        else if (!w.EnterFollows) {
            activeChar = QStringLiteral("  ");
            ax -= 2;
        } else
            activeChar = QStringLiteral("    ");
        p.setFont(underlined);
        p.setPen(w.ErrorShown ? BgrColor(0x0000FF) : BgrColor(ActiveColor));
        p.drawText(ax, baseline, activeChar);
        p.setFont(font());
        // The rest of the word resumes after the width of what was drawn for the active character.
        if (i + 1 <= w.Text.size()) {
            p.setPen(BgrColor(FontColor));
            p.drawText(x + fm.horizontalAdvance(activeChar), baseline, w.Text.mid(i + 1));
        }
        wholeText = true;
    } else if (w.Color != kHiddenWord) {
        p.setPen(BgrColor(w.Color));
        p.drawText(w.X, baseline, w.Text);
        wholeText = true;
    }
    // A mark is two 1-pixel lines right under the row's text, dotted for wmUnderLineDot; hidden
    // words get none.
    if (w.Mark != TWordMark::wmNone && w.Color != kHiddenWord) {
        QPen pen(BgrColor(UnderlineColor), 1, w.Mark == TWordMark::wmUnderLineDot ? Qt::DotLine : Qt::SolidLine);
        p.setPen(pen);
        p.drawLine(w.X, y + fh, w.X + w.Width, y + fh);
        p.drawLine(w.X, y + fh + 1, w.X + w.Width, y + fh + 1);
    }
    // With the default EnterLabel, a drawn word followed by Enter gets the return mark 3 pixels
    // after its width.
    if (wholeText && w.EnterFollows && EnterLabel == kDefaultEnterLabel) {
        p.setPen(BgrColor(active ? ActiveColor : (w.Color == kHiddenWord ? FontColor : w.Color)));
        p.drawText(w.X + w.Width + 3, baseline, QString(kReturnArrow));
    }
}

// ---- TWordViewCanvas ----

TWordViewCanvas::TWordViewCanvas(QWidget *parent) : TExerciseCanvas(parent)
{
    // The word starts half a font height plus 3 pixels in, and X starts there too.
    LeftMargin = X = int(RoundHalfEven(FontHeight() * 0.5)) + 3;
    TopMargin = 5;
    CursorColor = 0x008000;
    // The single record stays at index 0; ActiveWord becomes 1 only when the word is finished,
    // which is what Finished tests.
    WordInfo = AddWord(QString());
    ActiveWord = 0;
    CharIndex = 0;
    ShowActive = true;
}

void TWordViewCanvas::SetText(const QString &word)
{
    WordInfo->Text = word;
    WordInfo->Width = TextWidth(word);
    WordInfo->Color = 0x000080;
    WordInfo->EnterFollows = FinishChar == u'\r';
    ActiveWord = 0;
    CharIndex = 0;
    update();
}

QString TWordViewCanvas::Text() const
{
    return WordInfo->Text;
}

void TWordViewCanvas::NextChar()
{
    if (Finished())
        return;
    // A FinishChar adds one more position after the text. Example: "cat" with FinishChar ' ':
    // CharIndex steps 0 to 3, position 3 shows a space, and the key typed there finishes the word;
    // without FinishChar the key on 't' finishes it.
    const int last = FinishChar.isNull() ? int(WordInfo->Text.size()) - 1 : int(WordInfo->Text.size());
    // An empty word has its last index below 0: it is finished at once.
    if (CharIndex < last) {
        ++CharIndex;
    } else {
        // Index 1 is past the only record, so ActiveString turns empty and the word is painted
        // plainly in FontColor without its mark.
        ActiveWord = 1;
        WordInfo->Mark = TWordMark::wmNone;
        WordInfo->Color = FontColor;
    }
    update();
}

// ---- TTypingCanvas ----

TTypingCanvas::TTypingCanvas(QWidget *parent) : TExerciseCanvas(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    ClearText();
}

void TTypingCanvas::ClearText()
{
    WordList.clear();
    ActiveWord = 0;
    CharIndex = -1;
    X = CurX = LeftMargin;
    Row = 1;
    // There is always a current record, empty at first; typed characters go into it.
    CurWord = AddWord(QString());
    update();
}

QRect TTypingCanvas::CaretRect() const
{
    return QRect(CurX + 1, RowTop(Row) + 2, 2, FontHeight());
}

void TTypingCanvas::RedrawCurrent()
{
    // The old caret and word area are invalidated before the word is moved to the layout cursor
    // and measured again, the new ones after, so both places repaint.
    update(CaretRect());
    DrawWord(CurWord, 2);
    CurWord->X = X;
    CurWord->Row = Row;
    CurWord->Width = TextWidth(CurWord->Text);
    CurX = X + CurWord->Width;
    DrawWord(CurWord, 2);
    update(CaretRect());
}

void TTypingCanvas::AddChar(QChar c)
{
    // Codes up to 32, space included, add nothing; separators go through NextWord.
    if (c.unicode() <= 32)
        return;
    if (BeyondRight(CurX + TextWidth(QString(c)))) {
        // A word wider than 70 % of the usable width is broken and the character starts a new word
        // on the next row; a shorter word moves whole onto the next row.
        if (CurWord->Width > 0.7 * (width() - LeftMargin - RightMargin))
            NextWord(TSeparator::sprEnter, TWordMark::wmNone);
        else
            NewRow();
    }
    CurWord->Text += c;
    RedrawCurrent();
}

void TTypingCanvas::DelChar()
{
    if (CurWord->Text.isEmpty())
        return;
    DrawWord(CurWord, 2);
    CurWord->Text.chop(1);
    RedrawCurrent();
}

void TTypingCanvas::NextWord(TSeparator separator, TWordMark mark)
{
    CurWord->Mark = mark;
    RedrawCurrent();
    // The wrap test uses the word's end before the separator's width is added.
    const bool beyond = BeyondRight(CurX);
    if (separator == TSeparator::sprSpace)
        CurX += TextWidth(QStringLiteral(" "));
    else if (separator == TSeparator::sprTab)
        CurX += TextWidth(QStringLiteral("     "));
    X = CurX;
    if (separator == TSeparator::sprEnter || beyond)
        NewRow();
    CurWord = AddWord(QString());
    CurX = X;
    ActiveWord = int(WordList.size()) - 1;
    update(CaretRect());
}

bool TTypingCanvas::NewRow()
{
    if (!TExerciseCanvas::NewRow()) {
        if (CurWord && !CurWord->Text.isEmpty())
            RedrawCurrent();
        return false;
    }
    // No room: scroll by one row, keeping one hidden row.
    for (auto it = WordList.begin(); it != WordList.end();) {
        if ((*it)->Row <= 0 && it->get() != CurWord) {
            it = WordList.erase(it);
        } else {
            --(*it)->Row;
            ++it;
        }
    }
    X = LeftMargin;
    // Row is unchanged, so the current word goes to the start of the freed last row.
    if (CurWord)
        CurWord->Row = Row;
    if (CurWord && !CurWord->Text.isEmpty())
        RedrawCurrent();
    update();
    return true;
}

void TTypingCanvas::PaintExtra(QPainter &p)
{
    if (m_caret)
        p.fillRect(CaretRect(), BgrColor(FontColor));
}

void TTypingCanvas::focusInEvent(QFocusEvent *e)
{
    TExerciseCanvas::focusInEvent(e);
    m_caret = true;
    update(CaretRect());
}

void TTypingCanvas::focusOutEvent(QFocusEvent *e)
{
    TExerciseCanvas::focusOutEvent(e);
    m_caret = false;
    update(CaretRect());
}

}  // namespace kv
