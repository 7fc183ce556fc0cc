/*
 * Runs one drill line of an exercise. ExecuteEvent finds the keyword in the table of drill kinds,
 * has the registry build the drill, fills it from the loader and context, and executes it. It then
 * copies the outcome into a result item, may show an interim result view, and stores the item with
 * its typed words. PrepareLoader stamps the typing time, the BKM id format and the bookmark's
 * course and result settings that ExecuteEvent reads. Each outcome is reported through
 * ctx.onDrill. TUnavailableDrillView stands in for keywords nothing can build, and
 * TInterimResultView is the default result page.
 */
#include "EventRun.h"

#include <QCoreApplication>

#include "BookLayout.h"
#include "Chapter.h"
#include "DrillEnv.h"
#include "DrillRegistry.h"
#include "DrillTables.h"
#include "Event.h"
#include "EventLdr.h"
#include "Exercise.h"
#include "GamEvent.h"
#include "Services.h"
#include "RunMeasure.h"
#include "StrUtils.h"
#include "UBookForm.h"
#include "UTestEvent.h"
#include "UTypedTexts.h"

#include <QLabel>
#include <QPushButton>

#include <array>

namespace kv {

namespace {

// Each entry holds a keyword, a flag choosing the program's error factor (ProgramErrorFactor) over
// 1, and, for games, the name of their top-ten table.
constexpr std::array<DrillKind, 29> kDrillKinds{{
    {u"MESSAGE", false, {}},
    {u"HTMLMESSAGE", false, {}},
    {u"BUILDER", false, {}},
    {u"KEYBOARD", false, {}},
    {u"KEYBROW", false, {}},
    {u"KEYBSENTENCE", false, {}},
    {u"KEYBPARAGRAPH", true, {}},
    {u"WORD", false, {}},
    {u"TEXT", true, {}},
    {u"EXAM", true, {}},
    {u"EXAMINTERNAL", true, {}},
    {u"EXAM2", true, {}},
    {u"EASYEXAM", true, {}},
    {u"TEST", true, {}},
    {u"SENTENCE", true, {}},
    {u"PARAGRAPH", true, {}},
    {u"WORDTRIS", true, u"Wordtris"},
    {u"CLOUDS", true, u"Clouds"},
    {u"CLOUDRACE", true, u"CloudRace"},
    {u"BUBBLES", false, u"Bubbles"},
    {u"PIPEGAME", false, u"PipeGame"},
    {u"ABC", false, u"ABCGame"},
    {u"KEY2", false, {}},
    {u"WORD2", false, {}},
    {u"SENTENCE2", false, {}},
    {u"PARAGRAPH2", true, {}},
    {u"TEXT2", true, {}},
    {u"NEWKEYS", false, {}},
    {u"KEYINTRO", false, {}},
}};

int Rounded(double v)
{
    // Speeds and percentages are rounded through RoundHalfEven before they become the item's
    // integers.
    return int(RoundHalfEven(v));
}

void CopyResult(const DrillResult &from, TResultItem &to)
{
    to.DateTime = from.DateTime;
    to.Duration = from.Duration;
    // An empty format or subtype keeps the item's own value, so the drill overrides it only when
    // it set one.
    if (!from.DataFormat.isEmpty())
        to.DataFormat = from.DataFormat;
    if (!from.SubType.isEmpty())
        to.SubType = from.SubType;
    to.TypingTime = from.TypingTime;
    to.FullTime = from.FullTime;
    to.Completed = from.Completed;
    to.Passed = from.Passed;
    to.Started = from.Started;
    to.GrossSpeed = Rounded(from.GrossSpeed);
    to.NetSpeed = Rounded(from.NetSpeed);
    to.Accuracy = Rounded(from.Accuracy);
    to.Efficiency = Rounded(from.Efficiency);
    to.Rhythm = Rounded(from.Rhythm);
    to.DiffIndex = from.DiffIndex;
    to.Tip = from.Tip;
    to.GrossHits = from.GrossHits;
    to.Errors = from.Errors;
}

// Introduction pages at the start of the loader's exercise.
int LeadingPages(const TEventLoader &loader)
{
    // Counts consecutive HTMLMESSAGE loaders from the start of the parent's list and stops at the
    // first other type. For example, HTMLMESSAGE, HTMLMESSAGE, WORD gives 2. Without a parent the
    // count is 0.
    int n = 0;
    if (loader.Parent)
        for (const auto &e : loader.Parent->EventLoaders) {
            if (e->EventType != u"HTMLMESSAGE")
                break;
            ++n;
        }
    return n;
}

QLabel *StageLabel(QWidget *stage, const char *name, const QRect &place, int pixelSize, bool bold = false)
{
    // Labels sit at fixed positions on the stage widget, wrap their text, and take no mouse or
    // keyboard selection.
    auto *l = new QLabel(stage);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(place);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    l->setFont(f);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

// The exam's words go to the typed-texts file of the entry that took the result; a result the
// store kept out (an older one ranks higher) leaves the file of that entry alone.
void StoreTypedWords(const TResults &results, const TResultItem &item, const QList<std::pair<QString, QString>> &words)
{
    if (results.ResultList.empty())
        return;
    const TResultItem &kept = *results.ResultList.back();
    // All six fields must match before the last stored entry counts as this item.
    if (kept.DateTime != item.DateTime || kept.Course != item.Course || kept.IDName != item.IDName
        || kept.Lesson != item.Lesson || kept.Exercise != item.Exercise || kept.Event != item.Event)
        return;
    const QString file = results.TypedTextFileOf(kept);
    if (file.isEmpty())
        return;
    TTypedTexts texts;
    for (const auto &[original, typed] : words)
        texts.AddWords(original, typed);
    QString error;
    // A failed write is reported with the writer's message, and the function still returns
    // normally.
    if (!texts.Save(file, &error))
        ReportError(-1, error);
}

int ShowInterim(RunContext &ctx, const ResultViewRequest &request)
{
    // A context hook, when set, takes the place of the modal result page.
    if (ctx.showResultView)
        return ctx.showResultView(request);
    TInterimResultView view(ctx.book, request);
    return view.ShowModal();
}

}  // namespace

const DrillKind *FindDrillKind(QStringView keyword)
{
    for (const DrillKind &k : kDrillKinds)
        if (k.keyword == keyword)
            return &k;
    return nullptr;
}

int ProgramErrorFactor(const IDrillEnvironment &env)
{
    // wpm_length is tried before ErrorFactor, and the first value above 0 wins. With wpm_length 0
    // and ErrorFactor 6 the result is 6; with neither set it is 5.
    for (const char *name : {"wpm_length", "ErrorFactor"})
        if (const int v = env.Setting(QLatin1String(name), 0); v > 0)
            return v;
    return 5;
}

int MapResultViewAnswer(int answer)
{
    // Turns the view's answer into a close code: 0 and 1 pass through, 98 becomes 5, 97 becomes 7,
    // and any other answer becomes 4.
    switch (answer) {
    case 0: return 0;
    case 1: return 1;
    case 98: return 5;
    case 97: return 7;
    default: return 4;
    }
}

// Codes 0 to 8 and codes of 600 or more pass through. Negatives and 9 to 599 become 0, so 42 gives
// 0 and 601 gives 601.
int PassedCloseResult(int closeResult)
{
    // 8 is the review drill's "done, skip the key introductions"; the exercise run needs it.
    return (closeResult >= 0 && closeResult <= 8) || closeResult >= 600 ? closeResult : 0;
}

void PrepareLoader(TEventLoader &loader, const RunContext &ctx, int typingTime)
{
    // Seeds the exercise's running typing time, which ExecuteEvent increases by each drill's
    // duration.
    loader.ThisExerciseTypingTime = typingTime;
    loader.ResultIDFormat = QStringLiteral("BKM");
    // Without a bookmark the loader keeps its own course id and result settings.
    if (ctx.bookmark) {
        loader.CourseID = ctx.bookmark->CourseID;
        loader.ResultShowMode = ctx.bookmark->ResultShowMode;
        loader.SaveResults = ctx.bookmark->SaveResults;
    }
}

int ExecuteEvent(TEventLoader &loader, RunContext &ctx, bool *ran)
{
    // These are reset first, so a line that never runs leaves ran false and the loader
    // uncompleted.
    if (ran)
        *ran = false;
    loader.waschecked = false;
    loader.Completed = false;
    DrillRunReport report;
    report.keyword = loader.EventType;
    report.lesson = loader.LessonNumber();
    report.exercise = loader.ExerciseNumber();
    report.drill = loader.EventNumber;
    // Every return goes through finish, so onDrill sees each line once with its close code and the
    // value handed back.
    auto finish = [&](int close, int returned) {
        report.closeResult = close;
        report.returned = returned;
        if (ctx.onDrill)
            ctx.onDrill(report);
        return returned;
    };

    const QString keyword = loader.EventType;
    const DrillKind *kind = FindDrillKind(keyword);
    if (!kind) {
        // "FINALTEST" and words that name no drill make nothing: the line passes at once.
        report.none = true;
        if (keyword != u"FINALTEST" && ctx.log)
            ctx.log(QStringLiteral("Drill %1.%2.%3: \"%4\" is not a drill type; nothing runs")
                        .arg(report.lesson).arg(report.exercise).arg(report.drill).arg(keyword));
        loader.RealEventResult = crNext;
        return finish(crNext, crNext);
    }
    std::unique_ptr<TEvent> drill;
    // Without a registry, environment or measure, nothing is built and the unavailable page is
    // shown.
    if (ctx.registry && ctx.env && ctx.measure)
        drill = ctx.registry->Make(keyword, ctx.book, *ctx.env, *ctx.measure);
    if (!drill) {
        // Nothing is created, stored or marked for a line that does not run here.
        TUnavailableDrillView page(ctx.book, keyword, loader.EventString);
        // The page's modal result serves as both close code and return value, without passing
        // through PassedCloseResult.
        const int r = page.ShowModal();
        loader.RealEventResult = r;
        return finish(r, r);
    }

    // A key introduction presents the new keys of its own exercise.
    const int keyLevel = ctx.KeyLevelOf(loader.Parent, loader.KeyLevel);
    // Only a RunDrillEnvironment receives the key level and context.
    if (auto *run = dynamic_cast<RunDrillEnvironment *>(ctx.env)) {
        run->drillKeyLevel = keyLevel;
        run->context = &ctx;
    }
    QString studied = loader.CustomChars;
    // Custom characters on the line take precedence. Otherwise the learner's studied keys up to
    // the level are used, and a level of 0 or less leaves the set empty.
    if (studied.isEmpty() && keyLevel > 0 && ctx.user)
        studied = ctx.user->StudiedKeys(keyLevel);

    TResults *results = ctx.user ? &ctx.user->Results() : nullptr;
    // The item is numbered by the current result count, or 0 when there is no learner.
    TResultItem item(results ? int(results->ResultList.size()) : 0);
    item.IDFormat = loader.ResultIDFormat;
    item.TestName = loader.ResultTestName;
    item.ErrorFactor = kind->settingErrorFactor ? ProgramErrorFactor(*ctx.env) : 1;
    // A BKM result is identified by course, lesson, exercise and drill. Any other format uses the
    // loader's id name.
    if (item.IDFormat == u"BKM") {
        item.Course = loader.CourseID;
        item.Lesson = loader.LessonNumber();
        item.Exercise = loader.ExerciseNumber();
        item.Event = loader.EventNumber;
    } else {
        item.IDName = loader.ResultIDName;
    }

    DrillResult filled;
    filled.ErrorFactor = item.ErrorFactor;
    filled.DataFormat = item.DataFormat;
    // Exams tell course results (kvlms values, the exam passed) by their lesson.
    filled.Lesson = item.Lesson;
    // The drill writes into this local result through a raw pointer, so filled must outlive
    // Execute. It is copied into item afterwards.
    drill->ResultItem = &filled;
    // The loader keeps its type: an internal exam is its own factory, recorded as "EXAM".
    drill->eventtype = keyword == u"EXAMINTERNAL" ? QStringLiteral("EXAM") : keyword;
    drill->courseid = loader.CourseID;
    if (loader.Parent && ctx.bookmark) {
        drill->indexnumber = ctx.bookmark->Event;
        drill->totaleventcount = LeadingPages(loader);
    }
    drill->dynamicduration = loader.dynamicduration;
    drill->CharsStudied = studied;
    drill->VDuration = loader.VDuration;
    // The measure gets the error factor before the drill creates its material and runs.
    ctx.measure->SetErrorFactor(item.ErrorFactor);
    drill->CreateEvent(loader.EventString);
    // Material made for this run (the review drill's) is the drill's text; "NIL" keeps it.
    if (!loader.CustomWordList.isEmpty())
        drill->Text = loader.CustomWordList;
    report.material = loader.CustomWordList;
    drill->SetShowCancel(loader.ShowCancel);
    drill->MenuVisible = loader.ShowMenu;

    int close = drill->Execute();
    loader.RealEventResult = close;
    report.ran = true;
    if (ran)
        *ran = true;
    CopyResult(filled, item);
    // Only game drills contribute a score.
    if (const auto *game = qobject_cast<const TCustomGameEvent *>(drill.get()))
        item.Score = game->VPoints;
    // The result view shows the goals the drill had in force.
    DrillGoals goals;
    // Goals are copied only when a goal system is set, because the drill is destroyed next, before
    // any view is shown. Otherwise the view gets default goals.
    if (drill->Goals.GoalSystem)
        goals = drill->Goals;
    drill.reset();

    // For example, a TEST named "Speed" from lesson 3, exercise 2 becomes "Speed (3.2)".
    if (item.DataFormat == u"TEST" && item.Lesson != 0 && loader.LessonNumber() != 0)
        item.TestName += QStringLiteral(" (%1.%2)").arg(loader.LessonNumber()).arg(loader.ExerciseNumber());

    loader.TimeStudied = item.Duration;
    if (ctx.user)
        ctx.user->SetSetting(QStringLiteral("TimeStudied"),
                             ctx.user->Setting(QStringLiteral("TimeStudied"), 0) + item.Duration);
    // For example, a 60 drill after 120 already typed in the exercise gives 180, which becomes the
    // loader's new running total.
    item.CumulativeTypingTime = item.Duration + loader.ThisExerciseTypingTime;
    loader.ThisExerciseTypingTime = item.CumulativeTypingTime;

    // A TEST returns here, neither viewed nor stored. Its completion rests on ctx.testCompleted,
    // which is cleared for the next line.
    if (keyword == u"TEST") {
        // The test's exam was a drill of its own, with its result, view and storing.
        loader.Completed = close != crNone && ctx.testCompleted;
        ctx.testCompleted = false;
        report.ran = true;
        return finish(close, PassedCloseResult(close));
    }
    if (close == crNone) {
        // Without a close code, the item is checked and completed only if the drill itself
        // completed.
        item.Checked = item.Completed;
        loader.Completed = item.Completed;
    }
    // ResultShowMode 1 skips both the views and the forced checking. Otherwise only a next or done
    // close marks the line checked and completed.
    if (loader.ResultShowMode != 1 && (close == crNext || close == crDone)) {
        item.Checked = true;
        loader.Completed = true;
        const bool game = item.DataFormat == u"GAME";
        std::optional<ResultViewRequest> view;
        auto request = [&](ResultViewRequest::Kind kindOfView) {
            ResultViewRequest r;
            r.kind = kindOfView;
            r.result = &item;
            r.keyLevel = keyLevel;
            // Pass criteria are added only for a passed, named TEST or EXAM whose criteria can be
            // found.
            if (item.Passed && !item.TestName.isEmpty() && ctx.env &&
                (item.DataFormat == u"TEST" || item.DataFormat == u"EXAM"))
                if (TestCriteria c; FindTestCriteria(item.TestName, ctx.env->TestTextsFolder(), ctx.env->UserTestFolder(), &c))
                    r.criteria = TestCriteriaLines(c);
            return r;
        };
        // A BUILDER in mode 0 shows the review unless it is a game. Other non-games show the
        // exercise view in mode 0, except for STD and TIME. Games outside that first case show the
        // top-ten table.
        if (keyword == u"BUILDER" && loader.ResultShowMode == 0) {
            if (!game)
                view = request(ResultViewRequest::Review);
        } else if (!game) {
            if (loader.ResultShowMode == 0 && item.DataFormat != u"STD" && item.DataFormat != u"TIME")
                view = request(ResultViewRequest::Exercise);
        } else {
            QString name = ctx.user ? ctx.user->Name() : QString();
            // Text 17 replaces the player's name when the learner hides top-ten names, or when the
            // name equals VISITOR%% in any case.
            if ((ctx.user && ctx.user->Setting(QStringLiteral("hide_topten_names"), 0) != 0)
                || name.toUpper() == u"VISITOR%%")
                name = T(17);
            view = request(ResultViewRequest::TopTen);
            view->playerName = name;
            view->topTenName = kind->topTenName.toString();
        }
        if (view) {
            view->goals = goals;
            view->dynamicDuration = loader.dynamicduration;
            view->minDuration = filled.MinDuration;
            // The mapped answer from the view replaces the drill's close code.
            close = MapResultViewAnswer(ShowInterim(ctx, *view));
        }
    }

    // The review types nothing itself and its practice drills are not stored: its item would be
    // an empty record (no time, no speed) in the learner's results.
    if (loader.SaveResults && results && keyword != u"BUILDER") {
        // A drill that never started and has under 10 of typing time stays unchecked.
        if (!item.Started && item.TypingTime < 10)
            item.Checked = false;
        // An EXAM or EXAM2 with 10 or less of typing time is not stored at all.
        bool store = !((item.DataFormat == u"EXAM" || item.DataFormat == u"EXAM2") && item.TypingTime <= 10);
        if (item.DataFormat == u"TEST" && !item.Passed)
            item.Checked = false;
        // A TEST result with 10 or less of typing time is neither stored nor left completed.
        if (item.DataFormat == u"TEST" && item.TypingTime <= 10) {
            store = false;
            loader.Completed = false;
        }
        if (store) {
            // waschecked is set only for items that are actually stored.
            loader.waschecked = item.Checked;
            results->AddResult(item);
            report.stored = true;
            if (filled.HasTypedText)
                StoreTypedWords(*results, item, filled.TypedWords);
            // The profile shows why a write failed; one box per run is enough.
            if (!ctx.saveFailureReported && !ctx.user->Save()) {
                ctx.saveFailureReported = true;
                report.saveFailed = true;
            }
        }
    }
    // Any line left uncompleted has its exercise marked unchecked, whether or not its item was
    // stored.
    if (!loader.Completed && results)
        results->MarkExerciseUnChecked(item);
    report.hasResult = true;
    report.result = item;
    report.checked = item.Checked;
    return finish(close, PassedCloseResult(close));
}

// ---- pages ----

TUnavailableDrillView::TUnavailableDrillView(TBookFormEx *book, const QString &keyword, const QString &line)
    : TCustomBookView(book), Stage(std::make_unique<QWidget>())
{
    Name = QStringLiteral("UnavailableDrill");
    const DrillType *type = FindDrillType(keyword);
    // The caption is the translated drill-table caption when the type has a non-empty one, and the
    // raw keyword otherwise.
    const QString caption = type && *type->caption
                                ? QCoreApplication::translate("DrillTables", type->caption).trimmed()
                                : keyword;
    // What it is on the left page, the drill line on the right.
    CaptionLbl = StageLabel(Stage.get(), "CaptionLbl", QRect(16, 60, 369, 64), 24, true);
    CaptionLbl->setText(caption);
    KeywordLbl = StageLabel(Stage.get(), "KeywordLbl", QRect(16, 130, 369, 30), 16);
    KeywordLbl->setText(keyword.isEmpty() ? tr("(no type)") : keyword);
    SentenceLbl = StageLabel(Stage.get(), "SentenceLbl", QRect(16, 170, 369, 60), 18);
    SentenceLbl->setText(tr("This drill type cannot be previewed yet."));
    LineLbl = StageLabel(Stage.get(), "LineLbl", page::RightHalf.adjusted(0, 44, 0, -150), 14);
    LineLbl->setWordWrap(true);
    LineLbl->setTextFormat(Qt::PlainText);
    // Break points after the separators, so a line without blanks still wraps.
    LineLbl->setText(QString(line).replace(u';', QStringLiteral(";\u200B")));
    VShowCancel = true;
}

TUnavailableDrillView::~TUnavailableDrillView()
{
    // A view destroyed while still active is closed quietly first.
    if (Active)
        CloseQuietly();
}

void TUnavailableDrillView::Load()
{
    TCustomBookView::Load();
    // Without a destination form there is nothing to fill. Otherwise the stage's labels move onto
    // the book and are raised above it.
    if (!VDestForm)
        return;
    VDestForm->SetTitle(CaptionLbl->text());
    MoveContents(Stage.get(), VDestForm->Book, 0, 0);
    VDestForm->ControlsToFront();
}

void TUnavailableDrillView::Unload()
{
    TCustomBookView::Unload();
}

TInterimResultView::TInterimResultView(TBookFormEx *book, const ResultViewRequest &request)
    : TCustomBookView(book), Stage(std::make_unique<QWidget>()), m_request(request)
{
    Name = QStringLiteral("InterimResult");
    // request.result must stay valid for the view's life; ExecuteEvent passes its local item.
    const TResultItem &r = *request.result;
    ValuesLbl = StageLabel(Stage.get(), "ValuesLbl", page::LeftHalf.adjusted(0, 44, 0, -150), 18);
    ValuesLbl->setTextFormat(Qt::PlainText);
    QStringList lines;
    lines << tr("Result: %1").arg(r.DataFormat);
    // Only the top-ten kind adds the line with points and player name.
    if (request.kind == ResultViewRequest::TopTen)
        lines << tr("%1: %2 points for %3").arg(request.topTenName).arg(r.Score).arg(request.playerName);
    lines << tr("Speed: %1 gross, %2 net").arg(r.GrossSpeed).arg(r.NetSpeed) << tr("Accuracy: %1 %").arg(r.Accuracy)
          << tr("Efficiency: %1 %").arg(r.Efficiency) << tr("Rhythm: %1").arg(r.Rhythm)
          << tr("Typing time: %1 s").arg(r.TypingTime) << tr("Keys: %1, errors: %2").arg(r.GrossHits).arg(r.Errors);
    ValuesLbl->setText(lines.join(u'\n'));
    // The values on the left page, the advice beside them.
    TipLbl = StageLabel(Stage.get(), "TipLbl", page::RightHalf.adjusted(0, 44, 0, -150), 16);
    TipLbl->setWordWrap(true);
    TipLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    TipLbl->setTextFormat(Qt::PlainText);
    TipLbl->setText(r.Tip);
    VShowCancel = true;
}

TInterimResultView::~TInterimResultView()
{
    if (Active)
        CloseQuietly();
}

void TInterimResultView::Load()
{
    TCustomBookView::Load();
    if (!VDestForm)
        return;
    VDestForm->SetTitle(tr("Result"));
    MoveContents(Stage.get(), VDestForm->Book, 0, 0);
    VDestForm->ControlsToFront();
}

void TInterimResultView::Unload()
{
    TCustomBookView::Unload();
}

}  // namespace kv
