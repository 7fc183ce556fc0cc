#pragma once
// Building a course's review database from its own text material. The editor's generator
// window and kvtool drive the same build, one exercise per step, so a window stays live and a
// cancel is seen between keys. See docs/review-database.md.
#include "KeyLevels.h"
#include "ReviewDb.h"
#include "Verifier.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace kv {

class TContents;
class TExercise;
class TReviewWordTable;

struct TReviewBuildSetup {
    // The layout that decides which drills are active and what key levels mean.
    TKeyLevelLayout layout;
    bool hasKeyData = false;
    QString installFolder;  // names in drill lines stay inside it
    QString outFolder;      // empty: the course's folder
    // Called when the course's wizard name is not its identifier, with the re-read course
    // already renamed: saves it (false with *error stops the build). Unset: the course file is
    // left as it is and the database still gets the identifier's name.
    std::function<bool(TContents &course, QString *error)> saveCourse;
    // Asked between keys; true cancels the build and nothing is written.
    std::function<bool()> cancelled;
};

// Selection of words for key (lower case) from candidates sorted in UTF-16 order.
QStringList SelectReviewWords(const QStringList &sorted, QChar key, int threshold);
// Cuts text into the tokens a build looks at: NFC, U+2019 read as "'", then the word
// scanner of the study-material check, with the first "$loop$" and "$LOOP$" removed.
QStringList ReviewTokens(const QString &text);
void ForEachReviewToken(const QString &text, const std::function<void(QStringView token)> &take);
// The candidate word a token gives: lower case, reduced to the review letters and "'";
// empty when the reduction would drop a letter or digit or leave nothing.
QString ReviewCandidate(QStringView token);
// Whether c may key a group (digits, the review letters, ".", "," and "'", no capitals).
bool IsReviewKey(QChar c);

class TReviewBuild {
public:
    enum State { Running, Completed, Failed, Cancelled };
    using Sink = std::function<void(const QString &line)>;

    TReviewBuild(TReviewBuildSetup setup, QString coursePath, Sink log);
    ~TReviewBuild();
    TReviewBuild(const TReviewBuild &) = delete;
    TReviewBuild &operator=(const TReviewBuild &) = delete;

    // Reads the course, then one exercise per step, then writes; false once it is over.
    bool Step();
    void Run()
    {
        while (Step()) {
        }
    }

    State GetState() const { return m_state; }
    // The status line ("Amount of accepted words:" ..., the final message).
    QString Status() const { return m_status; }
    QString Error() const { return m_error; }
    int Progress() const { return m_done; }
    int ProgressMaximum() const { return m_exerciseCount; }
    QString CourseName() const { return m_courseName; }
    QString WizardName() const { return m_wizard; }
    bool WizardChanged() const { return m_wizardChanged; }
    QString HeaderPath() const { return m_headerPath; }
    QString DataPath() const { return m_dataPath; }
    const TReviewDatabase &Database() const { return m_db; }
    // Candidates whose reduction lost a letter or digit; unreadable text files; keys that
    // cannot form groups; lessons left out at the 16-bit limit.
    int DroppedWords() const { return m_dropped; }
    int UnreadableFiles() const { return int(m_unreadable.size()); }
    int SkippedKeys() const { return int(m_skippedKeys.size()); }
    QList<int> MissingLessons() const { return m_missingLessons; }

private:
    void Open();
    struct ExerciseWork;
    // Numbers word course-wide; true when the exercise being cut does not have it yet, else
    // at is its place among the exercise's words.
    bool AddWord(QStringView word, int &at);
    void StartExercise();
    void WorkStep();
    void Finish();
    void Log(const QString &line);
    void Stop(State state, const QString &status);

    TReviewBuildSetup m_setup;
    QString m_coursePath;
    Sink m_sink;
    TDrillTextFiles m_files;
    TPrivateCourse m_course;
    QString m_folder;
    State m_state = Running;
    bool m_opened = false;
    QString m_status;
    QString m_error;
    QString m_courseName;
    QString m_wizard;
    bool m_wizardChanged = false;
    QString m_headerPath, m_dataPath;
    TReviewDatabase m_db;
    // Where the walk is: lessons from the last, exercises in order.
    qsizetype m_lesson = -1;
    size_t m_exercise = 0;
    int m_done = 0;
    int m_exerciseCount = 0;
    std::unordered_map<char16_t, std::vector<bool>> m_used;  // by key: the word numbers it took
    std::unique_ptr<TReviewWordTable> m_words;  // every word of the course, numbered
    // By word number: the exercise that last took the word and its place among its words.
    std::vector<int> m_wordExercise, m_wordSlot;
    int m_exerciseSerial = 0;
    int m_wordId = 0;  // what AddWord found or added
    std::map<QChar, int> m_keyWords;
    int m_dropped = 0;
    QSet<QString> m_unreadable;
    QSet<QChar> m_skippedKeys;
    bool m_full = false;
    QList<int> m_missingLessons;
    std::unique_ptr<ExerciseWork> m_work;
};

}  // namespace kv
