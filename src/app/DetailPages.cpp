/*
 * Builds the plain data that the course, lesson and exercise pages and the drill context show. It
 * reads fields straight from the course objects and translates every label under the "DetailPages"
 * context. MakeCoursePage maps the course's duration system, keyboard layout and language code
 * onto indexes into the lists the caller passes. NewKeyRows filters "new keys" lines for the
 * lesson and exercise pages. RebuildKeyLevels clears the environment's key levels and lays out one
 * course's levels again; KeysOf runs it before asking the user for the studied and new keys at the
 * exercise's level.
 */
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

#include <QCoreApplication>

#include <algorithm>
#include <climits>

namespace kv::app {

CoursePageData MakeCoursePage(const TContents &c, const QStringList &layoutValues, int keyboardItems,
                          const QStringList &languageNames, const QStringList &languageCodes)
{
    CoursePageData p;
    p.description = c.Description;
    p.shortName = c.Name;
    p.newKeysLoop = QString::number(c.newkeysloops);
    p.wordLoop = QString::number(c.wordloop);
    p.wordMaxLoop = QString::number(c.wordmaxloop);
    p.info1 = QCoreApplication::translate("DetailPages", "  Amount of Lessons: %1").arg(c.Chapters.size());
    p.totalDuration = (c.staticDurationsystem ? QCoreApplication::translate("DetailPages", "  Total Duration: %1 (Static)") : QCoreApplication::translate("DetailPages", "  Total Duration: %1 (Dynamic)"))
                          .arg(FormatMinutes(CourseMinutes(c)));
    p.info2 = QCoreApplication::translate("DetailPages", "  Course file name: %1").arg(c.PureFileName);
    p.info3 = QCoreApplication::translate("DetailPages", "  Review Database: %1").arg(c.vWizardName);

    // Each numeric choice is shown as minutes and any other choice as it stands. For example,
    // choices "30", " 45 " and "free" become "30 min.", "45 min." and "free". A default of 3 is
    // out of range for those three items, so it gives -1.
    if (c.staticDurationsystem) {
        // A static course without "lessondurations" has no choices to offer.
        // Shown in the words the other lesson times use: "30" reads "30 min.".
        if (c.DurationChoices)
            for (const QString &choice : *c.DurationChoices) {
                int minutes = 0;
                p.timeItems << (TryStrToInt(choice.trimmed(), minutes) ? QCoreApplication::translate("DetailPages", "%1 min.").arg(minutes) : choice);
            }
        p.timeIndex =
            c.staticDefaultduration >= 0 && c.staticDefaultduration < p.timeItems.size() ? c.staticDefaultduration : -1;
    } else {
        // The dynamic system always offers these five entries. timeIndex is the entry whose
        // minutes equal DefaultDuration: 35 picks 2, while 40 matches nothing and keeps 0 ("no
        // time limit").
        p.timeItems = {QCoreApplication::translate("DetailPages", "no time limit"), QCoreApplication::translate("DetailPages", "%1 min.").arg(25), QCoreApplication::translate("DetailPages", "%1 min.").arg(35), QCoreApplication::translate("DetailPages", "%1 min.").arg(45),
                       QCoreApplication::translate("DetailPages", "%1 min.").arg(60)};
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
    // A matching definition is chosen at i + 1 because entry 0 of the keyboard list is "All
    // keyboards": layout "us" against {"GERMAN", "US"} gives 2. An empty layout is contained in
    // every definition, so it picks the first one.
    for (qsizetype i = 0; i < layoutValues.size(); ++i) {
        if (layoutValues[i].toUpper().contains(layout)) {
            p.keyboardIndex = int(i) + 1;
            chosen = true;
            break;
        }
        // The last two entries of the keyboard list are Numpad and the manager's choice. They take
        // no alternate keyboards.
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
    // When no entry is chosen, the course's alternate flag is kept aside as dropped and the
    // checkbox is disabled.
    if (!chosen) {
        p.alternateDropped = c.alternateKeyboards;
        p.alternateEnabled = false;
    }
    // This guards the Numpad and manager positions against a short list. With keyboardItems 0, -2
    // or -1 becomes -1; otherwise an out-of-range index falls back to 0.
    if (p.keyboardIndex < 0 || p.keyboardIndex >= keyboardItems)
        p.keyboardIndex = keyboardItems > 0 ? 0 : -1;
    p.alternateChecked = c.alternateKeyboards && !p.alternateDropped;

    p.languageItems = languageNames;
    // A code is first looked up exactly, then compared case-insensitively. For example, lang " de
    // " with codes {"en", "de"} misses the exact "DE" lookup and the loop finds 1. A code that is
    // unknown, or whose index lies beyond the names, is appended and selected.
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

// Each line is split at its first '='; a line without '=' has an empty value. A key "new keys" in
// any case gives its value. "new keys_<base>" gives the value marked for that layout, so "New
// Keys_GERMAN=äö" with base "GERMAN" becomes "äö [GERMAN layout only]". Every other line, and
// layout lines when the base is empty, is dropped.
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
            rows << QCoreApplication::translate("DetailPages", "%1 [%2 layout only]").arg(value, materialBase);
    }
    return rows;
}

LessonPageData MakeLessonPage(const TChapter &lesson, const QString &materialBase)
{
    LessonPageData p;
    // A lesson with no key data shows only these two hint rows, because NewKeyRows then adds
    // nothing.
    if (lesson.KeyLevelDataList.isEmpty())
        p.newKeys << QCoreApplication::translate("DetailPages", "This lesson does not have any introduced keys yet.")
                  << QCoreApplication::translate("DetailPages", "Please add an exercise in order to define the keys.");
    p.newKeys << NewKeyRows(lesson.KeyLevelDataList, materialBase);
    p.name = lesson.Title;
    p.duration = QString::number(lesson.VDuration);
    p.durationEnabled = !lesson.staticdurationsystem;
    // The course's practise time is the total the dynamic label measures against; a lesson without
    // a course shows 0.
    const int practise = lesson.Parent ? lesson.Parent->PractiseTime : 0;
    p.durationLabel = lesson.staticdurationsystem
                          ? QCoreApplication::translate("DetailPages", "minutes")
                          : QCoreApplication::translate("DetailPages", "minutes of %1 min.").arg(practise);
    p.info1 = QCoreApplication::translate("DetailPages", "Amount of Exercises: %1").arg(lesson.Exercises.size());
    return p;
}

ExercisePageData MakeExercisePage(const TExercise &ex, const QString &materialBase)
{
    ExercisePageData p;
    // previous is the exercise just before this one in its lesson. The scan starts at index 1, so
    // the first exercise, or one without a lesson, has none.
    const TExercise *previous = nullptr;
    if (ex.Parent) {
        const auto &list = ex.Parent->Exercises;
        for (size_t i = 1; i < list.size(); ++i)
            if (list[i].get() == &ex)
                previous = list[i - 1].get();
    }
    // Each line goes through NewKeyRows alone, so lines that give no row are skipped. A row is
    // marked inherited when the previous exercise holds the identical line.
    for (const QString &line : ex.KeyLevelList) {
        const QStringList row = NewKeyRows({line}, materialBase);
        if (row.isEmpty())
            continue;
        p.newKeys << (previous && previous->KeyLevelList.contains(line) ? QCoreApplication::translate("DetailPages", "%1 [Inherited]").arg(row.front())
                                                                        : row.front());
    }
    p.duration = QString::number(ex.VDuration);
    p.durationEnabled = !ex.staticdurationsystem;
    p.name = ex.ExerciseType;
    p.notes = ex.Notes;
    const int lessonMinutes = ex.Parent ? ex.Parent->VDuration : 0;
    p.durationLabel = ex.staticdurationsystem ? QCoreApplication::translate("DetailPages", "minutes") : QCoreApplication::translate("DetailPages", "minutes of lesson duration %1 min.").arg(lessonMinutes);
    p.info1 = QCoreApplication::translate("DetailPages", "Amount of drills in this exercise: %1").arg(ex.EventLoaders.size());
    const QString base = materialBase.toUpper();
    // The note compares the count of drills inactive for the layout with all drills. A count of 0
    // or less reads as full support.
    if (ex.nonactiveevents > 0)
        p.info2 = QCoreApplication::translate("DetailPages", "Note: %1 of %2 drills are not active for current %3 layout")
                      .arg(ex.nonactiveevents)
                      .arg(ex.EventLoaders.size())
                      .arg(base);
    else
        p.info2 = QCoreApplication::translate("DetailPages", "All drills are supported by the current %1 keyboard layout").arg(base);
    return p;
}

DrillContext MakeDrillContext(TEventLoader &drill)
{
    DrillContext d;
    const TExercise *ex = drill.Parent;
    // The course is reached through the exercise's lesson; any missing link leaves the margin and
    // minutes at 0.
    const TContents *course = ex && ex->Parent ? ex->Parent->Parent : nullptr;
    if (ex && ex->staticdurationsystem)
        d.durationLabel = QCoreApplication::translate("DetailPages", "minutes (+0..%1 min.)").arg(course ? course->EventDurationMargin : 0);
    else
        d.durationLabel = QCoreApplication::translate("DetailPages", "minutes of exercise duration %1 min.").arg(ex ? ex->VDuration : 0);
    // VDuration holds seconds, which is how the gauge reads it too; it is shown in minutes.
    d.duration = QString::number(drill.VDuration / 60);
    d.objective = 0;
    // With fewer than 15 fields, all five goals show "0". Otherwise fields 11 to 15 fill them in
    // order, and the objective comes from field 16 only when it exists, with non-numbers read as
    // 0.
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
    // Clearing first keeps levels of a course read earlier from mixing in. AddKeyLevel is called
    // for each value the layout produces, and the map answers each exercise's level.
    env.ClearKeyLevels();
    return LayOutKeyLevels(course, env.MaterialBase(), [&env](const QString &value) { return env.AddKeyLevel(value); });
}

ExerciseKeys KeysOf(TExercise &ex, TUser &user, ICourseEnvironment &env)
{
    // VKeyLevel is the fallback when the exercise has no course or the rebuilt map lacks it. The
    // levels are laid out again on every call.
    int level = ex.VKeyLevel;
    if (ex.Parent && ex.Parent->Parent)
        level = RebuildKeyLevels(*ex.Parent->Parent, env).value(&ex, level);
    // The level is set as in progress before the user is asked, so the keys are read at that
    // level.
    env.SetKeyLevelInProgress(level);
    return {user.StudiedKeys(level), user.NewKeys(level)};
}

} // namespace kv::app
