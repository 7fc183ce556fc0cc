#pragma once
// A course's key levels for one layout: which "new keys" lines count, the levels they make in
// course order and the level each exercise studies up to. The tree, the verifier, structure
// edits and the runs all take their levels from here, so an exercise studies the same keys
// wherever it is shown or run.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace kv {

class IKeyLevelKeyboard;
class TChapter;
class TContents;
class TExercise;

// "new keys" counts for every layout, "new keys_" + base only for a layout of that material
// base; both compared without regard to case.
bool KeyLineCounts(QStringView key, QStringView materialBase);
// The same for a lesson line "key=value".
bool KeyEntryCounts(QStringView entry, QStringView materialBase);

// Where the lesson's lines stand: entry k is how many of the lesson's lines the exercise k
// studies (its list is that prefix of the lesson's list), never fewer than its predecessor's.
std::vector<qsizetype> KeyLineCountsOf(const TChapter &lesson);

// Each exercise's level, from the lines that count for the material base. add(value) takes
// one line's value as a level and answers the number of levels after it (an expansion that
// gives nothing adds none). An exercise studies the levels of the lines before it.
QHash<const TExercise *, int> LayOutKeyLevels(const TContents &course, QStringView materialBase,
                                              const std::function<int(const QString &value)> &add);

// The levels expanded with a layout's keys, and each exercise's level.
struct CourseKeyLevels {
    QStringList levels;  // level n at n - 1
    QHash<const TExercise *, int> exercises;
    // The exercise's level; fallback for one that is not in the course laid out.
    int LevelOf(const TExercise *exercise, int fallback) const { return exercises.value(exercise, fallback); }
};
// keyboard null: the values as written (SEMICOLON as ";").
CourseKeyLevels ExpandedKeyLevels(const TContents &course, QStringView materialBase, IKeyLevelKeyboard *keyboard);

}  // namespace kv
