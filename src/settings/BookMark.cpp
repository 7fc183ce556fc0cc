/*
 * Keeps a learner's place and progress in one course and stores them in a settings store under
 * keys "Crs.<CourseID>.<name>". save and load both refuse in revision mode 2 or without a course
 * id. CompletedPercent and TimeLeft derive their values from the counts and cache them in
 * VCompletedPercent and VTimeLeft.
 */
#include "BookMark.h"

#include "Services.h"
#include "StrUtils.h"
#include "User.h"

#include <algorithm>
#include <climits>

namespace kv {

void TBookMark::ClearData()
{
    // The course id and revision mode survive the reset; every other field returns to its default.
    const QString id = CourseID;
    const int mode = RevisionMode;
    *this = TBookMark();
    CourseID = id;
    RevisionMode = mode;
}

QString TBookMark::Key(const QString &name) const
{
    return QStringLiteral("Crs.") + CourseID + u'.' + name;
}

int TBookMark::CompletedPercent()
{
    // 64-bit and clamped: the counts come from the profile file and may be anything.
    VCompletedPercent = TotalExercises <= 0
                            ? 0
                            : int(std::clamp<qint64>(RoundHalfEven(double(CompletedExercises) * 100.0 / TotalExercises),
                                                     INT_MIN, INT_MAX));
    return VCompletedPercent;
}

int TBookMark::TimeLeft()
{
    const int p = CompletedPercent();
    qint64 left;
    // Up to 50% the estimate is the contents' total time minus the time studied. Above that it
    // extrapolates: at 75% with 600 studied, 25 × 600 / 75 = 200. Negative results become 0.
    if (p <= 50)
        left = qint64(ContentsTotalTime) - TimeStudied;
    else
        left = RoundHalfEven(double(100 - p) * double(TimeStudied) / double(p));
    VTimeLeft = int(std::clamp<qint64>(left, 0, INT_MAX));
    return VTimeLeft;
}

bool TBookMark::Usable(const char *doing) const
{
    // Revision mode 2 refuses silently; a missing id also reports error -4000.
    if (RevisionMode == 2)
        return false;
    if (CourseID.isEmpty()) {
        ReportError(-4000, QStringLiteral("Course data cannot be %1 without course id.").arg(QLatin1String(doing)));
        return false;
    }
    return true;
}

bool TBookMark::save(TDynamicSettings &DynSet)
{
    if (!Usable("saved"))
        return false;
    bool ok = true;
    // SetSetting runs before ok is tested, so every key is still written after a failure; ok only
    // records it.
    auto put = [&](const char *name, auto value) { ok = DynSet.SetSetting(Key(QLatin1String(name)), value) == 1 && ok; };
    put("Chapter", Chapter);
    put("Exercise", Exercise);
    put("Event", Event);
    put("CompExc", CompletedExercises);
    put("TotalExc", TotalExercises);
    put("CompPrc", CompletedPercent());
    put("Time", TimeStudied);
    put("Duration", LessonDuration);
    put("DurationSet", DurationSet);
    // Only a TUser store also saves the key level reached and copies it into ReachedKeyLevel.
    if (auto *user = dynamic_cast<TUser *>(&DynSet)) {
        put("KeyLevel", user->vKeyLevelGoing);
        user->ReachedKeyLevel = user->vKeyLevelGoing;
    }
    return ok;
}

bool TBookMark::load(TDynamicSettings &DynSet)
{
    if (!Usable("loaded"))
        return false;
    // The percent and key level are not read back; CompletedPercent recomputes the percent from
    // the counts.
    auto in = [&](const char *name) { return DynSet.GetSettingIn(Key(QLatin1String(name))); };
    Chapter = in("Chapter");
    Exercise = in("Exercise");
    Event = in("Event");
    CompletedExercises = in("CompExc");
    TotalExercises = in("TotalExc");
    TimeStudied = in("Time");
    LessonDuration = in("Duration");
    DurationSet = DynSet.GetSettingBo(Key(QStringLiteral("DurationSet")));
    return true;
}

}  // namespace kv
