#include "Exercise.h"

#include "Chapter.h"
#include "Contents.h"
#include "CourseEnv.h"
#include "CourseFile.h"
#include "DrillTables.h"
#include "Durations.h"
#include "FileObj.h"
#include "StrUtils.h"

#include <algorithm>
#include <climits>

namespace kv {

namespace {
constexpr int kMaxActiveDrills = 18;
}

TExercise::TExercise() = default;

TExercise::~TExercise() = default;

TExercise::TExercise(TStreamFile &file, bool staticDurationSystem, ICourseBookMark *bookMark)
    : ExerciseType(), VDuration(0), VDurationRatio(0), staticdurationsystem(staticDurationSystem),
      BookMark(bookMark)
{
    if (!file.IsOpen()) {
        ShowCourseError(file, QStringLiteral("Exercise object: File error"));
        return;
    }
    if (BookMark)
        BookMark->SetTotalExercises(BookMark->TotalExercises() + 1);

    const ICourseEnvironment &env = CourseEnvironment();
    const QString materialBase = env.MaterialBase();
    const QString languageId = env.KeyboardLanguageId();
    const QString alternative = env.HasUser() ? env.AlternativeKeyboard() : QString();

    int activeDrills = 0;
    qint64 totalRatio = 0;  // clamped once at the end, as Reactivate does
    QString line;
    while (NextBlockLine(file, line, QStringLiteral("Exercise object: eof in middle of exercise"))) {
        // A drill is read from its first four fields; the rest, mostly its text, is cut when asked for.
        const TLineFields f(line, u"=;", 4);
        const QStringView key = f.value(0);
        if (EqualsNoCase(key, QLatin1String("end exercise")))
            break;
        if (StartsWithNoCase(key, QLatin1String("event"))) {
            auto drill = std::make_unique<TEventLoader>();
            drill->ParseFromString(line, f);
            drill->Parent = this;
            drill->ResultTestName = ExerciseType;
            drill->EventNumber = int(EventLoaders.size()) + 1;
            if (DrillSelectorActive(key, materialBase, languageId, alternative)) {
                totalRatio += drill->VDurationRatio;
                // Only the drills that run count: layout variants do not crowd an exercise.
                // One warning per exercise: a long exercise must not bury the start in boxes.
                if (++activeDrills == kMaxActiveDrills + 1)
                    ShowCourseError(file, QStringLiteral("Exercise object: overflow max 20 events"));
            } else {
                drill->nonactive = true;
            }
            EventLoaders.push_back(std::move(drill));
        } else if (EqualsNoCase(key, QLatin1String("notes"))) {
            if (f.size() > 1)
                Notes = f[1].toString();
        } else if (EqualsNoCase(key, QLatin1String("type"))) {
            ExerciseType = f.value(1).toString();
        } else if (EqualsNoCase(key, QLatin1String("duration"))) {
            VDurationRatio = StrToIntDef(f.value(1), 0);
        }
    }
    TotalDurationRatio = int(std::clamp<qint64>(totalRatio, INT_MIN, INT_MAX));
    // The type as the last drill line writes it (not upper-cased); one copy per exercise.
    if (!EventLoaders.empty())
        PureExerciseType = TLineFields(EventLoaders.back()->EventString).value(1).toString();
}

bool TExercise::SaveToFile(TCourseFileWriter &file)
{
    return SaveToFile(file, WrittenDuration());
}

bool TExercise::SaveToFile(TCourseFileWriter &file, int writtenDuration)
{
    file.AddLine(QStringLiteral("   type=") + CourseLineValue(ExerciseType));
    if (const QString notes = CourseLineValue(Notes); !notes.isEmpty())
        file.AddLine(QStringLiteral("   notes=") + notes);
    file.AddLine(QStringLiteral("   duration=") + QString::number(writtenDuration));
    const std::vector<int> values = WrittenDrillValues();
    for (size_t d = 0; d < EventLoaders.size(); ++d)
        file.AddLine(QStringLiteral("    ") + EventLoaders[d]->UpdateString(values[d]));
    return true;
}

bool TExercise::GivesSeconds(const std::vector<int> &values) const
{
    qint64 sum = 0;
    for (size_t d = 0; d < EventLoaders.size(); ++d)
        if (!EventLoaders[d]->nonactive)
            sum += values[d];
    for (size_t d = 0; d < EventLoaders.size(); ++d) {
        const TEventLoader &e = *EventLoaders[d];
        if (e.nonactive)
            continue;
        const qint64 w = values[d];
        const int seconds = staticdurationsystem ? (w > 0 ? int(std::min<qint64>(w * 60, INT_MAX)) : int(w))
                                                 : DrillSeconds(VDuration, w, sum);
        if (seconds != e.VDuration)
            return false;
    }
    return true;
}

std::vector<int> TExercise::WrittenDrillValues() const
{
    std::vector<int> minutes, weights;
    bool zeroed = false;  // a drill with a weight would be written as untimed
    for (const auto &e : EventLoaders) {
        minutes.push_back(e->nonactive ? 0 : e->WrittenMinutes());
        weights.push_back(e->VDurationRatio);
        zeroed = zeroed || (!e->nonactive && minutes.back() == 0 && e->VDurationRatio != 0);
    }
    if (!zeroed && GivesSeconds(minutes))
        return minutes;
    if (staticdurationsystem || GivesSeconds(weights))
        return weights;
    std::vector<int> seconds;
    for (const auto &e : EventLoaders)
        if (!e->nonactive)
            seconds.push_back(e->VDuration);
    if (const auto solved = SolveDrillWeights(VDuration, seconds)) {
        size_t k = 0;
        for (size_t d = 0; d < EventLoaders.size(); ++d)
            if (!EventLoaders[d]->nonactive)
                weights[d] = (*solved)[k++];
    }
    return weights;
}

bool TExercise::Reactivate(QStringView materialBase, QStringView languageId, QStringView alternative)
{
    bool changed = false;
    qint64 total = 0;
    for (const auto &e : EventLoaders) {
        const bool active = DrillSelectorActive(e->eventKeyboard, materialBase, languageId, alternative);
        changed = changed || active == e->nonactive;
        e->nonactive = !active;
        if (active)
            total += e->VDurationRatio;
    }
    TotalDurationRatio = int(std::clamp<qint64>(total, INT_MIN, INT_MAX));
    return changed;
}

void TExercise::SetKeyLevel(int level)
{
    VKeyLevel = level;
    for (const auto &e : EventLoaders)
        e->KeyLevel = level;
}

bool TExercise::OnlyMessageEvents() const
{
    for (const auto &e : EventLoaders)
        if (e->EventType != u"HTMLMESSAGE")
            return false;
    return true;
}

void TExercise::SetDuration(int minutes)
{
    if (staticdurationsystem) {
        // Field 3 holds minutes: the exercise lasts as long as its active drills together.
        qint64 total = 0;
        if (OnlyMessageEvents())
            DynamicDuration = false;
        for (const auto &e : EventLoaders) {
            e->dynamicduration = DynamicDuration;
            if (e->VDuration > 0) {
                e->VDuration = int(std::clamp<qint64>(qint64(e->VDurationRatio) * 60, INT_MIN, INT_MAX));
                if (!e->nonactive)
                    total += e->VDurationRatio;
            }
        }
        VDuration = int(std::clamp<qint64>(total, INT_MIN, INT_MAX));
        return;
    }
    // Field 3 holds weights: the exercise's minutes are shared out in whole seconds.
    VDuration = minutes;
    qint64 sum = 0;
    for (const auto &e : EventLoaders)
        if (!e->nonactive)
            sum += e->VDurationRatio;
    if (sum == 0)
        sum = 1;
    TotalDurationRatio = int(std::clamp<qint64>(sum, INT_MIN, INT_MAX));
    for (const auto &e : EventLoaders)
        if (!e->nonactive)
            e->VDuration = DrillSeconds(minutes, e->VDurationRatio, sum);
}

int TExercise::WrittenDuration() const
{
    // Pages take their minutes from the course's default time, not from the lesson's minutes
    // that the other exercises share; written as they are they would shift every exercise's
    // share on each save. Put back on the lesson's scale they read back as the same minutes.
    if (staticdurationsystem || !Parent || !OnlyMessageEvents())
        return VDuration;
    const int lesson = Parent->VDuration;
    const int def = Parent->Parent ? Parent->Parent->DefaultDuration : 0;
    if (lesson == 0 || def <= 0)
        return VDurationRatio;  // no minutes came from the weight: keep the weight
    return int(std::clamp<qint64>(DivRoundHalfEven(qint64(VDuration) * lesson, def), INT_MIN, INT_MAX));
}

int TExercise::LessonNumber() const
{
    return Parent ? Parent->ChapterNumber : 0;
}

TEventLoader *TExercise::AddEvent(std::unique_ptr<TEventLoader> event)
{
    event->Parent = this;
    event->EventNumber = int(EventLoaders.size()) + 1;
    EventLoaders.push_back(std::move(event));
    return EventLoaders.back().get();
}

}  // namespace kv
