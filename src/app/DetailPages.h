#pragma once
// What the course, lesson and exercise pages and the drill context show for a model object,
// computed without widgets so it can be checked directly.
#include "LessonPlan.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>

namespace kv {
class ICourseEnvironment;
class TContents;
class TChapter;
class TExercise;
class TEventLoader;
class TUser;
} // namespace kv

namespace kv::app {

// The duration figures live with the lesson plan, which writes them too.
using kv::CourseMinutes;
using kv::FormatMinutes;
using kv::LessonMinutes;

struct CoursePageData {
    QString description, shortName;
    QString newKeysLoop, wordLoop, wordMaxLoop;
    QString info1, totalDuration, info2, info3;
    QStringList timeItems;
    int timeIndex = -1;
    int keyboardIndex = 0;
    bool alternateEnabled = true;
    bool alternateChecked = false;
    // The layout matches no definition: the course's alternate-keyboards flag does not apply
    // and shows off. The course keeps it until the author edits the course page.
    bool alternateDropped = false;
    // The language box: the installation's languages, and the course's own code after them
    // when it is not one of them; -1 (nothing chosen) for a course without a language.
    QStringList languageItems;
    int languageIndex = -1;
};

// layoutValues: the program settings' layout definitions; keyboardItems: the number of
// entries of the keyboard list ("All keyboards", the layouts, "Numpad", the manager's
// choice). languageNames and languageCodes: the installation's languages, in the same order.
// Showing a course never changes it.
CoursePageData MakeCoursePage(const kv::TContents &course, const QStringList &layoutValues, int keyboardItems,
                          const QStringList &languageNames = {}, const QStringList &languageCodes = {});

// The rows of a "new keys" list: plain entries as their keys, entries of the active layout
// marked as such, other layouts' entries left out.
QStringList NewKeyRows(const QStringList &lines, const QString &materialBase);

struct LessonPageData {
    QStringList newKeys;
    QString name, duration, durationLabel, info1;
    bool durationEnabled = true;
};
LessonPageData MakeLessonPage(const kv::TChapter &lesson, const QString &materialBase);

struct ExercisePageData {
    QStringList newKeys;
    QString name, duration, durationLabel, notes, info1, info2;
    bool durationEnabled = true;
};
ExercisePageData MakeExercisePage(const kv::TExercise &exercise, const QString &materialBase);

struct DrillContext {
    QString duration, durationLabel;
    // GoalAccu, GoalSpmi, GoalSpme, goalspmax, goalkey: fields 11 to 15.
    std::array<QString, 5> goals;
    int objective = 0;
};
DrillContext MakeDrillContext(kv::TEventLoader &drill);

// The profile's key levels belong to whichever course was read last; this lays out the key
// levels of course again, as reading it did, so the keys of its exercises are its own. Answers
// each exercise's level.
QHash<const kv::TExercise *, int> RebuildKeyLevels(kv::TContents &course, kv::ICourseEnvironment &env);

struct ExerciseKeys {
    QString studied, fresh;
};
// The studied and new keys at the exercise's key level, with its course's levels in place.
ExerciseKeys KeysOf(kv::TExercise &exercise, kv::TUser &user, kv::ICourseEnvironment &env);

} // namespace kv::app
