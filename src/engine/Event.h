#pragma once
// The drill base classes: every drill is a book view that takes keys, runs a 100 ms clock,
// decides when it is finished, fills its result and answers a close result.
#include "DrillParams.h"
#include "DrillResult.h"
#include "Formview.h"
#include "Viewcanv.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace kv {

class IDrillEnvironment;
class IDrillMeasure;
class ITimer;
class TEventsStg;

enum class TEventMode { emBegin, emRunning, emPaused, emEnd };

class TEvent : public TCustomBookView {
    Q_OBJECT
public:
    TEvent(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure);
    ~TEvent() override;

    virtual void CreateEvent(const QString &paramString);
    int SetEventText(const QString &source);
    // Whole seconds since Load, never negative.
    int TimeStudied() const;
    // The close result of the modal run; 0 when the window closed or the program quit.
    virtual int Execute();
    virtual void QueryClose(bool &cancel);
    bool ExerciseLocked() const;

    void Load() override;
    void Unload() override;
    void ButtonClick(QObject *sender) override;

    qint64 BeginTime = 0;
    QString Text;
    QStringList ParamList;
    // Tick of the last key press; none before the first (a key at tick 0 is a key).
    std::optional<qint64> KeyPressTime;
    int PauseWait = 0;
    TEventMode vEventMode = TEventMode::emBegin;
    std::unique_ptr<TEventsStg> EventsStg;
    QString eventtype;
    int indexnumber = 0;
    int totaleventcount = 0;
    QString duratstr;
    bool dynamicduration = false;
    // Seconds the loader gives the drill (its share of the exercise); a timed drill runs that
    // long, the others ignore it.
    int VDuration = 0;
    DrillGoals Goals;
    int GoalNotifyMargin = 10;
    // The keyword the registry made the drill for; it says whether a file's text repeats.
    QString drillKeyword;
    QChar replacesemicolon;
    QChar replacedecimalseparator;
    QString courseid;
    QString CharsStudied;
    QString TextString;
    DrillResult *ResultItem = nullptr;

protected:
    // The measured speeds, accuracy, rhythm, tip and counts of the run, at r's error factor.
    void FillMeasuredResult(DrillResult &r) const;
    // Moves a stage panel onto the page for this run.
    void MoveToBook(QWidget *panel);
    // Turns a typed key into the character printed on it in the run's layout, when it names one.
    void ToPrintedChar(QChar &key) const;
    IDrillEnvironment &m_env;
    IDrillMeasure &m_measure;
};

class TTimedEvent : public TEvent {
    Q_OBJECT
public:
    TTimedEvent(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure);
    ~TTimedEvent() override;

    void CreateEvent(const QString &paramString) override;
    int Execute() override;
    void Load() override;
    void AfterLoad() override;
    void Unload() override;
    void KeyPressed(QChar &key) override;
    void ButtonClick(QObject *sender) override;
    void QueryClose(bool &cancel) override;

    virtual int GetTextCompleted() { return 0; }
    virtual void TimerPause();
    virtual void TimerStop();
    virtual void TimerStart();
    // One tick of the clock.
    void DoTimer();
    void UpdateGoalProgress();
    // The learner picks accuracy goal level 1..3 (list items from the top: the highest first).
    void ChooseGoalLevel(int level);
    void SetCompleted(int percent);
    bool TimerRunning() const;
    bool GoalStatusShowing() const;
    bool GoalIntroShowing() const;

    bool DoNotInterruptGoals = false;
    int VCompleted = 0;
    bool VShowTimer = true;
    int LastTimeLeft = -1;
    // printf format of the time left (minutes, seconds).
    QByteArray TimeFormat = "%2.2d:%2.2d";
    qint64 EventEndTime = 0;
    int CurProgress = 0;
    int maxDurationDynamic = 0;
    int MinDuration = 0;
    std::unique_ptr<ITimer> Timer;

protected:
    void ShowGoalStatus();
    void SetTimeTitle(const QString &text);
};

class TCustomTypingEvent : public TTimedEvent {
    Q_OBJECT
public:
    using TTimedEvent::TTimedEvent;
    void CreateEvent(const QString &paramString) override;
    void Load() override;
    void KeyPressed(QChar &key) override;
    void TimerStop() override;
    virtual void TextFinished() {}

    // Made on the stage form, so it goes back there with the panels.
    QPointer<TViewCanvas> ViewCanvas;
    double OldKeyPressTime = 0;
    bool ErrorsMade = false;
    int TextPointer = 0;
    bool RepeatText = false;
    bool ForceEnter = false;
};

class TCustomTypingEvent2 : public TTimedEvent {
    Q_OBJECT
public:
    using TTimedEvent::TTimedEvent;
    void CreateEvent(const QString &paramString) override;
    void Load() override;
    void Unload() override;
    void KeyPressed(QChar &key) override;
    void TimerStop() override;
    virtual void TextFinished() {}
    // The text the display marks active (the canvas's active character).
    virtual QString ActiveText() const;

    QPointer<TViewCanvas> ViewCanvas;
    double OldKeyPressTime = 0;
    QChar DrillRightKey;
    QString allw;
    QString wordbuffer;
    bool SkipNextSample = false;
    int TextPointer = 0;
    bool RepeatText = false;
    bool ForceEnter = false;
};

}  // namespace kv
