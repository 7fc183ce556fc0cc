#pragma once
// The running-text drills ("TEXT", "TEXT2") and the exams built on them ("EXAM",
// "EXAMINTERNAL", "EXAM2"): the learner copies the view canvas's text into the typing canvas,
// and each finished word is judged against the word due and its neighbours (TextDrillCore).
#include "Event.h"
#include "TextDrillCore.h"

#include <QPointer>

#include <optional>

class QFrame;
class QLabel;

namespace kv {

class DrillRegistry;
class TTrafficLightLcd;
class TTypingCanvas;

// Registers every text drill keyword.
void RegisterTextDrills(DrillRegistry &registry);

class TCustomTextEvent : public TCustomTypingEvent {
    Q_OBJECT
public:
    TCustomTextEvent(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure, const QString &keyword);

    void CreateEvent(const QString &paramString) override;
    void Load() override;
    void Unload() override;
    void KeyPressed(QChar &key) override;
    void TimerStart() override;
    void TimerStop() override;
    void TextFinished() override;
    int GetTextCompleted() override;
    virtual void NextWord(QChar key);
    // Sound effects: 3 a key against the rules, 4 repeated errors.
    virtual void PlaySoundEffect(int number);
    // What typing the word due takes without error: the word and its end (Enter where the
    // drill wants one at a line end, else Space); empty when no word is due.
    QString DueText() const;

    // The keyword whose result format this drill writes.
    const QString Keyword;

    bool nextEnter = false;
    // The exam's record of original and typed words; none in practice drills.
    std::optional<QList<std::pair<QString, QString>>> TypedText;
    int SuccessiveErrors = 0;
    bool TipBar = true;
    QPointer<TTypingCanvas> TypingCanvas;
    bool LastWord = false;
    QPointer<TTrafficLightLcd> TrafficLight;
    bool SkipNextSample = false;
    int MinSpeed = 0, MinNetSpeed = 0, MinAccuracy = 0, MinRhythm = 0;
    bool mustTypeAll = false;
    bool CheckMinCriteria = false;
    // The end of the text was reached at least once.
    bool TextDone = false;
    // Keys keep their own character: no comma/dot exchange of the layout (internal exams).
    bool KeepCommaDot = false;
    // Every sound effect asked for, in order.
    QList<int> SoundsPlayed;

protected:
    // The error factor of the drill's result; else the user's setting.
    double ErrorFactorValue() const;
    // The divider above the typing canvas and the "type here" panel of the exams and "TEXT2".
    void ShowDivider();
    void PlaceTypeHere(int left, int top);
    void TurnGoalsOff();
    // Puts the typing canvas at top with at most this height, ending above the console.
    void PlaceTypingCanvas(int top, int height);
    // Course setting courseid + "." + name.
    int CourseSetting(const char *name) const;
    // Exams: minimums and must-type-all from the course settings; the course's exam
    // duration when withDuration; then the checks on, no inactivity pause, no goals.
    void LoadExamCriteria(bool withDuration);
    // Exams, after the text unload: the typed words go with the result, recorded as a test.
    void FinishExamUnload();

    QPointer<QLabel> RhythmTitle;
    QPointer<QFrame> Divider;
    QPointer<QLabel> TypeHerePanel;
};

class TTextEvent : public TCustomTextEvent {
    Q_OBJECT
public:
    TTextEvent(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure,
               const QString &keyword = QStringLiteral("TEXT"))
        : TCustomTextEvent(book, env, measure, keyword)
    {
    }
};

class TTextEvent2 : public TTextEvent {
    Q_OBJECT
public:
    TTextEvent2(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure,
                const QString &keyword = QStringLiteral("TEXT2"))
        : TTextEvent(book, env, measure, keyword)
    {
    }
    void Load() override;
};

class TExamEvent : public TTextEvent {
    Q_OBJECT
public:
    TExamEvent(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure, bool internal);
    void CreateEvent(const QString &paramString) override;
    void Load() override;
    void Unload() override;

    // The drill line said "EXAMINTERNAL": criteria from the line, recorded as "EXAM".
    const bool internaltest;
};

class TExamEvent2 : public TTextEvent2 {
    Q_OBJECT
public:
    TExamEvent2(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure);
    void Load() override;
    void Unload() override;

private:
    int m_startPointer = 0;
};

}  // namespace kv
