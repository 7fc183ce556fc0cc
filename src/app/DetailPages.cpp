#include "DetailPages.h"

#include "Chapter.h"
#include "Contents.h"
#include "CourseEnv.h"
#include "CourseKeyLevels.h"
#include "EventLdr.h"
#include "Exercise.h"
#include "Services.h"
#include "StrUtils.h"
#include "User.h"

#include <algorithm>
#include <climits>

namespace kv::app {

QString FormatMinutes(int minutes)
{
    QString out;
    if (minutes >= 60)
        out = QString::number(minutes / 60) + QStringLiteral(" h ");
    return out + QString::number(minutes % 60) + T(372);
}

int LessonMinutes(const TChapter &lesson)
{
    if (!lesson.staticdurationsystem)
        return lesson.VDuration;
    // Minutes of the active drills that take time, as the lesson adds them up.
    qint64 total = 0;
    for (const auto &ex : lesson.Exercises)
        for (const auto &e : ex->EventLoaders)
            if (e->VDuration > 0 && !e->nonactive)
                total += e->VDurationRatio;
    return int(std::clamp<qint64>(total, INT_MIN, INT_MAX));
}

int CourseMinutes(const TContents &course)
{
    qint64 total = 0;
    for (const auto &lesson : course.Chapters)
        total += LessonMinutes(*lesson);
    return int(std::clamp<qint64>(total, INT_MIN, INT_MAX));
}

CoursePageData MakeCoursePage(const TContents &c, const QStringList &layoutValues, int keyboardItems,
                          const QStringList &languageNames, const QStringList &languageCodes)
{
    CoursePageData p;
    p.description = c.Description;
    p.shortName = c.Name;
    p.newKeysLoop = QString::number(c.newkeysloops);
    p.wordLoop = QString::number(c.wordloop);
    p.wordMaxLoop = QString::number(c.wordmaxloop);
    p.info1 = QStringLiteral("  Amount of Lessons: ") + QString::number(c.Chapters.size());
    p.totalDuration = QStringLiteral("  Total Duration: ") + FormatMinutes(CourseMinutes(c)) +
                      (c.staticDurationsystem ? QStringLiteral(" (Static)") : QStringLiteral(" (Dynamic)"));
    p.info2 = QStringLiteral("  Course file name: ") + c.PureFileName;
    p.info3 = QStringLiteral("  Review Database: ") + c.vWizardName;

    if (c.staticDurationsystem) {
        // A static course without "lessondurations" has no choices to offer.
        // Shown in the words the other lesson times use: "30" reads "30 min.".
        if (c.DurationChoices)
            for (const QString &choice : *c.DurationChoices) {
                int minutes = 0;
                p.timeItems << (TryStrToInt(choice.trimmed(), minutes) ? QString::number(minutes) + QStringLiteral(" min.") : choice);
            }
        p.timeIndex =
            c.staticDefaultduration >= 0 && c.staticDefaultduration < p.timeItems.size() ? c.staticDefaultduration : -1;
    } else {
        p.timeItems = {QStringLiteral("no time limit"), QStringLiteral("25 min."), QStringLiteral("35 min."),
                       QStringLiteral("45 min."), QStringLiteral("60 min.")};
        static const int minutes[] = {0, 25, 35, 45, 60};
        p.timeIndex = 0;
        for (int i = 0; i < 5; ++i)
            if (c.DefaultDuration == minutes[i])
                p.timeIndex = i;
    }

    p.keyboardIndex = 0;
    p.alternateEnabled = true;
    bool chosen = false;
    const QString layout = c.vKeyboardLayout.toUpper();
    for (qsizetype i = 0; i < layoutValues.size(); ++i) {
        if (layoutValues[i].toUpper().contains(layout)) {
            p.keyboardIndex = int(i) + 1;
            chosen = true;
            break;
        }
        if (layout.contains(QStringLiteral("NUMPAD"))) {
            p.keyboardIndex = keyboardItems - 2;
            p.alternateEnabled = false;
            chosen = true;
        } else if (layout.contains(QStringLiteral("POLICY"))) {
            p.keyboardIndex = keyboardItems - 1;
            p.alternateEnabled = false;
            chosen = true;
        }
    }
    if (!chosen) {
        p.alternateDropped = c.alternateKeyboards;
        p.alternateEnabled = false;
    }
    if (p.keyboardIndex < 0 || p.keyboardIndex >= keyboardItems)
        p.keyboardIndex = keyboardItems > 0 ? 0 : -1;
    p.alternateChecked = c.alternateKeyboards && !p.alternateDropped;

    p.languageItems = languageNames;
    const QString code = c.lang.trimmed().toUpper();
    if (!code.isEmpty()) {
        p.languageIndex = int(languageCodes.indexOf(code));
        for (qsizetype i = 0; i < languageCodes.size() && p.languageIndex < 0; ++i)
            if (languageCodes[i].toUpper() == code)
                p.languageIndex = int(i);
        if (p.languageIndex < 0 || p.languageIndex >= p.languageItems.size()) {
            p.languageItems << code;
            p.languageIndex = int(p.languageItems.size()) - 1;
        }
    }
    return p;
}

QStringList NewKeyRows(const QStringList &lines, const QString &materialBase)
{
    QStringList rows;
    const QString own = QStringLiteral("new keys_") + materialBase;
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        const QString key = eq < 0 ? line : line.left(eq);
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        if (key.compare(QStringLiteral("new keys"), Qt::CaseInsensitive) == 0)
            rows << value;
        else if (!materialBase.isEmpty() && key.compare(own, Qt::CaseInsensitive) == 0)
            rows << value + QStringLiteral(" [") + materialBase + QStringLiteral(" layout only]");
    }
    return rows;
}

LessonPageData MakeLessonPage(const TChapter &lesson, const QString &materialBase)
{
    LessonPageData p;
    if (lesson.KeyLevelDataList.isEmpty())
        p.newKeys << QStringLiteral("This lesson does not have any introduced keys yet.")
                  << QStringLiteral("Please add an exercise in order to define the keys.");
    p.newKeys << NewKeyRows(lesson.KeyLevelDataList, materialBase);
    p.name = lesson.Title;
    p.duration = QString::number(lesson.VDuration);
    p.durationEnabled = !lesson.staticdurationsystem;
    const int practise = lesson.Parent ? lesson.Parent->PractiseTime : 0;
    p.durationLabel = lesson.staticdurationsystem
                          ? QStringLiteral("minutes")
                          : QStringLiteral("minutes of ") + QString::number(practise) + QStringLiteral(" min.");
    p.info1 = QStringLiteral("Amount of Exercises: ") + QString::number(lesson.Exercises.size());
    return p;
}

ExercisePageData MakeExercisePage(const TExercise &ex, const QString &materialBase)
{
    ExercisePageData p;
    const TExercise *previous = nullptr;
    if (ex.Parent) {
        const auto &list = ex.Parent->Exercises;
        for (size_t i = 1; i < list.size(); ++i)
            if (list[i].get() == &ex)
                previous = list[i - 1].get();
    }
    for (const QString &line : ex.KeyLevelList) {
        const QStringList row = NewKeyRows({line}, materialBase);
        if (row.isEmpty())
            continue;
        p.newKeys << (previous && previous->KeyLevelList.contains(line) ? row.front() + QStringLiteral(" [Inherited]")
                                                                        : row.front());
    }
    p.duration = QString::number(ex.VDuration);
    p.durationEnabled = !ex.staticdurationsystem;
    p.name = ex.ExerciseType;
    p.notes = ex.Notes;
    const int lessonMinutes = ex.Parent ? ex.Parent->VDuration : 0;
    p.durationLabel = ex.staticdurationsystem ? QStringLiteral("minutes")
                                              : QStringLiteral("minutes of lesson duration ") +
                                                    QString::number(lessonMinutes) + QStringLiteral(" min.");
    p.info1 = QStringLiteral("Amount of drills in this exercise: ") + QString::number(ex.EventLoaders.size());
    const QString base = materialBase.toUpper();
    if (ex.nonactiveevents > 0)
        p.info2 = QStringLiteral("Note: ") + QString::number(ex.nonactiveevents) + QStringLiteral(" of ") +
                  QString::number(ex.EventLoaders.size()) + QStringLiteral(" drills are not active for current ") +
                  base + QStringLiteral(" layout");
    else
        p.info2 =
            QStringLiteral("All drills are supported by the current ") + base + QStringLiteral(" keyboard layout");
    return p;
}

DrillContext MakeDrillContext(TEventLoader &drill)
{
    DrillContext d;
    const TExercise *ex = drill.Parent;
    const TContents *course = ex && ex->Parent ? ex->Parent->Parent : nullptr;
    if (ex && ex->staticdurationsystem)
        d.durationLabel = QStringLiteral("minutes (+0..") + QString::number(course ? course->EventDurationMargin : 0) +
                          QStringLiteral(" min.)");
    else
        d.durationLabel = QStringLiteral("minutes of exercise duration ") + QString::number(ex ? ex->VDuration : 0) +
                          QStringLiteral(" min.");
    d.duration = QString::number(drill.VDuration / 60);
    d.objective = 0;
    if (drill.FieldCount() < 15) {
        d.goals.fill(QStringLiteral("0"));
    } else {
        for (int i = 0; i < 5; ++i)
            d.goals[size_t(i)] = drill.Field(11 + i);
        if (drill.FieldCount() > 15)
            d.objective = StrToIntDef(drill.Field(16), 0);
    }
    return d;
}

QHash<const TExercise *, int> RebuildKeyLevels(TContents &course, ICourseEnvironment &env)
{
    env.ClearKeyLevels();
    return LayOutKeyLevels(course, env.MaterialBase(), [&env](const QString &value) { return env.AddKeyLevel(value); });
}

ExerciseKeys KeysOf(TExercise &ex, TUser &user, ICourseEnvironment &env)
{
    int level = ex.VKeyLevel;
    if (ex.Parent && ex.Parent->Parent)
        level = RebuildKeyLevels(*ex.Parent->Parent, env).value(&ex, level);
    env.SetKeyLevelInProgress(level);
    return {user.StudiedKeys(level), user.NewKeys(level)};
}

} // namespace kv::app
