/*
 * Lays out the text to be typed one page at a time and moves the active word or character through
 * it. NextToken splits the text into words and "\r" tokens; LayoutText places the words from
 * CurCharIndex into rows until the canvas is full and records where the next page begins. MoveNext
 * advances the active position, lays out the next page after the last word, and keeps vTextPointer
 * and vParagraphPointer for Completed and the callers. SetText and SetBar both end in LayoutText.
 */
#include "Viewcanv.h"

#include "StrUtils.h"

namespace kv {

namespace {

bool IsGap(QChar c)
{
    const ushort u = c.unicode();
    // Tab, space, line feed, 0xFF and NUL separate words; "\r" is not a gap, as it becomes a token
    // of its own.
    return u == 9 || u == 32 || u == 10 || u == 0xFF || u == 0;
}

}  // namespace

TViewCanvas::TViewCanvas(QWidget *parent) : TExerciseCanvas(parent)
{
    SetBar(TWordBar::brWordBar);
}

QString TViewCanvas::NextToken(const QString &text, int &pos)
{
    const int n = int(text.size());
    while (pos < n && IsGap(text[pos]))
        ++pos;
    if (pos >= n)
        return QString();
    // Example: in "ab\r cd" from 0 the calls answer "ab" (pos 2), "\r" (pos 3), then "cd" (pos 6).
    if (text[pos] == u'\r')
        return text.mid(pos++, 1);
    const int start = pos;
    while (pos < n && !IsGap(text[pos]) && text[pos] != u'\r')
        ++pos;
    return text.mid(start, pos - start);
}

void TViewCanvas::LayoutText()
{
    WordList.clear();
    X = LeftMargin;
    Row = 1;
    update();
    if (VText.isEmpty())
        return;
    ActiveWord = 0;
    CharIndex = VBar == TWordBar::brCharBar ? 0 : -1;
    // CurCharIndex is 1-based; this turns it into a 0-based position.
    int pos = std::max(CurCharIndex - 1, 0);
    const int wWidth = TextWidth(QStringLiteral("W"));
    for (;;) {
        const QString token = NextToken(VText, pos);
        if (token.isEmpty())
            break;
        if (token == u"\r") {
            // A "\r" at the top of a page is skipped.
            if (WordList.empty())
                continue;
            WordList.back()->EnterFollows = true;
            // A full canvas ends the page; in row-by-row mode every line end does.
            if (NewRow() || RowByRowMode)
                break;
            continue;
        }
        int peek = pos;
        // The next word is peeked at only to measure the space before it; pos does not move.
        const QString next = NextToken(VText, peek);
        const int width = TextWidth(token);
        // A page always takes its first word (clipped when too wide), so it always moves on.
        if (!WordList.empty() && BeyondRight(X + width + wWidth) && NewRow()) {
            // pos is moved back to the start of the word that did not fit, so it begins the next
            // page.
            pos -= int(token.size());
            break;
        }
        TWordInfo *w = AddWord(token);
        // CharPos is the position just after the word; MoveNext copies it into vTextPointer.
        w->CharPos = pos;
        // The advance is the word plus a space as drawn before the next word: if "ab c" measures
        // 30 and "c" 8, X grows by 22 plus the extra spacing.
        X += TextWidth(token + u' ' + next) - TextWidth(next) + extraspacebetweenwords;
    }
    // Converts back to the 1-based form CurCharIndex uses.
    NextPageIndex = pos + 1;
    ShowTipBar();
}

void TViewCanvas::SetText(const QString &text, int beginPointer)
{
    VText = text;
    vTextPointer = vParagraphPointer = beginPointer;
    // A stored pointer outside the text starts at its beginning.
    if (beginPointer < 0 || beginPointer > text.size())
        vTextPointer = 0;
    CurCharIndex = vTextPointer + 1;
    LayoutText();
}

void TViewCanvas::SetBar(TWordBar bar)
{
    VBar = bar;
    switch (bar) {
    case TWordBar::brCharBar:
        ShowActive = true;
        CharIndex = 0;
        // The character bar leaves a margin one font height plus 3 pixels wide.
        LeftMargin = FontHeight() + 3;
        break;
    case TWordBar::brWordBar:
        ShowActive = true;
        CharIndex = -1;
        LeftMargin = 3;
        break;
    case TWordBar::brTipBar:
    case TWordBar::brNoBar:
        ShowActive = false;
        CharIndex = -1;
        LeftMargin = 3;
        break;
    }
    LayoutText();
}

void TViewCanvas::MoveNext()
{
    if (TempBar) {
        // The tip bar set by ShowTipBar lasts only until the first move.
        TempBar = false;
        ShowActive = false;
    }
    TWordInfo *w = ActiveRecord();
    if (!w)
        return;
    bool passedLineEnd = false;
    if (VBar != TWordBar::brCharBar) {
        if (VBar == TWordBar::brWordBar)
            w->Color = DimColor;
        w->ErrorShown = false;
        passedLineEnd = w->EnterFollows;
        ++ActiveWord;
        if (ActiveWord < int(WordList.size())) {
            DrawWord(w, 2);
            DrawWord(ActiveRecord(), 2);
        } else {
            // Passing the last word of the page lays out the next page from NextPageIndex.
            CurCharIndex = NextPageIndex;
            LayoutText();
        }
    } else {
        w->ErrorShown = false;
        // CharIndex runs up to the word's length, one past its last letter: "ab" takes three moves
        // (0, 1, 2) before it is hidden.
        if (CharIndex < w->Text.size()) {
            ++CharIndex;
        } else {
            w->Color = kHiddenWord;  // typed words disappear
            ++ActiveWord;
            CharIndex = 0;
            DrawWord(w, 2);
            if (ActiveWord >= int(WordList.size())) {
                CurCharIndex = NextPageIndex;
                LayoutText();
            }
        }
        DrawWord(ActiveRecord(), 2);
    }
    const TWordInfo *active = ActiveRecord();
    vTextPointer = active ? active->CharPos : 0;
    // The paragraph pointer only moves on after a word followed by Enter.
    if (passedLineEnd)
        vParagraphPointer = vTextPointer;
}

void TViewCanvas::DrawErrornow()
{
    TWordInfo *w = ActiveRecord();
    if (!w)
        return;
    w->ErrorShown = true;
    DrawWord(w, 2);
    // The word after the active one is redrawn too, in mode 1.
    if (ActiveWord + 1 < int(WordList.size()))
        DrawWord(WordList[ActiveWord + 1].get(), 1);
}

void TViewCanvas::ShowTipBar()
{
    if (VBar != TWordBar::brTipBar)
        return;
    TempBar = true;
    ShowActive = true;
    DrawWord(ActiveRecord(), 2);
}

int TViewCanvas::Completed() const
{
    if (VText.isEmpty())
        return 0;
    // Rounded half to even and capped at 100: pointer 37 of 200 characters gives 18.5, so 18.
    return int(std::min<qint64>(RoundHalfEven(double(vTextPointer) / VText.size() * 100), 100));
}

}  // namespace kv
