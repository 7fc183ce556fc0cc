/*
 * Registers the nine text drill keywords and holds the shared behaviour of TCustomTextEvent and
 * its exam variants. CreateEvent builds the typing canvas, rhythm light and labels on the stage
 * form; Load moves them onto the book page and places them. Each key goes through KeyPressed,
 * which samples the rhythm, feeds the analyzer and, at a word end, calls NextWord. NextWord judges
 * the word with JudgeWord, records it and moves the view on. Unload fills the DrillResult and,
 * when criteria checking is on, decides pass or fail with CheckExam and writes the kvlms settings.
 */
#include "TxtEvent.h"

#include "BookLayout.h"
#include "Clock.h"
#include "DrillEnv.h"
#include "DrillRegistry.h"
#include "Eventstg.h"
#include "ExrCanv.h"
#include "Services.h"
#include "StrUtils.h"
#include "TrafficLight.h"
#include "UBookForm.h"
#include "UTxtBlockEvent.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace kv {

namespace {

quint32 Bgr(const QColor &c)
{
    // Packs the colour with red in the low byte and blue in bits 16 to 23; for example, (255, 0,
    // 0) gives 0x0000FF.
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

template <class Drill>
DrillFactory Maker()
{
    // A factory with no captures that builds the drill class given as the template argument.
    return [](TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure) -> std::unique_ptr<TEvent> {
        return std::make_unique<Drill>(book, env, measure);
    };
}

DrillFactory ExamMaker(bool internal)
{
    // Captures the internal flag, so "EXAM" and "EXAMINTERNAL" share TExamEvent and differ only in
    // that flag.
    return [internal](TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure) -> std::unique_ptr<TEvent> {
        return std::make_unique<TExamEvent>(book, env, measure, internal);
    };
}

}  // namespace

void RegisterTextDrills(DrillRegistry &registry)
{
    registry.Register(QStringLiteral("TEXT"), Maker<TTextEvent>());
    registry.Register(QStringLiteral("TEXT2"), Maker<TTextEvent2>());
    registry.Register(QStringLiteral("SENTENCE"), Maker<TSentenceEvent>());
    registry.Register(QStringLiteral("PARAGRAPH"), Maker<TParagraphEvent>());
    registry.Register(QStringLiteral("PARAGRAPH2"), Maker<TParagraphEvent2>());
    registry.Register(QStringLiteral("EXAM"), ExamMaker(false));
    registry.Register(QStringLiteral("EXAMINTERNAL"), ExamMaker(true));
    registry.Register(QStringLiteral("EXAM2"), Maker<TExamEvent2>());
    registry.Register(QStringLiteral("EASYEXAM"), Maker<TEasyExamEvent>());
}

// ---- TCustomTextEvent ----

TCustomTextEvent::TCustomTextEvent(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure,
                                   const QString &keyword)
    : TCustomTypingEvent(book, env, measure), Keyword(keyword)
{
}

void TCustomTextEvent::CreateEvent(const QString &paramString)
{
    TCustomTypingEvent::CreateEvent(paramString);
    // The typed-word record starts empty. Only the exam drills create it again, after this call.
    TypedText.reset();
    TipBar = true;
    if (ViewCanvas)
        ViewCanvas->SetBar(TWordBar::brWordBar);
    // The new widgets are children of the stage form and stay hidden until Load moves them onto
    // the book page.
    TypingCanvas = new TTypingCanvas(EventsStg.get());
    TypingCanvas->setObjectName(QStringLiteral("TypingCanvas"));
    // Dead keys compose only in a widget that takes input-method commits.
    TypingCanvas->setAttribute(Qt::WA_InputMethodEnabled);
    TrafficLight = new TTrafficLightLcd(EventsStg.get());
    TrafficLight->setObjectName(QStringLiteral("TrafficLight"));
    TrafficLight->hide();
    RhythmTitle = new QLabel(EventsStg.get());
    RhythmTitle->setObjectName(QStringLiteral("RhythmTitle"));
    RhythmTitle->hide();
    Divider = new QFrame(EventsStg.get());
    Divider->setObjectName(QStringLiteral("Divider"));
    Divider->setFrameShape(QFrame::HLine);
    Divider->hide();
    TypeHerePanel = new QLabel(EventsStg.get());
    TypeHerePanel->setObjectName(QStringLiteral("TypeHerePanel"));
    TypeHerePanel->hide();
    // The criteria start at 0 here; LoadExamCriteria or TExamEvent::Load fills them.
    MinSpeed = MinNetSpeed = MinAccuracy = MinRhythm = 0;
    SkipNextSample = false;
}

void TCustomTextEvent::Load()
{
    TCustomTypingEvent::Load();
    if (VDestForm)
        VDestForm->captureBook(1);
    m_measure.Analyzer_Reset();
    nextEnter = false;
    TextDone = false;
    SuccessiveErrors = 0;
    // The canvas is placed only when both canvases exist. It copies the view's width;
    // PlaceTypingCanvas decides the top and height.
    if (TypingCanvas && ViewCanvas) {
        MoveToBook(TypingCanvas);
        const QRect v = ViewCanvas->geometry();
        // The text to copy on the left page, the typing beside it on the right.
        TypingCanvas->setGeometry(page::RightHalf.x(), 0, v.width(), 0);
        PlaceTypingCanvas(v.top(), v.height());
        TypingCanvas->BackColor = ViewCanvas->BackColor;
        TypingCanvas->FontColor = VDestForm ? Bgr(VDestForm->Book->palette().color(QPalette::WindowText)) : 0;
        TypingCanvas->UnderlineColor = 0x694FE9;
        TypingCanvas->SetCanvasFont(ViewCanvas->font());
        TypingCanvas->ClearText();
        TypingCanvas->setEnabled(true);
        TypingCanvas->show();
        TypingCanvas->setFocus();
    }
    // Criteria checking is switched off on every Load; the exam Loads switch it on after calling
    // this one.
    CheckMinCriteria = false;
    // The light and its title are shown only when the "Rhythm" setting is not 0.
    if (m_env.Setting(QStringLiteral("Rhythm"), 0) != 0 && TrafficLight && RhythmTitle) {
        TrafficLight->GreenCaption = T(266);
        TrafficLight->YellowCaption = T(267);
        TrafficLight->RedCaption = T(268);
        TrafficLight->setGeometry(page::RightHalf.x() - 6, 322, 130, 110);
        TrafficLight->SetState(0);
        TrafficLight->show();
        RhythmTitle->setGeometry(page::RightHalf.x() - 6, 300, 130, 20);
        RhythmTitle->show();
        MoveToBook(RhythmTitle);
        MoveToBook(TrafficLight);
    }
    EventsStg->EndMessagePanel->hide();
}

void TCustomTextEvent::TimerStart()
{
    TCustomTypingEvent::TimerStart();
    // Typing is enabled again when timing starts, and the "type here" prompt is hidden once the
    // learner begins.
    if (TypingCanvas)
        TypingCanvas->setEnabled(true);
    if (TypeHerePanel)
        TypeHerePanel->hide();
}

void TCustomTextEvent::TimerStop()
{
    TCustomTypingEvent::TimerStop();
    if (TypingCanvas)
        TypingCanvas->setEnabled(false);
}

void TCustomTextEvent::PlaySoundEffect(int number)
{
    SoundsPlayed << number;
    BookSounds::Play(number);
}

void TCustomTextEvent::KeyPressed(QChar &key)
{
    if (vEventMode == TEventMode::emEnd)
        return;
    // The interval before the base records this press; from the monotonic tick, so a change
    // of the wall clock gives no negative or huge samples.
    const qint64 now = Clock().TickMs();
    std::optional<int> interval;
    // The first press has no earlier time and so no interval; the analyzer then gets 0.
    if (KeyPressTime)
        interval = KeyIntervalFromMs(now - *KeyPressTime);
    if (interval) {
        // The one interval after a finished or restarted text is dropped. A pause longer than 5000
        // ms resets the deviation meter instead of counting as a sample.
        if (SkipNextSample) {
            SkipNextSample = false;
        } else if (*interval <= 5000) {
            m_measure.DeviationMeter_Sample(*interval / 1000.0);
            if (TrafficLight)
                TrafficLight->SetState(m_measure.RhythmGrade());
        } else {
            m_measure.DeviationMeter_Reset();
        }
    }
    const QChar typed = key;
    TCustomTypingEvent::KeyPressed(key);
    // A null key means the base handling consumed it.
    if (key.isNull())
        return;
    // KeepCommaDot brings back the character actually typed if the base handling exchanged it.
    if (KeepCommaDot)
        key = typed;
    const QString word = TypingCanvas ? TypingCanvas->CurWord->Text : QString();
    // A true result means the key ends a word. With ForceEnter, a space where Enter is due, or an
    // Enter where it is not due, only plays sound 3; the word still ends.
    if (m_measure.Analyzer_CharPressed(key, interval.value_or(0), 1)) {
        if (ForceEnter && key == u' ') {
            if (ViewCanvas && ViewCanvas->NextIsEnter())
                PlaySoundEffect(3);
        } else if (ForceEnter && key == u'\r') {
            if (!ViewCanvas || !ViewCanvas->NextIsEnter() || word.isEmpty())
                PlaySoundEffect(3);
        }
        NextWord(key);
    } else if (key == QChar(8)) {
        if (word.isEmpty() || m_env.Setting(QStringLiteral("Prevent_Backspace"), 0) != 0)
            PlaySoundEffect(3);
        else if (TypingCanvas)
            TypingCanvas->DelChar();
    } else if (TypingCanvas) {
        TypingCanvas->AddChar(key);
    }
    // The first accepted key starts the timer.
    if (vEventMode == TEventMode::emBegin)
        TimerStart();
}

void TCustomTextEvent::NextWord(QChar key)
{
    if (!ViewCanvas || !TypingCanvas)
        return;
    TWordMark mark = TWordMark::wmNone;
    QString typed = TypingCanvas->CurWord->Text;
    // An empty word, such as a second space, is neither judged nor recorded; only the separator
    // moves the typing canvas on.
    if (!typed.isEmpty()) {
        // The "\r" pair for a line end is recorded before the next non-empty word, so it follows
        // the word that ended the line.
        if (nextEnter) {
            if (TypedText)
                TypedText->append({QStringLiteral("\r"), QStringLiteral("\r")});
            nextEnter = false;
        }
        if (ViewCanvas->NextIsEnter() && TypedText)
            nextEnter = true;
        const QString w0 = ViewCanvas->WordText(0), w1 = ViewCanvas->WordText(1), w2 = ViewCanvas->WordText(2),
                      wp = ViewCanvas->WordText(-1);
        const int limit = m_measure.ReportLimit();
        const WordJudgement j = JudgeWord(typed, w0, w1, w2, wp, limit, [this](const QString &o, const QString &t) {
            return m_measure.ErrorPercent(o, t);
        });
        if (j.e0 > 0)
            ErrorsMade = true;
        const auto record = [this](const QString &original, const QString &t) {
            if (TypedText)
                TypedText->append({original, t});
        };
        switch (j.verdict) {
        // One skipped word: w0 is recorded with no typed text and w1 with the typed word, and the
        // view moves past both.
        case WordVerdict::SkippedOne:
            SuccessiveErrors = 0;
            m_measure.Analyzer_EndWord(w1, typed);
            record(w0, QString());
            record(w1, typed);
            ViewCanvas->MoveNext();
            ViewCanvas->MoveNext();
            m_measure.WordSkipped(w0);
            break;
        case WordVerdict::SkippedTwo:
            SuccessiveErrors = 0;
            m_measure.Analyzer_EndWord(w2, typed);
            // Both skipped words go into the record, so the exam text keeps every word.
            record(w0, QString());
            record(w1, QString());
            record(w2, typed);
            for (int i = 0; i < 3; ++i)
                ViewCanvas->MoveNext();
            m_measure.WordSkipped(w0);
            m_measure.WordSkipped(w1);
            break;
        // A repeat records the typed word with no original and leaves the view where it is, so the
        // due word is still w0.
        case WordVerdict::Repeated:
            SuccessiveErrors = 0;
            m_measure.Analyzer_EndWord(wp, typed);
            record(QString(), typed);
            m_measure.WordRepeated(wp);
            break;
        case WordVerdict::Normal:
            // The pilcrow marks a space typed where Enter was due. The analyzer and the record see
            // the word as wrong.
            if (key == u' ' && ForceEnter && ViewCanvas->NextIsEnter())
                typed += QChar(0x00B6);
            m_measure.Analyzer_EndWord(w0, typed);
            record(w0, typed);
            // Only Normal words above the report limit count as successive errors. A second one in
            // a row (> 1), with the tip bar off, plays sound 4 and shows the tip bar.
            SuccessiveErrors = j.e0 > limit ? SuccessiveErrors + 1 : 0;
            ViewCanvas->MoveNext();
            break;
        }
        // The underline compares against the word the verdict chose, using the typed text
        // including any pilcrow.
        if (m_measure.ErrorPercent(j.against, typed) > 0)
            mark = TWordMark::wmUnderLineSolid;
        if (!TipBar && SuccessiveErrors > 1) {
            PlaySoundEffect(4);
            ViewCanvas->ShowTipBar();
        }
    }
    TypingCanvas->NextWord(key == u'\r' ? TSeparator::sprEnter : TSeparator::sprSpace, mark);
    // LastWord is set when nothing follows the word now due. An empty due word means the text has
    // been typed to its end.
    LastWord = ViewCanvas->WordText(1).isEmpty();
    if (ViewCanvas->WordText(0).isEmpty())
        TextFinished();
    if (vEventMode != TEventMode::emEnd)
        SetCompleted(GetTextCompleted());
}

QString TCustomTextEvent::DueText() const
{
    if (!ViewCanvas)
        return {};
    const QString word = ViewCanvas->WordText(0);
    if (word.isEmpty())
        return {};
    // Example: "cat" with Enter due under ForceEnter gives "cat\r"; otherwise it gives "cat ".
    return word + (ForceEnter && ViewCanvas->NextIsEnter() ? u'\r' : u' ');
}

int TCustomTextEvent::GetTextCompleted()
{
    return ViewCanvas ? ViewCanvas->Completed() : 0;
}

void TCustomTextEvent::TextFinished()
{
    SkipNextSample = true;
    TextDone = true;
    // RepeatText restarts the view at position 0 with the timer still running. Otherwise the timer
    // stops and completion jumps to 100.
    if (RepeatText && ViewCanvas) {
        ViewCanvas->SetText(Text, 0);
    } else {
        TimerStop();
        SetCompleted(100);
    }
}

double TCustomTextEvent::ErrorFactorValue() const
{
    // The first positive value wins: the result item's own factor, then the "wpm_length" setting,
    // then "ErrorFactor", else 5.
    if (ResultItem && ResultItem->ErrorFactor > 0)
        return ResultItem->ErrorFactor;
    for (const char *name : {"wpm_length", "ErrorFactor"})
        if (const int v = m_env.Setting(QLatin1String(name), 0); v > 0)
            return v;
    return 5;
}

int TCustomTextEvent::CourseSetting(const char *name) const
{
    // Example: courseid "C1" reads the setting "C1.chapter_min_speed".
    return m_env.Setting(courseid + u'.' + QLatin1String(name), 0);
}

void TCustomTextEvent::ShowDivider()
{
    if (!Divider || !TypingCanvas)
        return;
    const QRect t = TypingCanvas->geometry();
    // The divider is moved to the book only while it is still on the stage form; later calls only
    // place it again.
    if (Divider->parentWidget() == EventsStg.get())
        MoveToBook(Divider);
    // A 2-pixel line, 5 pixels above the canvas and as wide as it.
    Divider->setGeometry(t.left(), t.top() - 5, t.width(), 2);
    Divider->show();
}

void TCustomTextEvent::PlaceTypeHere(int left, int top)
{
    if (!TypeHerePanel)
        return;
    if (TypeHerePanel->parentWidget() == EventsStg.get())
        MoveToBook(TypeHerePanel);
    TypeHerePanel->move(left, top);
    TypeHerePanel->show();
    TypeHerePanel->raise();
}

void TCustomTextEvent::PlaceTypingCanvas(int top, int height)
{
    if (!TypingCanvas)
        return;
    // Below the view the page has no room for a canvas as high as the view and the console
    // (time left, pause): the typing canvas scrolls, so it gives way.
    const QWidget *console = EventsStg->ConsolePanel;
    // The console overlaps the canvas horizontally. It limits the height only when both have the
    // same parent, so their coordinates compare directly.
    const bool below = console->x() < TypingCanvas->x() + TypingCanvas->width()
                       && TypingCanvas->x() < console->x() + console->width();
    if (below && console->parentWidget() == TypingCanvas->parentWidget()) {
        // Example: top 100, console y 400 and height 350 give room 290, so the height becomes 290.
        // A room of 0 or less, or at least height, leaves the height as it is.
        const int room = console->y() - 10 - top;
        if (room > 0 && room < height)
            height = room;
    }
    TypingCanvas->setGeometry(TypingCanvas->x(), top, TypingCanvas->width(), height);
}

void TCustomTextEvent::TurnGoalsOff()
{
    Goals.GoalSystem = false;
    EventsStg->GoalPanel->hide();
}

void TCustomTextEvent::LoadExamCriteria(bool withDuration)
{
    const double ef = ErrorFactorValue();
    mustTypeAll = CourseSetting("chapter_must_type_all") != 0;
    MinSpeed = 0;
    // The course minimum is scaled by the error factor and truncated; for example, 30 × 5 gives
    // 150.
    MinNetSpeed = int(Trunc(CourseSetting("chapter_min_speed") * ef));
    MinAccuracy = CourseSetting("chapter_min_accuracy");
    MinRhythm = CourseSetting("chapter_min_rhythm");
    if (withDuration) {
        // A course duration of 0 keeps the drill's own VDuration. Otherwise the time gauge range
        // is reset and DoTimer runs once.
        if (const int minutes = CourseSetting("chapter_exam_duration"); minutes != 0) {
            VDuration = minutes * 60;
            TimeFormat = "[%1.1d:%2.2d]";
            LastTimeLeft = -1;
            EventsStg->TimeGauge->setRange(0, VDuration);
            DoTimer();
        }
    }
    CheckMinCriteria = true;
    PauseWait = 0;
    // Without a time limit the text is not repeated, so the drill can end with the text.
    if (VDuration == 0)
        RepeatText = false;
    TurnGoalsOff();
}

void TCustomTextEvent::Unload()
{
    if (RhythmTitle)
        RhythmTitle->hide();
    TCustomTypingEvent::Unload();
    // The view's paragraph position is saved after the base Unload, for the next time this drill
    // loads.
    if (ViewCanvas)
        TextPointer = ViewCanvas->ParagraphPointer();
    m_measure.CombineDifficultKeys();
    if (!ResultItem)
        return;
    DrillResult &r = *ResultItem;
    const ResultFormat format = TextDrillFormat(Keyword);
    r.DataFormat = QStringLiteral("TEXT");
    r.SubType = QStringLiteral("CT");
    r.Passed = true;
    // Fewer than 5 words, or under 11 units of typing time, marks the result as not started, with
    // typing time 1.
    if (m_measure.WordsTyped() < 5 || r.TypingTime < 11) {
        r.Started = false;
        r.TypingTime = 1;
    } else {
        r.Started = true;
        if (r.ErrorFactor == 0)
            r.ErrorFactor = ErrorFactorValue();
        FillMeasuredResult(r);
    }
    if (CheckMinCriteria && r.Started) {
        // "kvlms.exampassed" is first 1 for a completed lesson and 0 otherwise; a pass in a lesson
        // raises it to 2 below.
        m_env.SetSetting(QStringLiteral("kvlms.exampassed"), r.Lesson != 0 && r.Completed ? 1 : 0);
        ExamCriteria c;
        c.MinSpeed = MinSpeed;
        c.MinNetSpeed = MinNetSpeed;
        c.MinAccuracy = MinAccuracy;
        c.MinRhythm = MinRhythm;
        c.mustTypeAll = mustTypeAll;
        ExamMeasures m;
        m.textFinished = TextDone;
        m.accuracy = r.Accuracy;
        m.netSpeed = r.NetSpeed;
        m.grossSpeed = r.GrossSpeed;
        m.rhythm = r.Rhythm;
        const ExamOutcome o = CheckExam(c, m, [this](int cpm) {
            return QString::number(m_env.ConvertSpeedValue(cpm)) + u' ' + m_env.GetSpeedUnit();
        });
        r.Tip = o.tip;
        r.Passed = o.passed;
        if (o.passed && r.Lesson != 0)
            m_env.SetSetting(QStringLiteral("kvlms.exampassed"), 2);
    }
    static const QStringList reported = {"FINALTEST", "TEST", "EASYEXAM", "EXAM", "EXAM2"};
    // Only started lesson results of the listed event types write the kvlms values.
    if (r.Started && r.Lesson != 0 && reported.contains(eventtype, Qt::CaseInsensitive))
        for (const auto &[name, value] : KvlmsValues(r))
            m_env.SetStringSetting(name, value);
    // An unknown keyword keeps the "TEXT"/"CT" format set above.
    if (!format.DataFormat.isEmpty()) {
        r.DataFormat = format.DataFormat;
        r.SubType = format.SubType;
    }
}

void TCustomTextEvent::FinishExamUnload()
{
    if (!ResultItem)
        return;
    // The record is moved into the result and reset, so a second call adds nothing.
    if (TypedText) {
        ResultItem->HasTypedText = true;
        ResultItem->TypedWords = *TypedText;
        TypedText.reset();
    }
    ResultItem->DataFormat = QStringLiteral("TEST");
}

// ---- TTextEvent2 ----

void TTextEvent2::Load()
{
    // ForceEnter is set on both sides of the base Load, so it holds during that Load and after it.
    ForceEnter = true;
    TTextEvent::Load();
    ForceEnter = true;
    if (TypingCanvas && ViewCanvas)
        TypingCanvas->SetCanvasFont(ViewCanvas->font());
    ShowDivider();
    PlaceTypeHere(150, 380);
}

// ---- TExamEvent ----

TExamEvent::TExamEvent(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure, bool internal)
    : TTextEvent(book, env, measure, internal ? QStringLiteral("EXAMINTERNAL") : QStringLiteral("EXAM")),
      internaltest(internal)
{
}

void TExamEvent::CreateEvent(const QString &paramString)
{
    TTextEvent::CreateEvent(paramString);
    // The exam records every typed word; the base CreateEvent has just reset the record.
    TypedText.emplace();
    // An internal exam types the text as written: the layout's comma/dot exchange is off for
    // this drill only (the shared layout stays as it is).
    KeepCommaDot = internaltest;
    // With the comma and dot kept as typed, no decimal separator is replaced either.
    if (internaltest)
        replacedecimalseparator = QChar();
}

void TExamEvent::Load()
{
    if (internaltest)
        eventtype = QStringLiteral("EXAM");
    const QString pointer = m_env.StringSetting(QStringLiteral("CurrentTestPointer"));
    // A stored pointer is used once and then set to "0". Since "0" is not empty, later loads start
    // at 0 until it is set again.
    if (!pointer.isEmpty()) {
        TextPointer = StrToIntDef(pointer, 0);
        m_env.SetStringSetting(QStringLiteral("CurrentTestPointer"), QStringLiteral("0"));
    }
    TTextEvent::Load();
    ForceEnter = true;
    mustTypeAll = CourseSetting("chapter_must_type_all") != 0;
    const double ef = ErrorFactorValue();
    // A missing field or a non-number gives 0.
    const auto param = [this](int i) { return i < ParamList.size() ? StrToIntDef(TrimCtl(ParamList[i]), 0) : 0; };
    // The internal exam reads its criteria from fields 5 to 7, and net speed from field 8 only
    // when that field is present. Field 9 set to 1 also requires the whole text; any other
    // non-zero value only repeats the text.
    if (internaltest) {
        MinSpeed = int(Trunc(param(5) * ef));
        MinAccuracy = param(6);
        MinRhythm = param(7);
        if (ParamList.size() > 8 && !TrimCtl(ParamList[8]).isEmpty())
            MinNetSpeed = int(Trunc(param(8) * ef));
        if (param(9) == 1)
            mustTypeAll = true;
        if (param(9) != 0)
            RepeatText = true;
    } else {
        MinSpeed = 0;
        MinNetSpeed = int(Trunc(CourseSetting("chapter_min_speed") * ef));
        MinAccuracy = CourseSetting("chapter_min_accuracy");
        MinRhythm = CourseSetting("chapter_min_rhythm");
    }
    CheckMinCriteria = true;
    PauseWait = 0;
    ShowDivider();
    PlaceTypeHere(150, 380);
    if (VDuration == 0)
        RepeatText = false;
    TurnGoalsOff();
}

void TExamEvent::Unload()
{
    // The view's position is saved under the name derived from field 3 before the base Unload
    // runs.
    if (ResultItem && ViewCanvas && ParamList.size() > 3)
        m_env.SetSetting(StoryPointerName(TrimCtl(ParamList[3])), ViewCanvas->TextPointer());
    TTextEvent::Unload();
    FinishExamUnload();
}

// ---- TExamEvent2 ----

TExamEvent2::TExamEvent2(TBookFormEx *book, IDrillEnvironment &env, IDrillMeasure &measure)
    : TTextEvent2(book, env, measure, QStringLiteral("EXAM2"))
{
}

void TExamEvent2::Load()
{
    // The start position is kept so that Unload can store it as "StoryPointer", the place this run
    // began.
    m_startPointer = TextPointer;
    if (!TypedText)
        TypedText.emplace();
    TTextEvent2::Load();
    LoadExamCriteria(true);
    PlaceTypeHere(150, 380);
}

void TExamEvent2::Unload()
{
    if (ResultItem)
        m_env.SetSetting(QStringLiteral("StoryPointer"), m_startPointer);
    TTextEvent2::Unload();
    FinishExamUnload();
}

}  // namespace kv
