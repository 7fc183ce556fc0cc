// The typing text display: pages, the bar, the active character, word canvases.
#include "Viewcanv.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Hosts the canvas in a parent widget 20 pixels larger each way; the parent owns the canvas
// through Qt's parent-child deletion, so view needs no delete. The fixed font and size make the
// page-break expectations below depend on these pixel widths, so changing either changes those
// numbers.
struct CanvasHost {
    explicit CanvasHost(QSize size = {500, 250})
    {
        parent.resize(size + QSize(20, 20));
        view = new TViewCanvas(&parent);
        view->setFont(QFont(QStringLiteral("DejaVu Serif"), 18));
        view->resize(size);
    }
    QWidget parent;
    TViewCanvas *view;
};

// Joins each word on the current page with a trailing "|" when EnterFollows is set, so one list
// comparison checks both the words and the line breaks, e.g. "one two\r\nthree" gives "one",
// "two|", "three".
QStringList PageWords(const TViewCanvas &c)
{
    QStringList words;
    for (const auto &w : c.WordList)
        words << w->Text + (w->EnterFollows ? "|" : "");
    return words;
}

}  // namespace

// At 500x250 the 14-character text fits on one page, so NextPageIndex lies past its end and
// "three" sits on row 2 after the line break.
TEST(ViewCanvas, PagesAndPointers)
{
    CanvasHost h;
    const QString text = "one two\r\nthree";
    h.view->SetText(text, 0);
    EXPECT_EQ(PageWords(*h.view), QStringList({"one", "two|", "three"}));
    EXPECT_EQ(h.view->WordList[2]->Row, 2);
    EXPECT_GT(h.view->NextPageIndex, text.size());
    EXPECT_EQ(h.view->Completed(), 0);
    // With "two" active the text pointer reads 7; one more move puts the paragraph pointer at the
    // text length, 14.
    h.view->MoveNext();
    EXPECT_EQ(h.view->ActiveString(), "two");
    EXPECT_EQ(h.view->TextPointer(), 7);
    h.view->MoveNext();
    EXPECT_EQ(h.view->ParagraphPointer(), text.size());
    h.view->MoveNext();
    // Past the last word: the next (empty) page, no active word.
    EXPECT_TRUE(h.view->WordList.empty());
    EXPECT_EQ(h.view->ActiveString(), "");
    EXPECT_EQ(h.view->Completed(), 0);
    EXPECT_FALSE(h.view->NextIsEnter());
    h.view->MoveNext();  // nothing to move
}

// nextPageIndex is the 1-based position where the second page starts: in the first case "delta"
// begins at 0-based 17, so 18; "long" in the second gives 17 and "beta" in the third gives 7.
TEST(ViewCanvas, PageBreaks)
{
    const struct {
        const char *name;
        QSize size;
        const char *text;
        int firstPageWords;
        int nextPageIndex;  // 1-based; 0: beyond the text
    } cases[] = {
        {"one row: the page ends before the word that does not fit", {300, 60},
         "alpha beta gamma delta epsilon zeta", 3, 18},
        {"a word wider than an empty page is taken", {60, 60}, "extraordinarily long", 1, 17},
        {"no room for a second row still takes the first word", {100, 10}, "alpha beta", 1, 7},
        {"line breaks before the first word are ignored", {300, 250}, "\r\n\r\nalpha", 1, 0},
        {"row by row mode ends the page at a line break", {300, 250}, "a b\r\nc", 2, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CanvasHost h(c.size);
        // Row-by-row mode is set only for cases whose name starts with "row by row"; in that mode
        // a zero nextPageIndex checks no bound.
        h.view->RowByRowMode = QByteArray(c.name).startsWith("row by row");
        h.view->SetText(c.text, 0);
        EXPECT_EQ(int(h.view->WordList.size()), c.firstPageWords) << PageWords(*h.view).join(' ').toStdString();
        if (c.nextPageIndex) {
            EXPECT_EQ(h.view->NextPageIndex, c.nextPageIndex);
        } else if (!h.view->RowByRowMode) {
            EXPECT_GT(h.view->NextPageIndex, int(strlen(c.text)));
        }
    }
}

// A 60x10 canvas holds one word per page, so each MoveNext must load a new page; the 10-step bound
// makes a page that never advances fail instead of looping.
TEST(ViewCanvas, EveryPageMovesOn)
{
    CanvasHost h({60, 10});
    h.view->SetText("extraordinarily wide words everywhere", 0);
    QStringList seen;
    for (int i = 0; i < 10 && !h.view->WordList.empty(); ++i) {
        seen << h.view->WordList[0]->Text;
        h.view->MoveNext();
    }
    EXPECT_EQ(seen, QStringList({"extraordinarily", "wide", "words", "everywhere"}));
}

// With the character bar each move advances one character: "\r\n" is one "\r" step, and a final "
// " step follows "c" before the active string becomes empty.
TEST(ViewCanvas, CharacterBarActiveCharacter)
{
    CanvasHost h;
    h.view->SetBar(TWordBar::brCharBar);
    h.view->SetText("ab\r\nc", 0);
    QStringList active;
    for (int i = 0; i < 5; ++i) {
        active << h.view->ActiveString();
        h.view->MoveNext();
    }
    EXPECT_EQ(active, QStringList({"a", "b", "\r", "c", " "}));
    EXPECT_EQ(h.view->ActiveString(), "");
}

// Whitespace-only, tab-only and empty texts all leave no active character and an empty first word.
TEST(ViewCanvas, BlankTextHasNoActiveCharacter)
{
    for (const char *text : {"   \r\n  ", "\t\t", ""}) {
        CanvasHost h;
        h.view->SetBar(TWordBar::brCharBar);
        h.view->SetText(text, 0);
        EXPECT_EQ(h.view->ActiveString(), "") << text;
        EXPECT_EQ(h.view->WordText(0), "");
    }
}

// Pointers from 0 to the text length 11 give CurCharIndex pointer + 1 (4 gives 5, 11 gives 12);
// anything below 0 or past 11 restarts at 1.
TEST(ViewCanvas, StoredPointerOutsideTheTextStartsAtTheBeginning)
{
    const std::pair<int, int> cases[] = {{-5, 1}, {-1, 1}, {0, 1}, {4, 5}, {11, 12}, {12, 1}, {500, 1}};
    for (auto [pointer, start] : cases) {
        CanvasHost h;
        h.view->SetText("hello world", pointer);
        EXPECT_EQ(h.view->CurCharIndex, start) << pointer;
        EXPECT_GE(h.view->TextPointer(), 0);
    }
}

TEST(ViewCanvas, ErrorMarkStaysOnRepaintUntilTheBarMoves)
{
    CanvasHost h;
    h.view->SetBar(TWordBar::brCharBar);
    h.view->SetText("mmmm nnnn", 0);
    // Counts strongly red pixels (red above 200, green and blue below 60) in a grab of the canvas.
    const auto redPixels = [&] {
        const QImage img = h.view->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                n += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        return n;
    };
    EXPECT_EQ(redPixels(), 0);
    h.view->DrawErrornow();
    EXPECT_GT(redPixels(), 0);
    EXPECT_GT(redPixels(), 0);  // an expose paints it again
    h.view->MoveNext();
    EXPECT_EQ(redPixels(), 0);
}

// With the tip bar, TempBar is set and the active word is shown only until the first move.
TEST(ViewCanvas, TipBarShowsUntilTheNextMove)
{
    CanvasHost h;
    h.view->SetBar(TWordBar::brTipBar);
    h.view->SetText("one two", 0);
    EXPECT_TRUE(h.view->TempBar);
    EXPECT_TRUE(h.view->ShowActive);
    h.view->MoveNext();
    EXPECT_FALSE(h.view->ShowActive);
}

// A word finishes after one NextChar per character, plus one more when FinishChar is '\r'; an
// empty word takes one step either way. The bound of 10 stops a word that never finishes.
TEST(WordCanvas, NextCharFinishes)
{
    const struct {
        const char *word;
        bool finishWithEnter;
        int steps;  // NextChar calls until finished
    } cases[] = {{"ab", false, 2}, {"ab", true, 3}, {"", false, 1}, {"", true, 1}, {"x", false, 1}};
    for (const auto &c : cases) {
        QWidget parent;
        TWordViewCanvas w(&parent);
        if (c.finishWithEnter)
            w.FinishChar = u'\r';
        w.SetText(c.word);
        int steps = 0;
        while (!w.Finished() && steps < 10) {
            w.NextChar();
            ++steps;
        }
        EXPECT_EQ(steps, c.steps) << c.word << c.finishWithEnter;
        EXPECT_EQ(w.ActiveString(), "");
    }
}

// A 200-pixel-wide typing canvas with the same font, so 40 'w's must overrun one row.
TEST(TypingCanvas, WordsRowsAndBackspace)
{
    QWidget parent;
    TTypingCanvas t(&parent);
    t.setFont(QFont(QStringLiteral("DejaVu Serif"), 18));
    t.resize(200, 250);
    t.DelChar();  // nothing to delete at the start of a word
    EXPECT_EQ(t.CurWord->Text, "");
    for (QChar c : QStringLiteral("ab"))
        t.AddChar(c);
    // AddChar ignores a space, so the following DelChar removes 'b' and leaves "a".
    t.AddChar(u' ');  // ignored
    t.DelChar();
    EXPECT_EQ(t.CurWord->Text, "a");
    // NextWord closes the current word with the given mark; later DelChar calls only touch the new
    // word.
    t.NextWord(TSeparator::sprSpace, TWordMark::wmUnderLineSolid);
    EXPECT_EQ(t.WordList.front()->Mark, TWordMark::wmUnderLineSolid);
    t.DelChar();  // never back into the previous word
    EXPECT_EQ(t.WordList.front()->Text, "a");
    // A long word that reaches the right edge is broken onto a new row as a separate word.
    for (int i = 0; i < 40; ++i)
        t.AddChar(u'w');
    EXPECT_GT(t.CurWord->Row, 1);
    EXPECT_GT(t.WordList.size(), 2u);
}
