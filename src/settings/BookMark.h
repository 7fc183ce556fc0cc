#pragma once
// Where a user is in a course and how far the course is done, kept in the user's profile
// under keys "Crs.<course id>.<name>".
#include <QString>

namespace kv {

class TDynamicSettings;

class TBookMark {
public:
    // Progress back to the start: every value 0 or empty and results saved again. The
    // course id and the review mode stay, so the cleared mark can still be saved.
    void ClearData();
    // Nothing in review-wizard mode; without a course id an error is logged and nothing
    // happens. Answer whether the keys were written or read.
    bool save(TDynamicSettings &DynSet);
    bool load(TDynamicSettings &DynSet);

    // Exercises done in percent, rounded; 0 without exercises.
    int CompletedPercent();
    // Time still needed: the planned rest up to half way, beyond it extrapolated from the
    // pace so far; never below 0.
    int TimeLeft();

    // "Crs." + course id + "." + name.
    QString Key(const QString &name) const;

    QString CourseID;
    QString CourseName;
    QString LessonName;
    QString LessonInfo;
    int Chapter = 0;
    int Exercise = 0;
    int Event = 0;
    int CompletedExercises = 0;
    int TotalExercises = 0;
    int ContentsTotalTime = 0;
    int TimeStudied = 0;
    int LessonDuration = 0;
    bool DurationSet = false;
    int RevisionMode = 0;  // 2: review wizard, nothing is saved or loaded
    int ResultShowMode = 0;
    bool SaveResults = true;
    int ExerciseFontSize = 0;
    int WordCorrectLoops = 0;
    int WordMaxLoops = 0;
    int textpointer = 0;
    int VCompletedPercent = 0;
    int VTimeLeft = 0;

private:
    // False in review-wizard mode, and without a course id (then logged: "cannot be <doing>").
    bool Usable(const char *doing) const;
};

}  // namespace kv
