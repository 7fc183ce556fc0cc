#pragma once
// One drill line of an exercise: the selector, the drill type keyword, the duration and the
// type's own fields, parsed for the editor and the drill engine and rebuilt for writing.
#include <QString>
#include <QStringList>
#include <memory>

namespace kv {

class TExercise;
class TLineFields;

class TEventLoader {
public:
    TEventLoader() = default;
    // Reading makes and packs hundreds of thousands of drills: they come from a free list
    // instead of the general heap, which is several times slower at it.
    static void *operator new(std::size_t size);
    static void operator delete(void *p, std::size_t size) noexcept;
    static std::unique_ptr<TEventLoader> CreateFromString(const QString &line);
    // Parses line (trimmed, as in the file); the line is kept whole.
    void ParseFromString(const QString &line);
    // fields: at least the line's first four (TLineFields with maxFields 4 will do).
    void ParseFromString(const QString &line, const TLineFields &fields);
    // The line to write; also stored in EventString. A line of fewer than three fields is
    // given back exactly as read. Field 3 of an active drill holds what its exercise writes
    // there (TExercise::WrittenDrillValues), or duration.
    QString UpdateString();
    QString UpdateString(int duration);
    // The line a save writes, without storing it: what views and dumps show.
    QString WrittenLine() const;
    QString WrittenLine(int duration) const;
    // Whole minutes of an active drill as written: 1 for 1 to 59 seconds.
    int WrittenMinutes() const;

    int LessonNumber() const;
    int ExerciseNumber() const;

    // Every field of the line. A course holds many drills and most are never opened, so the
    // list is made from EventString when first asked for.
    const QStringList &RowList() const;
    // The list for changes; UpdateString builds the line from it.
    QStringList &MutableRowList();
    void SetRowList(const QStringList &fields);
    // Takes another drill's content (a kept copy of this one) but stays where it is in its exercise.
    void AssignInPlace(const TEventLoader &from);
    // Field n counting from 1, empty when the line has fewer fields.
    QString Field(int n) const;
    int FieldCount() const { return int(RowList().size()); }
    // Fields 11 to 15 are goals only on a line of at least 15 fields.
    bool HasGoals() const;

    int VDuration = 0;       // field 3 as read, seconds once the exercise has computed it
    int VDurationRatio = 0;  // field 3 as read
    QString EventType;       // field 2, upper case
    bool dynamicduration = false;
    QString DataFileName;    // text file named by field 4
    int EventNumber = 0;     // position in the exercise, from 1
    QString EventString;     // the line as last read or built
    QString eventKeyboard;   // field 1, upper case
    TExercise *Parent = nullptr;
    QString ResultIDFormat = QStringLiteral("BKM");
    QString ResultTestName;
    bool nonactive = false;
    int KeyLevel = 0;

    // Run settings the drill engine reads; reset by every parse.
    int ResultShowMode = 0;
    bool SaveResults = false;
    bool ShowCancel = true;
    bool ShowMenu = false;
    QString CustomWordList;
    QString CustomChars;

    // What a run of the drill gives and takes; never part of the line.
    QString CourseID;
    QString ResultIDName;
    bool waschecked = false;
    bool Completed = false;
    int TimeStudied = 0;
    int ThisExerciseTypingTime = 0;
    int RealEventResult = 0;

private:
    void Reset();
    QString WrittenField(qsizetype index) const;

    mutable QStringList m_rowList;
    mutable bool m_rowListMade = false;
};

// The text file named by a drill's field 4: "FILE:" removed; empty unless the name looks like
// a local text file (".TXT", ".INT", ".EX..." without a ":").
QString DrillDataFileName(QStringView field4);

}  // namespace kv
