#pragma once
// Word-oriented text controls of the typing drills: the text as word records with their place,
// colour and mark, laid out in rows. Every change repaints only the rectangles it touches.
#include <QWidget>

#include <memory>
#include <vector>

namespace kv {

enum class TWordMark { wmNone, wmUnderLineSolid, wmUnderLineDot };

// 0xFFFFFF as a word colour: the word is not drawn.
constexpr quint32 kHiddenWord = 0xFFFFFF;

struct TWordInfo {
    QString Text;
    bool EnterFollows = false;
    int X = 0;
    int Row = 0;
    quint32 Color = 0;  // 0xBBGGRR
    bool DefaultClr = true;
    TWordMark Mark = TWordMark::wmNone;
    int CharPos = 0;  // offset in the whole text just after the word
    // Kept for repaints: the measured width, and what was drawn on top of the word.
    int Width = 0;
    bool ErrorShown = false;
    void Assign(const TWordInfo &w);
};

class TExerciseCanvas : public QWidget {
    Q_OBJECT
public:
    explicit TExerciseCanvas(QWidget *parent = nullptr);

    int TopMargin = 2, BottomMargin = 2, RightMargin = 3, LeftMargin = 3;
    std::vector<std::unique_ptr<TWordInfo>> WordList;
    int ActiveWord = 0;
    bool ShowActive = false;
    int CharIndex = -1;
    int X = 3;
    int Row = 1;
    QString EnterLabel = QStringLiteral("\u00AB");
    quint32 ActiveColor = 0, FontColor = 0, HighlightColor = 0xFFBDC6, CursorColor = 0xADCEA5,
            DimColor = 0xADCEA5, UnderlineColor = 0xC5694D, BackColor = 0xFFFFFF;

    QString WordText(int index) const;
    bool NextIsEnter() const;
    // The active character; empty when there is no active word.
    QString ActiveString() const;
    TWordInfo *ActiveRecord() const;

    virtual void LayoutText() {}
    virtual void FontChanged();
    // False with X and Row on the next row; true (nothing changed) when there is no room.
    virtual bool NewRow();
    virtual TWordInfo *AddWord(const QString &text);
    void ClearWords();

    // |font height| in pixels (QFontInfo::pixelSize; Qt scales for the screen itself).
    int FontHeight() const;
    int RowTop(int row) const;
    bool BeyondRight(int x) const;
    int TextWidth(const QString &s) const;
    // The area a word's drawing covers: erase, arrow and text.
    QRect WordRect(const TWordInfo &w, int erase = 2) const;
    QRect WordRect(const TWordInfo &w, int erase, int spaceWidth, int fontHeight) const;
    // Schedules a repaint of the word.
    void DrawWord(const TWordInfo *w, int erase = 2);
    void SetCanvasFont(const QFont &f);

    // Probes for the benchmark: called when a paint event starts (with what it repaints) and
    // when it has been painted.
    static inline void (*PaintStart)(const QRegion &region) = nullptr;
    static inline void (*PaintDone)() = nullptr;

protected:
    void paintEvent(QPaintEvent *e) override;
    void changeEvent(QEvent *e) override;
    virtual void PaintWord(QPainter &p, const TWordInfo &w, bool active);
    virtual void PaintExtra(QPainter &p) { Q_UNUSED(p); }
    int IndexOf(const TWordInfo *w) const;
};

// One single word with an active character.
class TWordViewCanvas : public TExerciseCanvas {
    Q_OBJECT
public:
    explicit TWordViewCanvas(QWidget *parent = nullptr);
    void SetText(const QString &word);
    QString Text() const;
    void NextChar();
    bool Finished() const { return ActiveWord != 0; }

    TWordInfo *WordInfo = nullptr;
    QChar FinishChar;
};

enum class TSeparator { sprSpace, sprEnter, sprTab, sprNone };

// What the learner types, word by word, with its own caret.
class TTypingCanvas : public TExerciseCanvas {
    Q_OBJECT
public:
    explicit TTypingCanvas(QWidget *parent = nullptr);
    void AddChar(QChar c);
    void DelChar();
    void NextWord(TSeparator separator, TWordMark mark);
    void ClearText();
    bool NewRow() override;

    TWordInfo *CurWord = nullptr;
    int CurX = 3;

protected:
    void PaintExtra(QPainter &p) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void RedrawCurrent();
    QRect CaretRect() const;
    bool m_caret = false;
};

}  // namespace kv
