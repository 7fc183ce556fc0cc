#pragma once
// An exercise: the block between "begin exercise" and "end exercise" of a lesson, with its
// title, notes, relative duration and drill lines.
#include "DrillList.h"
#include "EventLdr.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace kv {

class ICourseBookMark;
class TChapter;
class TStreamFile;
class TCourseFileWriter;

class TExercise {
public:
    // A new exercise as the editor makes it.
    TExercise();
    // Reads the block from a course file positioned after "begin exercise"; the file is left
    // after "end exercise".
    TExercise(TStreamFile &file, bool staticDurationSystem, ICourseBookMark *bookMark);
    ~TExercise();
    TExercise(const TExercise &) = delete;
    TExercise &operator=(const TExercise &) = delete;

    // Writes the block with WrittenDuration() as its "duration", or with the value given (the
    // lesson settles it for all its exercises together).
    bool SaveToFile(TCourseFileWriter &file);
    bool SaveToFile(TCourseFileWriter &file, int writtenDuration);
    // Field 3 of each drill as written (inactive drills write theirs as read): the whole
    // minutes when they read back as the seconds shown, else the weights as read when they
    // do, else whole weights found that do, else the weights as read.
    std::vector<int> WrittenDrillValues() const;

    // Marks each drill active or not for the layout given (as reading does) and answers whether
    // any drill changed.
    bool Reactivate(QStringView materialBase, QStringView languageId, QStringView alternative);
    // Sets the key level of the exercise and of every drill.
    void SetKeyLevel(int level);
    // Minutes from the lesson: turns the drills' field 3 into seconds.
    void SetDuration(int minutes);
    int Duration() const { return VDuration; }
    int NumberOfEvents() const { return int(EventLoaders.size()); }
    // True when every drill is an "HTMLMESSAGE" page, also without drills.
    bool OnlyMessageEvents() const;
    int LessonNumber() const;
    // The "duration" value written: the minutes, which read back as the relative duration.
    int WrittenDuration() const;
    // Appends a drill and makes the exercise its parent.
    TEventLoader *AddEvent(std::unique_ptr<TEventLoader> event);

    int ExerciseNumber = 0;
    QString ExerciseType = QStringLiteral("MESSAGE");
    QString PureExerciseType;
    int VDuration = 5;
    int VDurationRatio = 100;
    int VKeyLevel = 0;
    TDrillList EventLoaders{this};
    int TotalDurationRatio = 0;
    bool staticdurationsystem = false;
    bool DynamicDuration = false;
    TChapter *Parent = nullptr;
    ICourseBookMark *BookMark = nullptr;
    QString Notes;
    int nonactiveevents = 0;
    QStringList KeyLevelList;

private:
    // Whether field 3 values (one per drill) read back as the drills' seconds.
    bool GivesSeconds(const std::vector<int> &values) const;
};

}  // namespace kv
