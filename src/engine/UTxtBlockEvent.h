#pragma once
// Text drills shown a block at a time: a line ("SENTENCE", "PARAGRAPH") or a paragraph with
// the on-screen keyboard ("PARAGRAPH2", and the exam "EASYEXAM"). The clock pauses between
// blocks; the next key resumes it.
#include "TxtEvent.h"

#include <functional>
#include <memory>

namespace kv {

class TKeyDataExt;

// The on-screen keyboard of "PARAGRAPH2", as the drill uses it.
class IDrillKeyboard {
public:
    virtual ~IDrillKeyboard() = default;
    // The control the drill places on the book; owned by the keyboard object.
    virtual QWidget *Widget() = 0;
    // Shows only these characters' keys; all keys when empty.
    virtual void ShowOnly(const QString &chars) = 0;
    // The key shown pressed; a null character shows none.
    virtual void SetDownKey(QChar key) = 0;
};

using DrillKeyboardFactory =
    std::function<std::unique_ptr<IDrillKeyboard>(const TKeyDataExt *layout, bool darkMode, QWidget *parent)>;

// Replaces the on-screen keyboard the drill shows (tests record with it); without a factory the
// drill shows a `TKeyboard` over its layout, and none without a layout. Answers the previous
// factory.
DrillKeyboardFactory SetDrillKeyboardFactory(DrillKeyboardFactory factory);

class TTextBlockEvent : public TCustomTextEvent {
    Q_OBJECT
public:
    using TCustomTextEvent::TCustomTextEvent;
    void CreateEvent(const QString &paramString) override;
    void Load() override;
    void TextFinished() override;
    int GetTextCompleted() override;
    // Shows the next block (or the same line again); stops the drill after the last one.
    virtual void ShowNextBlock();

    QString CurLine;
    QString CurCopyright;
    int CurPtr = 0;
    int PrevPtr = 0;
    bool RepeatRight = false;
    int Repeats = 0;
    int MaxRepeats = 0;
    QPointer<QLabel> CopyrightLbl;

protected:
    // The next block from CurPtr (a line here, a paragraph in "PARAGRAPH2").
    virtual TextBlock ReadBlock();
    // Places the view, typing canvas and credit line before the first block is shown.
    virtual void LayoutBlockView();
};

class TSentenceEvent : public TTextBlockEvent {
    Q_OBJECT
public:
    TSentenceEvent(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure)
        : TTextBlockEvent(book, env, measure, QStringLiteral("SENTENCE"))
    {
    }
    void Load() override;
};

class TParagraphEvent : public TTextBlockEvent {
    Q_OBJECT
public:
    TParagraphEvent(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure)
        : TTextBlockEvent(book, env, measure, QStringLiteral("PARAGRAPH"))
    {
    }
};

class TParagraphEvent2 : public TTextBlockEvent {
    Q_OBJECT
public:
    TParagraphEvent2(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure,
                     const QString &keyword = QStringLiteral("PARAGRAPH2"));
    ~TParagraphEvent2() override;
    void CreateEvent(const QString &paramString) override;
    void Load() override;
    void Unload() override;
    void KeyPressed(QChar &key) override;
    void TextFinished() override;

    std::unique_ptr<IDrillKeyboard> MyKeyboard;

protected:
    TextBlock ReadBlock() override;
    void LayoutBlockView() override;
};

class TEasyExamEvent : public TParagraphEvent2 {
    Q_OBJECT
public:
    TEasyExamEvent(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure);
    void CreateEvent(const QString &paramString) override;
    void Load() override;
    void Unload() override;

private:
    int m_startPointer = 0;
};

}  // namespace kv
