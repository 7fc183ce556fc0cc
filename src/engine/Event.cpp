/*
 * Runs a drill on the book page through three layers of classes. TEvent builds the parameters,
 * goals and drill text, maps button clicks to close results, and asks before a locked exercise is
 * left. TTimedEvent adds a 100 ms timer tick, pausing, stopping, and the goal intro and status
 * panels, with vEventMode moving from begin through running and paused to end. The two typing
 * classes add a text canvas and key handling; the second also feeds the measure's analyzer and
 * fills ResultItem with speeds when the drill unloads. Load reads the ParamList and goals that
 * CreateEvent built, and Unload writes the results Load began.
 */
#include "Event.h"

#include "BookLayout.h"
#include "Clock.h"
#include "Contents.h"
#include "Dialogs.h"
#include "DrillEnv.h"
#include "DrillText.h"
#include "Eventstg.h"
#include "GoalProgress.h"
#include "KeyDataExt.h"
#include "Services.h"
#include "StrUtils.h"
#include "SystemKeyboard.h"
#include "Viewcanv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace kv {

namespace {

// Matches the sender by object name, so buttons on different panels can share one result mapping;
// a null object matches nothing.
bool IsNamed(QObject *o, std::initializer_list<const char *> names)
{
    if (!o)
        return false;
    for (const char *n : names)
        if (o->objectName() == QLatin1String(n))
            return true;
    return false;
}

// Tests isHidden rather than isVisible, so a panel not hidden explicitly counts as showing even
// while its window is not yet shown; null counts as not showing.
bool Showing(const QWidget *w)
{
    return w && !w->isHidden();
}

}  // namespace

// ---- TEvent ----

TEvent::TEvent(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure)
    : TCustomBookView(book), EventsStg(std::make_unique<TEventsStg>()), m_env(env), m_measure(measure)
{
    // Each lambda passes its own button as the sender, so ButtonClick can tell the buttons apart
    // by object name.
    for (QPushButton *b : {EventsStg->MessageNextBtn, EventsStg->MessageCancelBtn, EventsStg->NextEventBtn,
                           EventsStg->CancelEventBtn})
        connect(b, &QPushButton::clicked, this, [this, b] { ButtonClick(b); });
}

TEvent::~TEvent()
{
    // The key handlers are cleared before RestoreControls, so the form calls nothing on this
    // object while it is being destroyed.
    if (Active || Loaded) {
        // Put the panels back before their stage form goes.
        qWarning("drill destroyed while shown: %s", qPrintable(eventtype));
        if (VDestForm) {
            VDestForm->OnKeyPress = nullptr;
            VDestForm->OnKeyDown = nullptr;
            VDestForm->OnShortCut = nullptr;
        }
        RestoreControls();
    }
}

void TEvent::CreateEvent(const QString &paramString)
{
    // Both replacements are reset on every CreateEvent so a value from an earlier drill never
    // carries over; the decimal separator is replaced only when the layout's commadot flag is set
    // and the system keyboard gives a character for that scan code.
    replacesemicolon = QChar();
    replacedecimalseparator = QChar();
    if (const TKeyDataExt *keys = m_env.KeyData(); keys && keys->commadot != 0) {
        const QString c = SystemKeyboard().ScanCodeToChar(83, 0);
        if (!c.isEmpty())
            replacedecimalseparator = c.front();
    }
    Goals = DrillGoals();
    if (VDestForm)
        VDestForm->KeyTarget()->setFocus();
    // Zero, which is also the default when the setting is absent, means a margin of 10 seconds.
    GoalNotifyMargin = m_env.Setting(QStringLiteral("GoalNotifyMargin"), 0);
    if (GoalNotifyMargin == 0)
        GoalNotifyMargin = 10;
    ParamList = BuildParamList(paramString);
    const TContents *course = m_env.Course();
    // The course id is only taken from the course when none is set yet.
    if (courseid.isEmpty() && course)
        courseid = course->VCourseID;
    // Goal references are resolved in ParamList before ComputeGoals reads it; the goal level comes
    // from the per-course setting "<courseid>.GoalLevel".
    ResolveGoalReferences(ParamList, course);
    Goals = ComputeGoals(ParamList, course ? course->accuracygoals : std::nullopt,
                         m_env.Setting(courseid + QStringLiteral(".GoalLevel"), 0));
    // Cleared so Load falls back to parameter 4 (ParamList[3]) unless something sets a text in
    // between.
    TextString.clear();
}

int TEvent::SetEventText(const QString &source)
{
    DrillTextOptions o;
    o.replacesemicolon = replacesemicolon;
    o.replacedecimalseparator = replacedecimalseparator;
    // The current Text goes in as the text so far, so a "NIL" source keeps it; looping applies
    // only to keywords RepeatsFileText lists.
    o.autoloop = RepeatsFileText(drillKeyword);
    // Composed forms, as the keys arrive: "é" typed matches "é" however the file spells it.
    Text = MakeDrillText(source, Text, m_env, o, ParamList).normalized(QString::NormalizationForm_C);
    // Always answers 1.
    return 1;
}

int TEvent::TimeStudied() const
{
    const qint64 ms = Clock().TickMs() - BeginTime;
    // Elapsed milliseconds rounded half to even: 2500 ms gives 2 s and 3500 ms gives 4 s; zero or
    // negative elapsed time gives 0.
    return ms <= 0 ? 0 : int(RoundHalfEven(ms / 1000.0));
}

int TEvent::Execute()
{
    return ShowModal();
}

bool TEvent::ExerciseLocked() const
{
    // Either the global or the per-course lock setting is enough.
    return m_env.Setting(QStringLiteral("Exercise_Lock"), 0) != 0
           || m_env.Setting(courseid + QStringLiteral(".Exercise_Lock"), 0) != 0;
}

void TEvent::QueryClose(bool &cancel)
{
    // Only cancel results ask; answering anything but Yes sets cancel and keeps the drill open.
    if ((VCloseResult == crCancel || VCloseResult == crCancelAfterEnd) && ExerciseLocked())
        if (Dialogs().Question(tr("Leave Exercise"), T(129), DlgButtons::YesNo, DlgIcon::Question) != DlgYes)
            cancel = true;
}

void TEvent::MoveToBook(QWidget *panel)
{
    if (VDestForm && panel)
        MoveControl(panel, VDestForm->Book, 6, 6);
}

void TEvent::Load()
{
    TCustomBookView::Load();
    MenuVisible = false;
    Buttons = 0;
    // Field 4 of the drill line is ParamList[3], used only when the list holds more than three
    // entries.
    if (TextString.isEmpty() && ParamList.size() > 3)
        TextString = ParamList[3];
    SetEventText(TextString);
    if (ResultItem)
        ResultItem->DateTime = Clock().Now();
    vEventMode = TEventMode::emBegin;
    // Unload clears the key handler set here, but leaves the close query in place.
    OnCloseQuery = [this](TFormView *, bool &cancel) { QueryClose(cancel); };
    BeginTime = Clock().TickMs();
    if (VDestForm) {
        VDestForm->SetTitle(QString());
        VDestForm->OnKeyPress = [this](QChar &key) { KeyPressed(key); };
    }
}

void TEvent::Unload()
{
    TCustomBookView::Unload();
    if (ResultItem)
        ResultItem->Duration = TimeStudied();
    if (VDestForm)
        VDestForm->OnKeyPress = nullptr;
}

void TEvent::ButtonClick(QObject *sender)
{
    int r;
    // Any other sender is ignored, so the close result stays unchanged.
    if (IsNamed(sender, {"NextBtn", "OKBtn", "StartBtn", "MessageNextBtn", "NextEventBtn"}))
        r = crNext;
    else if (IsNamed(sender, {"CancelBtn", "MessageCancelBtn", "CancelEventBtn"}))
        r = crCancel;
    else
        return;
    // The first Next while the goal intro is shown only hides the intro; crNone keeps the drill
    // open.
    if (r == crNext && Showing(EventsStg->GoalIntroPanel)) {
        EventsStg->GoalIntroPanel->hide();
        SetCloseResult(crNone);
        return;
    }
    // After the end, Cancel becomes crCancelAfterEnd; Next gives crDone unless the exercise is
    // locked and not yet ended, when it becomes crCancel so QueryClose asks before leaving.
    const bool ended = vEventMode == TEventMode::emEnd;
    if (r == crCancel && ended)
        r = crCancelAfterEnd;
    else if (r == crNext)
        r = !ExerciseLocked() || ended ? crDone : crCancel;
    SetCloseResult(r);
}

// ---- TTimedEvent ----

TTimedEvent::TTimedEvent(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure)
    : TEvent(book, env, measure), Timer(Timers().CreateTimer())
{
    Timer->OnTimeout = [this] { DoTimer(); };
    for (QPushButton *b : {EventsStg->PauseBtn, EventsStg->GoalBeginBtn, EventsStg->GoalStatus_ContinueBtn,
                           EventsStg->GoalStatus_ResultsBtn})
        connect(b, &QPushButton::clicked, this, [this, b] { ButtonClick(b); });
    // The list is shown in reverse order of level: with three items, index 0 chooses level 3 and
    // index 2 chooses level 1.
    connect(EventsStg->GoalList, &QComboBox::activated, this,
            [this](int index) { ChooseGoalLevel(EventsStg->GoalList->count() - index); });
}

void TTimedEvent::ChooseGoalLevel(int level)
{
    // A level below 1, as when the index is not less than the count, changes nothing.
    if (level < 1)
        return;
    const QString id = courseid;
    m_env.SetSetting(id + QStringLiteral(".GoalLevel"), level);
    // A new level restarts the course's goal tip and the tip, fail and exceed counters.
    m_env.SetSetting(id + QStringLiteral(".Feedback.GoalTipID"), 0);
    for (const char *counter : {".Feedback.GoalTipCount", ".Feedback.GoalFailCount", ".Feedback.GoalExceedCount"})
        m_env.SetSetting(id + QLatin1String(counter), 0);
    if (!Goals.GoalSystem)
        return;
    const TContents *course = m_env.Course();
    // Goals are recomputed at the new level only when the goal system is on.
    Goals = ComputeGoals(ParamList, course ? course->accuracygoals : std::nullopt, level, false);
}

TTimedEvent::~TTimedEvent()
{
    if (Timer)
        Timer->Stop();
}

void TTimedEvent::CreateEvent(const QString &paramString)
{
    TEvent::CreateEvent(paramString);
    // The timer label shows unless the HideTimer setting is nonzero.
    VShowTimer = m_env.Setting(QStringLiteral("HideTimer"), 0) == 0;
    EventsStg->TimeLbl->setVisible(VShowTimer);
}

int TTimedEvent::Execute()
{
    // The first tick of Load must not see the last drill's seconds.
    m_measure.TypingTimer_Reset();
    const int r = TEvent::Execute();
    Timer->Stop();
    return r;
}

bool TTimedEvent::TimerRunning() const
{
    return Timer && Timer->IsActive();
}

bool TTimedEvent::GoalStatusShowing() const
{
    return Showing(EventsStg->GoalStatusPanel);
}

bool TTimedEvent::GoalIntroShowing() const
{
    return Showing(EventsStg->GoalIntroPanel);
}

void TTimedEvent::SetTimeTitle(const QString &text)
{
    if (EventsStg->TimeTitle->text() != text)
        EventsStg->TimeTitle->setText(text);
}

void TTimedEvent::Load()
{
    const TContents *course = m_env.Course();
    const DrillDurations d = ComputeDurations(VDuration, dynamicduration, course ? course->DynamicDurationMargin : 0,
                                              course != nullptr);
    VDuration = d.VDuration;
    MinDuration = d.MinDuration;
    if (ResultItem)
        ResultItem->MinDuration = MinDuration;
    maxDurationDynamic = d.maxDurationDynamic;
    duratstr = d.duratstr;
    DoNotInterruptGoals = m_env.Setting(QStringLiteral("DoNotInterruptGoals"), 0) != 0;
    // The time gauge is hidden for dynamic durations and in dark mode.
    EventsStg->TimeGauge->setVisible(!dynamicduration && !(VDestForm && VDestForm->DarkMode()));
    EventsStg->GoalList->clear();
    if (course)
        EventsStg->GoalList->addItems(GoalListItems(course->accuracygoals, {T(1601), T(1602), T(1603)}));
    // The base Load comes after the durations and goal list are set, and the run state below is
    // reset after it.
    TEvent::Load();
    HandleEnter = false;
    SetShowPicture(false);
    EventsStg->EndMessagePanel->move(page::LeftHalf.x() - 6, 84);
    SetCompleted(0);
    PauseWait = 0;
    KeyPressTime.reset();
    EventEndTime = 0;
    CurProgress = 0;
    // -1 makes the first tick write the time label in the usual case where some time is left.
    LastTimeLeft = -1;
    EventsStg->GoalPanel->setVisible(Goals.GoalSystem && dynamicduration);
    for (QWidget *w : {EventsStg->ConsolePanel, EventsStg->TipPanel, EventsStg->EndMessagePanel,
                       EventsStg->GoalStatusPanel, EventsStg->GoalIntroPanel})
        MoveToBook(w);
    // One tick right away, so the label and gauge show their values before the timer starts.
    DoTimer();
}

void TTimedEvent::AfterLoad()
{
    TEvent::AfterLoad();
    if (!Goals.GoalSystem)
        return;
    EventsStg->GoalIntroTitle->setText(T(1789));
    const QString objective = Goals.Objective_ID ? T(1619 + Goals.Objective_ID) : QStringLiteral("-");
    const QString duration = dynamicduration ? T(1610).replace(QLatin1String("%s"), duratstr) : duratstr + u' ' + T(1368);
    EventsStg->GoalIntroText->setText(objective + u'\n' + duration);
    EventsStg->GoalIntroPanel->move(page::LeftHalf.x(), 60);
    EventsStg->GoalIntroPanel->show();
    EventsStg->GoalIntroPanel->raise();
}

void TTimedEvent::Unload()
{
    EventsStg->EndMessagePanel->hide();
    TEvent::Unload();
    Timer->Stop();
    if (ResultItem) {
        ResultItem->DataFormat = QStringLiteral("TIME");
        ResultItem->TypingTime = m_measure.TypingTimer_Seconds();
        ResultItem->FullTime = VDuration;
    }
}

void TTimedEvent::DoTimer()
{
    const qint64 now = Clock().TickMs();
    // Auto-pause once PauseWait whole seconds pass without a key while running; the division
    // truncates, so 4999 ms counts as 4 seconds and does not pause at a wait of 5.
    if (PauseWait > 0 && KeyPressTime && (now - *KeyPressTime) / 1000 >= PauseWait
        && vEventMode == TEventMode::emRunning) {
        SetTimeTitle(T(130) + T(1693));
        TimerPause();
    }
    // A duration of 0 means an untimed drill: the title says so and SetCompleted shows percent
    // instead of time.
    if (VDuration != 0) {
        const int seconds = m_measure.TypingTimer_Seconds();
        EventsStg->TimeGauge->setValue(std::min(seconds, VDuration));
        const int left = VDuration - seconds;
        if (left != LastTimeLeft) {
            LastTimeLeft = left;
            // Minutes and seconds from the seconds left; past the end only the seconds are
            // clamped, so 75 seconds over gives minutes -1 and seconds 0.
            const int s = left % 60;
            EventsStg->TimeLbl->setText(QString::asprintf(TimeFormat.constData(), left / 60, s < 0 ? 0 : s));
        }
        // The drill ends on the first tick at which typing time reaches the duration.
        if (seconds >= VDuration && vEventMode != TEventMode::emEnd) {
            TimerStop();
            vEventMode = TEventMode::emEnd;
        }
    } else {
        SetTimeTitle(T(247));
    }
}

void TTimedEvent::TimerStart()
{
    EventsStg->TipPanel->hide();
    // The pause button shows only for timed drills whose type is not a test or exam.
    static const QStringList untimed = {"TEST", "FINALTEST", "EXAM", "EXAM2"};
    EventsStg->PauseBtn->setVisible(VDuration != 0 && !untimed.contains(eventtype, Qt::CaseInsensitive));
    SetTimeTitle(T(130));
    m_measure.TypingTimer_Start();
    Timer->Start(100);
    EventsStg->EndMessagePanel->hide();
    if (VDuration > 0)
        EventsStg->TimeGauge->setRange(0, VDuration);
    vEventMode = TEventMode::emRunning;
}

void TTimedEvent::TimerPause()
{
    EventsStg->PauseBtn->hide();
    m_measure.Analyzer_Pause();
    Timer->Stop();
    vEventMode = TEventMode::emPaused;
}

void TTimedEvent::TimerStop()
{
    EventsStg->PauseBtn->hide();
    // Without the goal system, or when the status panel already shows, the plain end message
    // appears; otherwise the goal status is judged with accuracy checked first, then the minimum
    // speed, and Continue is hidden since the drill has ended.
    if (!Goals.GoalSystem || GoalStatusShowing()) {
        EventsStg->EndMessagePanel->raise();
        EventsStg->EndMessagePanel->show();
    } else {
        UpdateGoalProgress();
        const double errorFactor = ResultItem ? ResultItem->ErrorFactor : 0;
        if (m_measure.Accuracy(errorFactor) < Goals.GoalAccu) {
            EventsStg->GoalStatusTitle->setText(T(1873));
            EventsStg->GoalStatusText->setText(T(1874));
        } else if (m_measure.GrossSpeed() < Goals.GoalSpeedMin) {
            EventsStg->GoalStatusText->setText(T(1872));
        } else {
            EventsStg->GoalStatusText->setText(T(1870));
        }
        EventsStg->GoalStatus_ResultsBtn->setText(T(1885));
        EventsStg->GoalStatus_ContinueBtn->hide();
        // Reread so the checkbox matches the setting even if it changed during the run.
        DoNotInterruptGoals = m_env.Setting(QStringLiteral("DoNotInterruptGoals"), 0) != 0;
        EventsStg->DoNotInterruptChk->setChecked(DoNotInterruptGoals);
        ShowGoalStatus();
    }
    Timer->Stop();
    m_measure.TypingTimer_Pause();
    // From here on Enter is handled, for leaving the ended drill.
    HandleEnter = true;
    EventEndTime = Clock().TickMs();
    if (ResultItem)
        ResultItem->Completed = true;
    vEventMode = TEventMode::emEnd;
}

void TTimedEvent::ShowGoalStatus()
{
    EventsStg->GoalStatusPanel->move(page::LeftHalf.x(), 60);
    EventsStg->GoalStatusPanel->show();
    EventsStg->GoalStatusPanel->raise();
}

void TTimedEvent::UpdateGoalProgress()
{
    GoalProgressInput in;
    in.S = m_measure.GrossSpeed();
    in.A = m_measure.Accuracy(ResultItem ? ResultItem->ErrorFactor : 0);
    in.t = m_measure.TypingTimer_Seconds();
    in.D = VDuration;
    in.M = MinDuration;
    in.N = GoalNotifyMargin;
    in.G = Goals.GoalAccu;
    in.GoalSpeedMin = Goals.GoalSpeedMin;
    in.GoalSpeedMed = Goals.GoalSpeedMed;
    in.GoalSpeedMax = Goals.GoalSpeedMax;
    in.GoalSpeedMed2 = Goals.GoalSpeedMed2;
    // The bar grows in steps of 15 px per whole 10 %: progress 100 gives 150 px, 95 gives 135 px.
    CurProgress = GoalProgress(in);
    EventsStg->GoalBar->resize((CurProgress / 10) * 15, EventsStg->GoalBar->height());
}

void TTimedEvent::SetCompleted(int percent)
{
    VCompleted = percent;
    // Percent replaces the time display only for untimed drills.
    if (VDuration == 0) {
        EventsStg->TimeLbl->setText(QString::number(percent) + QStringLiteral(" %"));
        EventsStg->TimeGauge->setRange(0, 100);
        EventsStg->TimeGauge->setValue(percent);
    }
}

void TTimedEvent::KeyPressed(QChar &key)
{
    const bool enter = key == u'\r', space = key == u' ';
    // While the goal status shows, every key is swallowed: Enter saves the checkbox and closes
    // with crDone, and space hides the panel only before the end.
    if (Goals.GoalSystem && GoalStatusShowing()) {
        if (enter) {
            m_env.SetSetting(QStringLiteral("DoNotInterruptGoals"), EventsStg->DoNotInterruptChk->isChecked());
            SetCloseResult(crDone);
        } else if (space && vEventMode != TEventMode::emEnd) {
            EventsStg->GoalStatusPanel->hide();
        }
        key = QChar();
        return;
    }
    // The intro panel pauses a running drill and swallows keys until Enter or space hides it.
    if (GoalIntroShowing()) {
        if (vEventMode == TEventMode::emRunning)
            TimerPause();
        if (enter || space)
            EventsStg->GoalIntroPanel->hide();
        key = QChar();
        return;
    }
    // Goal progress is only checked on Enter or space.
    if (!Goals.GoalSystem || !(enter || space))
        return;
    UpdateGoalProgress();
    // Interrupts once per run, when the duration is dynamic, more than GoalNotifyMargin seconds
    // are left and progress is full; setting DoNotInterruptGoals stops a second interruption, and
    // Continue is offered since time is left.
    if (dynamicduration && !DoNotInterruptGoals
        && VDuration - m_measure.TypingTimer_Seconds() > GoalNotifyMargin && CurProgress == 100) {
        TimerPause();
        key = QChar();
        DoNotInterruptGoals = true;
        if (ResultItem)
            ResultItem->Completed = true;
        EventsStg->GoalStatus_ContinueBtn->show();
        EventsStg->DoNotInterruptChk->setChecked(false);
        ShowGoalStatus();
    }
}

void TTimedEvent::ButtonClick(QObject *sender)
{
    if (sender == EventsStg->PauseBtn) {
        SetTimeTitle(T(130) + T(1693));
        TimerPause();
    } else if (sender == EventsStg->GoalBeginBtn) {
        EventsStg->GoalIntroPanel->hide();
    } else if (sender == EventsStg->GoalStatus_ResultsBtn) {
        // Results and Continue both store the checkbox state before closing or resuming.
        m_env.SetSetting(QStringLiteral("DoNotInterruptGoals"), EventsStg->DoNotInterruptChk->isChecked());
        SetCloseResult(crDone);
    } else if (sender == EventsStg->GoalStatus_ContinueBtn) {
        m_env.SetSetting(QStringLiteral("DoNotInterruptGoals"), EventsStg->DoNotInterruptChk->isChecked());
        EventsStg->GoalStatusPanel->hide();
    } else {
        TEvent::ButtonClick(sender);
    }
}

void TTimedEvent::QueryClose(bool &cancel)
{
    // The timer pauses while the question is open so that time is not counted; it restarts only if
    // the close was cancelled and the drill is still paused.
    const bool wasRunning = vEventMode == TEventMode::emRunning;
    if (wasRunning)
        TimerPause();
    TEvent::QueryClose(cancel);
    if (cancel && wasRunning && vEventMode == TEventMode::emPaused)
        TimerStart();
}

// ---- TCustomTypingEvent ----

namespace {

TViewCanvas *MakeCanvas(TEventsStg *stage, int height, bool largeFonts)
{
    // Font size 18 with large fonts, else 14; the canvas spans the page's left half shifted 6 px
    // up and left, from y 30 down for height pixels.
    auto *c = new TViewCanvas(stage);
    c->setObjectName(QStringLiteral("ViewCanvas"));
    c->setFont(QFont(QStringLiteral("DejaVu Serif"), largeFonts ? 18 : 14));
    const QRect left = page::LeftHalf.translated(-6, -6);
    c->setGeometry(left.x(), 30, left.width(), height);
    return c;
}

quint32 BookColour(TBookFormEx *book)
{
    // Packs red into the low byte and blue into the high: red 0x12, green 0x34, blue 0x56 gives
    // 0x563412. No book gives white.
    if (!book)
        return 0xFFFFFF;
    const QColor c = book->BackColor();
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

}  // namespace

void TCustomTypingEvent::CreateEvent(const QString &paramString)
{
    TTimedEvent::CreateEvent(paramString);
    // Large fonts are the default when the setting is absent.
    ViewCanvas = MakeCanvas(EventsStg.get(), 230, m_env.Setting(QStringLiteral("LargeFonts"), 1) != 0);
    // Timed drills repeat their text; untimed ones run through it once.
    RepeatText = VDuration != 0;
    ForceEnter = false;
}

void TCustomTypingEvent::Load()
{
    TTimedEvent::Load();
    Buttons = 0;
    // Five seconds without a key pause the drill.
    PauseWait = 5;
    if (!ViewCanvas)
        return;
    const bool dark = VDestForm && VDestForm->DarkMode();
    ViewCanvas->BackColor = BookColour(VDestForm);
    ViewCanvas->DimColor = 0x306E54;
    ViewCanvas->ActiveColor = dark ? 0x40A0E0 : 0xCA0034;
    ViewCanvas->CursorColor = 0x00FFFF;
    MoveToBook(ViewCanvas);
    ViewCanvas->SetText(Text, TextPointer);
}

void TCustomTypingEvent::KeyPressed(QChar &key)
{
    // Any key resumes a paused drill, and key times are recorded before the goal handling, which
    // may swallow the key.
    if (vEventMode == TEventMode::emPaused)
        TimerStart();
    KeyPressTime = Clock().TickMs();
    OldKeyPressTime = Clock().Now();
    TTimedEvent::KeyPressed(key);
    ToPrintedChar(key);
}

void TEvent::ToPrintedChar(QChar &key) const
{
    // A swallowed (null) key stays null; a key whose caption maps to no character is left as it
    // was.
    if (key.isNull())
        return;
    if (const TKeyDataExt *keys = m_env.KeyData()) {
        const QChar c = keys->CaptionToChar(QString(key));
        if (!c.isNull())
            key = c;
    }
}

void TCustomTypingEvent::TimerStop()
{
    EventsStg->EndMsg1->setText(T(127));
    EventsStg->EndMsg2->setText(T(128));
    TTimedEvent::TimerStop();
}

// ---- TCustomTypingEvent2 ----

void TCustomTypingEvent2::CreateEvent(const QString &paramString)
{
    TTimedEvent::CreateEvent(paramString);
    DrillRightKey = QChar();
    ViewCanvas = MakeCanvas(EventsStg.get(), 250, m_env.Setting(QStringLiteral("LargeFonts"), 1) != 0);
    RepeatText = VDuration != 0;
    ForceEnter = false;
}

void TCustomTypingEvent2::Load()
{
    TTimedEvent::Load();
    Buttons = 0;
    wordbuffer.clear();
    // Each load starts the analyzer afresh for this run's words.
    m_measure.Analyzer_Reset();
    PauseWait = 5;
    if (!ViewCanvas)
        return;
    ViewCanvas->BackColor = BookColour(VDestForm);
    ViewCanvas->FontColor = 0x54AF84;
    ViewCanvas->ActiveColor = ViewCanvas->CursorColor = 0xCA0034;
    MoveToBook(ViewCanvas);
    ViewCanvas->SetText(Text, TextPointer);
}

QString TCustomTypingEvent2::ActiveText() const
{
    return ViewCanvas ? ViewCanvas->ActiveString() : QString();
}

void TCustomTypingEvent2::TimerStop()
{
    EventsStg->EndMsg1->setText(T(127));
    EventsStg->EndMsg2->setText(T(128));
    TTimedEvent::TimerStop();
}

void TCustomTypingEvent2::Unload()
{
    // Difficult keys are combined before the base Unload writes the typing time.
    m_measure.CombineDifficultKeys();
    TTimedEvent::Unload();
    if (!ResultItem)
        return;
    DrillResult &r = *ResultItem;
    r.DataFormat = QStringLiteral("TEXT");
    r.SubType = QStringLiteral("C2");
    r.Passed = true;
    // Speeds are filled only for runs with at least 5 words and 11 seconds of typing; shorter runs
    // stay marked passed but not started.
    r.Started = m_measure.WordsTyped() >= 5 && r.TypingTime >= 11;
    if (!r.Started)
        return;
    // A drill without its own error factor uses the ErrorFactor setting, itself 0 when absent.
    if (r.ErrorFactor == 0)
        r.ErrorFactor = m_env.Setting(QStringLiteral("ErrorFactor"), 0);
    FillMeasuredResult(r);
}

void TEvent::FillMeasuredResult(DrillResult &r) const
{
    r.GrossSpeed = m_measure.GrossSpeed();
    r.NetSpeed = m_measure.NetSpeed();
    r.Accuracy = m_measure.Accuracy(r.ErrorFactor);
    r.Efficiency = m_measure.Efficiency();
    r.Rhythm = m_measure.Rhythm();
    r.DiffIndex = m_measure.DiffIndex();
    r.Tip = m_measure.GetTipText();
    r.GrossHits = m_measure.GrossHits();
    r.Errors = m_measure.WordErrors();
}

void TCustomTypingEvent2::KeyPressed(QChar &key)
{
    // The base handler may swallow the key, and a swallowed key goes no further.
    TTimedEvent::KeyPressed(key);
    if (key.isNull())
        return;
    ToPrintedChar(key);
    if (vEventMode == TEventMode::emPaused)
        TimerStart();
    // Intervals from the monotonic tick, so a clock change gives no negative samples.
    const qint64 now = Clock().TickMs();
    std::optional<int> interval;
    // No interval for the first key of a run, since KeyPressTime is reset on Load.
    if (KeyPressTime)
        interval = KeyIntervalFromMs(now - *KeyPressTime);
    KeyPressTime = now;
    OldKeyPressTime = Clock().Now();
    // Keys after the end only update the key times.
    if (vEventMode == TEventMode::emEnd)
        return;
    const ushort u = key.unicode();
    // Control characters other than backspace (8) and carriage return (13) are ignored.
    if (u != 8 && u != 13 && u < 32)
        return;
    // One sample is skipped when SkipNextSample is set; gaps up to 5 seconds are sampled in
    // seconds, and a longer gap resets the deviation meter instead.
    if (SkipNextSample)
        SkipNextSample = false;
    else if (interval && *interval <= 5000)
        m_measure.DeviationMeter_Sample(*interval / 1000.0);
    else if (interval)
        m_measure.DeviationMeter_Reset();
    // allw gathers every key typed, while wordbuffer below gathers only keys that count.
    allw += key;
    const QString active = ActiveText();
    // A key counts when no right key is set, when it matches that key, or when it is CR or space,
    // Enter is not forced, and the active text starts with CR or space.
    const bool counts = DrillRightKey.isNull() || DrillRightKey == key
                        || ((u == 13 || u == 32) && !ForceEnter
                            && (active.startsWith(u'\r') || active.startsWith(u' ')));
    if (!counts)
        return;
    wordbuffer += key;
    // When the analyzer reports a word's end, the word as counted and every key typed for it go to
    // EndWord, and both buffers start over.
    if (m_measure.Analyzer_CharPressed(key, interval.value_or(0), 1)) {
        m_measure.Analyzer_EndWord(TrimCtl(wordbuffer), TrimCtl(allw));
        wordbuffer.clear();
        allw.clear();
    }
}

}  // namespace kv
