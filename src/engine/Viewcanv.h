#pragma once
// The text to be typed, one page at a time, with an active position moving through it.
#include "ExrCanv.h"

namespace kv {

enum class TWordBar { brCharBar, brWordBar, brTipBar, brNoBar };

class TViewCanvas : public TExerciseCanvas {
    Q_OBJECT
public:
    explicit TViewCanvas(QWidget *parent = nullptr);

    void SetText(const QString &text, int beginPointer);
    void LayoutText() override;
    void MoveNext();
    void DrawErrornow();
    void ShowTipBar();
    void SetBar(TWordBar bar);
    TWordBar Bar() const { return VBar; }
    int Completed() const;
    int TextPointer() const { return vTextPointer; }
    int ParagraphPointer() const { return vParagraphPointer; }

    // The next token from pos (0-based): a word, "\r", or empty at the end; pos moves past it.
    static QString NextToken(const QString &text, int &pos);

    TWordBar VBar = TWordBar::brWordBar;
    int vTextPointer = 0;
    int vParagraphPointer = 0;
    int CurCharIndex = 1;  // 1-based start of the page
    QString VText;
    int NextPageIndex = 1;
    bool TempBar = false;
    bool AutoEnter = true;
    bool RowByRowMode = false;
    int extraspacebetweenwords = 0;
};

}  // namespace kv
