#pragma once
// A lesson ("chapter" in the file): the block between "begin chapter" and "end chapter" with
// the lesson's name, picture, duration share, introduced keys and exercises.
#include "Durations.h"
#include "Exercise.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace kv {

class ICourseBookMark;
class TContents;
class TStreamFile;
class TCourseFileWriter;

class TChapter {
public:
    // A new lesson as the editor makes it.
    TChapter();
    // Reads the block from a course file positioned after "begin chapter"; the file is left
    // after "end chapter". A listing lesson leaves the user profile alone.
    TChapter(TStreamFile &file, TContents *course, ICourseBookMark *bookMark, int number,
             bool listOnly = false);
    ~TChapter();
    TChapter(const TChapter &) = delete;
    TChapter &operator=(const TChapter &) = delete;

    bool SaveToFile(TCourseFileWriter &file);

    const std::vector<std::unique_ptr<TExercise>> &ListExercises() const { return Exercises; }
    int ExerciseItems() const { return int(Exercises.size()); }
    // Drills of exercise n (from 1); -1202 outside 1..ExerciseItems.
    int NumberOfEvents(int exercise) const;
    int Getpractisetime();
    bool LessonLocked();
    // Appends an exercise and makes the lesson its parent.
    TExercise *AddExercise(std::unique_ptr<TExercise> exercise);

    // The course identifier of the parent course, empty without one.
    QString CourseID() const;

    // The "durationpercent" value written, none for a lesson that read none and still has no
    // minutes of its own; *minutes: the lesson minutes it reads back as. The percentage is the
    // usual (minutes / practice time + 0.01) x 100 when that reads back to the same minutes,
    // else the smallest that does.
    std::optional<int> WrittenPercent(int *minutes = nullptr) const;
    // Shares the minutes again as read, with the course's duration system and default time as
    // they are now: a course may set them after its first lessons.
    void Resettle();
    // Whether the course's duration system or default time differ from those the minutes were
    // shared with.
    bool NeedsResettle() const;

    // The "duration" value of each exercise: their minutes (pages on the lesson's scale) when
    // those read back to the same minutes of every exercise, else the weights as read when they
    // do, else whole weights found that do, else the weights as read.
    std::vector<int> WrittenExerciseDurations(int lessonMinutes) const;
    // After an edit: the minutes and seconds of the lesson, its exercises and drills become
    // what saving and reading the lesson gives, and the weights those written. Where the
    // writer can reproduce the minutes shown, nothing the author sees changes.
    void Settle();

    // What the lesson remembers of how its minutes were read, for an undo to put back.
    struct DurationMemo {
        int percentAsRead, minutesRead, practiseRead, minutesSettled, defaultUsed;
        bool hasPercent;
        bool operator==(const DurationMemo &) const = default;
    };
    DurationMemo Memo() const;
    void SetMemo(const DurationMemo &memo);

    bool ListOnly = false;
    QString Title;
    QString ExtraDescr;
    int VDuration = 0;
    bool staticdurationsystem = false;
    bool hideexercises = false;
    bool DynamicDuration = false;
    int PractiseTime = 45;
    std::vector<std::unique_ptr<TExercise>> Exercises;
    QString PictureFile;
    QString mynewkeys;
    ICourseBookMark *BookMark = nullptr;
    TContents *Parent = nullptr;
    QString FinishString;
    int ChapterNumber = 0;
    QStringList KeyLevelDataList;
    // The block had a "durationpercent" line (a new lesson counts as having one).
    bool HasDurationPercent = true;

private:
    void ComputeMinutes();
    int ExamMinutes() const;

    int m_percentAsRead = 0;
    int m_minutesRead = 0;     // from "durationpercent", before an exam's minutes replace them
    int m_practiseRead = 0;
    int m_minutesSettled = 0;  // VDuration once shared among the exercises
    int m_defaultUsed = 0;  // the course's default time when the minutes were shared
};

}  // namespace kv
