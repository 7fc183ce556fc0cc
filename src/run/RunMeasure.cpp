/*
 * AnalyzerMeasure passes each drill measurement call on to the program's analyzer, either through
 * the kv:: free functions or through the object Analyzer() returns, and adds its own error factor
 * where a speed, accuracy or tip needs one. RunDrillEnvironment answers the drills' questions
 * about settings, paths, speed units and keys from the learner when one is set, and otherwise from
 * its own override tables or the IDrillEnvironment defaults. It also makes review builders from
 * the learner, layout and course. It runs practice drills and test exams inside the current
 * RunContext, and a local destructor puts back the fields those runs change, however the run ends.
 */
#include "RunMeasure.h"

#include "Analyzer.h"
#include "Builder.h"
#include "Contents.h"
#include "Services.h"
#include "Diffkeys.h"
#include "EventLdr.h"
#include "EventRun.h"
#include "KeyDataExt.h"
#include "RunContext.h"
#include "TestChooser.h"

namespace kv {

void AnalyzerMeasure::Analyzer_Reset()
{
    // The kv:: qualification reaches the namespace-level function of the same name, not this
    // member, which would call itself without end; the other forwarders below rely on the same
    // qualification.
    kv::Analyzer_Reset();
}

void AnalyzerMeasure::Analyzer_Pause()
{
    kv::Analyzer_Pause();
}

bool AnalyzerMeasure::Analyzer_CharPressed(QChar key, int interval, int mode)
{
    return kv::Analyzer_CharPressed(key, interval, mode);
}

void AnalyzerMeasure::Analyzer_EndWord(const QString &word, const QString &typed)
{
    kv::Analyzer_EndWord(word, typed);
}

void AnalyzerMeasure::TypingTimer_Reset()
{
    Analyzer().TypingTimer.Reset();
}

void AnalyzerMeasure::TypingTimer_Start()
{
    Analyzer().TypingTimer.Start();
}

void AnalyzerMeasure::TypingTimer_Pause()
{
    Analyzer().TypingTimer.Pause();
}

int AnalyzerMeasure::TypingTimer_Seconds() const
{
    return Analyzer().TypingTimer.Seconds();
}

void AnalyzerMeasure::DeviationMeter_Sample(double interval)
{
    // The meter takes floats, so the interval is narrowed here.
    Analyzer().DeviationMeter.AddSample(float(interval));
}

void AnalyzerMeasure::DeviationMeter_Reset()
{
    Analyzer().DeviationMeter.Reset();
}

double AnalyzerMeasure::GrossSpeed() const
{
    const TAnalyzer &a = Analyzer();
    // Speeds divide the analyzer's counts by the typing timer's seconds, so time while the timer
    // is paused does not count.
    return a.EfficiencyInfo.GetGrossSpeed(a.TypingTimer.Seconds());
}

double AnalyzerMeasure::NetSpeed() const
{
    const TAnalyzer &a = Analyzer();
    // Net speed and efficiency also weigh errors by m_errorFactor, which is 5 until SetErrorFactor
    // clamps a new value to at least 1.
    return a.EfficiencyInfo.GetNetSpeed(m_errorFactor, a.TypingTimer.Seconds());
}

double AnalyzerMeasure::Accuracy(double errorFactor) const
{
    // A positive argument is cut to an int, so 2.7 weighs as 2; zero or a negative value falls
    // back to the stored factor.
    return Analyzer().EfficiencyInfo.GetAccuracy(errorFactor > 0 ? int(errorFactor) : m_errorFactor);
}

double AnalyzerMeasure::Efficiency() const
{
    const TAnalyzer &a = Analyzer();
    return a.EfficiencyInfo.GetEfficiency(m_errorFactor, a.TypingTimer.Seconds());
}

double AnalyzerMeasure::Rhythm() const
{
    return Analyzer().DeviationMeter.AverageDeviation();
}

int AnalyzerMeasure::GrossHits() const
{
    return int(Analyzer().EfficiencyInfo.GrossTyping);
}

int AnalyzerMeasure::WordErrors() const
{
    return int(Analyzer().EfficiencyInfo.WordErrors);
}

int AnalyzerMeasure::WordsTyped() const
{
    return int(Analyzer().EfficiencyInfo.TypedWords);
}

QString AnalyzerMeasure::GetTipText() const
{
    return Analyzer().GetTipText(m_errorFactor);
}

void AnalyzerMeasure::CombineDifficultKeys()
{
    // When no difficult-keys set is active, nothing is combined.
    if (TDifficultKeys *keys = Analyzer().ActiveKeys())
        keys->CombineInfo();
}

int AnalyzerMeasure::DiffIndex() const
{
    // ReviewIndexes is handed the active set as it is, so it also receives a null pointer when
    // none is active.
    return ReviewIndexes(Analyzer().ActiveKeys()).DifficultyIndex;
}

void AnalyzerMeasure::DifficultKeys_AddErrorInfo(QChar key, int errorKind)
{
    // Any nonzero errorKind counts as wrong. For example, kinds 0, 2 and 1 leave rightStrokes at 1
    // and wrongStrokes at 2. These counters move even when no key set records the stroke.
    ++(errorKind != 0 ? wrongStrokes : rightStrokes);
    if (TDifficultKeys *keys = Analyzer().ActiveKeys())
        keys->AddErrorInfo(key, errorKind != 0);
}

void AnalyzerMeasure::Analyzer_WordProblem(const QString &word, int problem)
{
    kv::Analyzer_WordProblem(word, problem);
}

int AnalyzerMeasure::ErrorPercent(const QString &original, const QString &typed) const
{
    return Analyzer().ErrorFinder.Analyze(original, typed);
}

int AnalyzerMeasure::ReportLimit() const
{
    return Analyzer().ErrorFinder.ReportLimit;
}

void AnalyzerMeasure::WordSkipped(const QString &word)
{
    Analyzer().EfficiencyInfo.WordSkipped(word);
}

void AnalyzerMeasure::WordRepeated(const QString &word)
{
    Analyzer().EfficiencyInfo.WordRepeated(word);
}

int AnalyzerMeasure::RhythmGrade() const
{
    return Analyzer().DeviationMeter.CurrentGrade();
}

int RunDrillEnvironment::Setting(const QString &name, int def) const
{
    // The run's backspace lock beats everything: while it is on, Prevent_Backspace (in any letter
    // case) reads 1 whatever the learner or an override says.
    if (context && context->preventBackspace && name.compare(QLatin1String("Prevent_Backspace"), Qt::CaseInsensitive) == 0)
        return 1;
    // Overrides are stored in lower case, so this lookup ignores case; the learner is asked with
    // the name exactly as given.
    const auto it = overrides.constFind(name.toLower());
    if (it != overrides.constEnd())
        return *it;
    return user ? user->Setting(name, def) : def;
}

QString RunDrillEnvironment::InstallPath() const
{
    // An empty field means the base class chooses the path.
    return installPath.isEmpty() ? IDrillEnvironment::InstallPath() : installPath;
}

QString RunDrillEnvironment::NewKeys() const
{
    if (!user)
        return {};
    // The drill's own key level wins over the learner's level in progress whenever it is positive.
    return user->NewKeys(drillKeyLevel > 0 ? drillKeyLevel : user->KeyLevelInProgress());
}

QString RunDrillEnvironment::StringSetting(const QString &name) const
{
    // With a learner, textOverrides are never read, not even for names the learner lacks.
    return user ? user->TextSetting(name) : textOverrides.value(name.toLower());
}

void RunDrillEnvironment::SetStringSetting(const QString &name, const QString &value)
{
    // This mirrors StringSetting, so a value written without a learner can be read back only
    // through the same override table.
    if (user)
        user->SetTextSetting(name, value);
    else
        textOverrides[name.toLower()] = value;
}

QString RunDrillEnvironment::GetSpeedUnit() const
{
    return user ? user->SpeedUnit() : IDrillEnvironment::GetSpeedUnit();
}

int RunDrillEnvironment::ConvertSpeedValue(double cpm) const
{
    return user ? user->ConvertSpeed(cpm) : IDrillEnvironment::ConvertSpeedValue(cpm);
}

namespace {

// A learner without key levels studies text 12 (the whole alphabet, as a profile answers it);
// the review practises the layout's home row instead.
QString ReviewStudiedKeys(IRunUser *user, int level, const TKeyDataExt *layout)
{
    // An empty answer, or any layout without a home row, leaves the studied keys unchanged.
    const QString studied = user ? user->StudiedKeys(level) : QString();
    if (layout && !layout->HomeRow.isEmpty() && !studied.isEmpty() && studied == T(12))
        return layout->HomeRow;
    return studied;
}

// The review builder over the run's learner, layout and course.
TRevisionBuilder RunBuilder(const RunDrillEnvironment &env, const TKeyDataExt *keys = nullptr)
{
    TRevisionSource src;
    // A layout passed in replaces the run's own for this builder only.
    src.keyData = keys ? keys : env.keyData.get();
    src.courseFolder = env.crsPath;
    if (env.course)
        src.courseWizard = env.course->vWizardName;
    src.userDefaultWizard = env.StringSetting(QStringLiteral("DefaultWizard"));
    src.policyDefaultWizard = env.policyDefaultWizard;
    IRunUser *user = env.user;
    const TKeyDataExt *layout = src.keyData;
    // The lambda captures the learner and layout as raw pointers, so the builder must not be used
    // after either is gone.
    src.studiedKeys = [user, layout](int l) { return ReviewStudiedKeys(user, l, layout); };
    // The language's letters; without a text table the defaults stand.
    if (!T(13).isEmpty())
        src.lowerLetters = T(13);
    if (!T(14).isEmpty())
        src.upperLetters = T(14);
    return TRevisionBuilder(src);
}

int BuilderLevel(const RunDrillEnvironment &env)
{
    // Without a learner the builder gets level 99, while KeyLevelInProgress answers 1 in the same
    // case.
    if (env.drillKeyLevel > 0)
        return env.drillKeyLevel;
    return env.user ? env.user->KeyLevelInProgress() : 99;
}

}  // namespace

QString RunDrillEnvironment::GetKeySequence(const QString &keys)
{
    const int level = BuilderLevel(*this);
    TRevisionBuilder b = RunBuilder(*this);
    // A count of zero or less gives an empty string; otherwise the builder's lines are joined with
    // CR LF.
    return b.GetKeySequence(keys, level, false, 8) > 0 ? b.DataLines.join(QStringLiteral("\r\n")) : QString();
}

QString RunDrillEnvironment::GetWords(const QString &keys)
{
    const int level = BuilderLevel(*this);
    TRevisionBuilder b = RunBuilder(*this);
    return b.GetWords(keys, level, 6) > 0 ? b.DataLines.join(QStringLiteral("\r\n")) : QString();
}

void RunDrillEnvironment::Trace(const QString &line) const
{
    // Without a context or a log callback, trace lines are dropped.
    if (context && context->log)
        context->log(line);
}

int RunDrillEnvironment::KeyLevelInProgress() const
{
    if (drillKeyLevel > 0)
        return drillKeyLevel;
    return user ? user->KeyLevelInProgress() : 1;
}

QString RunDrillEnvironment::StudiedKeysAt(int level) const
{
    return ReviewStudiedKeys(user, level, keyData.get());
}

QString RunDrillEnvironment::LevelNewKeys(int level) const
{
    return user ? user->NewKeys(level) : QString();
}

QString RunDrillEnvironment::DifficultKeys(int amount) const
{
    const TDifficultKeys *keys = Analyzer().ActiveKeys();
    // The keys come from the program-wide analyzer, not from a measure object, and are empty when
    // no set is active.
    return keys ? keys->GetDifficultKeys(amount, 0) : QString();
}

std::unique_ptr<TRevisionBuilder> RunDrillEnvironment::MakeRevisionBuilder(const TKeyDataExt *keys)
{
    return std::make_unique<TRevisionBuilder>(RunBuilder(*this, keys));
}

int RunDrillEnvironment::RunSubDrill(const QString &line, const QStringList &material, int durationSecs, int keyLevel)
{
    // Without a running context the sub-drill cannot start, and -1 is returned.
    if (!context)
        return -1;
    TEventLoader loader;
    loader.ParseFromString(line);
    loader.KeyLevel = keyLevel;
    // The practice drill never stores results, and its word list is the given material, one entry
    // per CR LF line.
    loader.SaveResults = false;
    loader.CustomWordList = material.join(QStringLiteral("\r\n"));
    // A duration of zero or less keeps whatever the drill line set.
    if (durationSecs > 0)
        loader.VDuration = durationSecs;
    // The review's game line ("Tris") names no drill here yet: its page says so.
    if (!FindDrillKind(loader.EventType)) {
        TUnavailableDrillView page(context->book, loader.EventType, line);
        // For an event type with no known drill kind, the explanation page's modal result is
        // returned in place of a drill result.
        return page.ShowModal();
    }
    // The review drill goes on at its own level once the practice drill is over; the course
    // is never changed, so nothing of the practice drill's settings can stay behind.
    struct Restore {
        RunDrillEnvironment &env;
        int level;
        RunContext *ctx;
        bool loopsOff;
        ~Restore()
        {
            env.drillKeyLevel = level;
            env.context = ctx;
            env.newKeysLoopsOff = loopsOff;
        }
    } restore{*this, drillKeyLevel, context, newKeysLoopsOff};
    // Setting this makes NewKeysLoops answer 0 for as long as the practice drill runs.
    newKeysLoopsOff = true;
    return ExecuteEvent(loader, *context);
}

QString RunDrillEnvironment::TestTextsFolder() const
{
    return testTextsFolder.isEmpty() ? IDrillEnvironment::TestTextsFolder() : testTextsFolder;
}

int RunDrillEnvironment::RunTestExam(const TestExamRun &run)
{
    if (!context)
        return -1;
    std::unique_ptr<TEventLoader> loader = TEventLoader::CreateFromString(run.line);
    loader->VDuration = run.durationSecs;
    // Results are saved under a name ID built from the run's id and test names.
    loader->ResultIDFormat = QStringLiteral("NAME");
    loader->ResultIDName = run.idName;
    loader->ResultTestName = run.testName;
    loader->SaveResults = true;
    // Backspace is refused for this test only, whichever way its exam ends.
    struct Restore {
        RunDrillEnvironment &env;
        RunContext *ctx;
        int level;
        bool prevent;
        ~Restore()
        {
            ctx->preventBackspace = prevent;
            env.context = ctx;
            env.drillKeyLevel = level;
        }
    } restore{*this, context, drillKeyLevel, context->preventBackspace};
    // The test can only switch the lock on: if the run already refuses backspace, a test that
    // allows it does not lift the lock.
    context->preventBackspace = context->preventBackspace || run.preventBackspace;
    // The context is held before the event runs, so the completion flag goes to the same context
    // even if ExecuteEvent changes env.context.
    RunContext &ctx = *context;
    const int r = ExecuteEvent(*loader, ctx);
    ctx.testCompleted = loader->Completed;
    return r;
}

int RunDrillEnvironment::ChooseTest(TestChoice &choice)
{
    if (!context)
        return -1;
    // A chooser callback on the context replaces the page entirely, and its answer is returned as
    // is.
    if (context->chooseTest)
        return context->chooseTest(choice);
    TChooseTextView::Folders folders{TestTextsFolder(), UserTestFolder(), languageCode, InstallPath(),
                                     ProgramErrorFactor(*this)};
    TChooseTextView page(context->book, user, folders, choice);
    // Viewing results is offered only when the context can show a result view.
    page.CanViewResults = bool(context->showResultView);
    for (;;) {
        const int r = page.ShowModal();
        // Any answer other than the view-result request ends the loop with that answer.
        if (r != TChooseTextView::crViewResult)
            return r;
        // The result is shown as after the test, then the chooser again, whatever the view answers
        // (a closed book window ends the next round at once).
        ResultViewRequest request;
        request.result = page.ViewedResult();
        context->showResultView(request);
    }
}

void RunDrillEnvironment::SetSetting(const QString &name, int value)
{
    // As with text settings, the override table is written only when there is no learner, which is
    // the case in which Setting reads it.
    if (user)
        user->SetSetting(name, value);
    else
        overrides[name.toLower()] = value;
}

}  // namespace kv
