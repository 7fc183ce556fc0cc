#pragma once
// Result records of drill runs and the user's results store, kept as "Re" + number entries in
// the profile's settings file; the store keeps the most telling result per exercise.
#include "UserStats.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace kv {

class TDynamicSettings;

class TResultItem {
public:
    explicit TResultItem(int id = 0) : UniqueID(id) {}

    int UniqueID = 0;
    QString IDFormat;           // "BKM", "NAME" or empty
    QString DataFormat = QStringLiteral("STD");
    QString SubType = QStringLiteral("0");
    QString IDName;
    QString Course;
    int Lesson = 0, Exercise = 0, Event = 0;
    bool Checked = false;
    double DateTime = 0;
    int Duration = 0;
    int TypingTime = 0;
    bool Completed = false;
    int FullTime = 0;
    int CumulativeTypingTime = 0;
    int GrossSpeed = 0, NetSpeed = 0;
    int Accuracy = 0, Rhythm = 0, Efficiency = 0;
    int DiffIndex = 0;
    int GrossHits = 0, Errors = 0, ErrorFactor = 0;
    QString Tip;           // not stored
    bool Started = false;  // not stored
    bool Passed = false;
    QString TestName;
    int Score = 0;

    // 0 for a readable entry; -1 or -2 when the stored text could not be read: the entry is
    // then kept as RawText, skipped by every query and written back unchanged.
    int LoadStatus = 0;
    QString RawText;

    void Reset();
    // Everything but UniqueID (and the id of its typed-texts file).
    void CopyFrom(const TResultItem &other);
    // The stored entry text.
    QString ToText() const;
    // Answers the id, or -1 / -2 for an entry that cannot be read.
    int FromText(int id, QStringView text);
    // Key "Re" + id of the store; -3 when missing.
    int Load(int id, TDynamicSettings &file);
    void Save(int position, TDynamicSettings &file) const;

    bool Readable() const { return LoadStatus >= 0; }

private:
    friend class TResults;
    int m_textId = -1;  // the number of its ".TT" file on disk; -1: UniqueID
};

class TResults : public IUserResults {
public:
    std::vector<std::unique_ptr<TResultItem>> ResultList;
    int highestID = 0;

    void Clear();
    void Load(TDynamicSettings &profile) override;
    void Save(TDynamicSettings &profile) override;
    // Renames the typed-texts files of renumbered entries once the profile is written.
    void Saved(TDynamicSettings &profile, bool written) override;

    void AddResult(const TResultItem &result);
    static int GetResultPriority(const TResultItem *result);
    int GetResultIndex(const QString &idName) const;
    TResultItem *GetResult(const QString &idName) const;
    int GetResultIndex(const QString &course, int lesson, int exercise) const;
    TResultItem *GetResult(const QString &course, int lesson, int exercise) const;
    QList<TResultItem *> GetCourseResults(const QString &course, bool orderByTime) const;
    QList<TResultItem *> GetTestResults(bool orderByTime) const;
    TResultItem *GetLastTestResult() const;
    QList<TResultItem *> GetResultList(const TResultItem &condition, bool orderByTime, bool orderByNumbers) const;
    bool ExerciseChecked(const QString &course, int lesson, int exercise) const;
    void MarkExerciseUnChecked(const TResultItem &result);
    int CheckedExercises(const QString &course) const;
    QList<int> GetValues(const QString &valueType, const QString &course, QStringList *details) const;
    QList<int> GetSortedValues(const QString &valueType, const QString &course, QStringList *details) const;

    // The profile's files without extension ("<data>/<name>"); typed texts are this + ".TT" + id.
    void SetProfileBase(const QString &base) { m_base = base; }
    QString TypedTextFile(int id) const;
    // The typed-texts file an entry of this store keeps (empty without a profile base).
    QString TypedTextFileOf(const TResultItem &item) const
    {
        return TypedTextFile(item.m_textId >= 0 ? item.m_textId : item.UniqueID);
    }

private:
    int NextId() const;
    // The typed texts of a test result move with its data to the receiving entry.
    void Assign(TResultItem &to, const TResultItem &from);
    QString m_base;
    int m_maxId = -1;  // highest UniqueID in the list
};

}  // namespace kv
