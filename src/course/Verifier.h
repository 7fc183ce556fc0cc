#pragma once
// Study-material verification: every drill text of a course must be typeable with the keys
// studied up to its exercise, and every text file a drill names must exist under exactly that
// name. Courses are read afresh from disk, each under a private environment, so a run never
// touches the editor's profile or courses; it runs step by step so a window can stay live.
#include "KeyLevels.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kv {

class TContents;
class TEventLoader;
class TExercise;
class TSimpleCourseEnvironment;

// Status codes of GetEventText.
enum DrillTextStatus : int {
    kDrillTextOk = 0,
    kDrillTextMissing = -1,     // the drill names a text file the course folder lacks
    kDrillTextNone = -3,        // nothing to check: inactive, no text, or a generated source
    kDrillTextNotLower = -6,    // the file name in the drill line is not all lower case
    kDrillTextNameCase = -7,    // the file exists, but its name on disk differs in letter case
    kDrillTextUnreadable = -8,  // the file exists but cannot be read
    kDrillTextRefused = -9,     // the name leads outside the installation (or the course's folder)
};

// The next word of text from position: separators are skipped; a carriage return is a word of
// its own. Answers the position after the word; an empty word means the end of the text.
qsizetype GetTheNextWord(QStringView text, qsizetype position, QStringView &word);

// Text files and folder listings of a run, each read once.
class TDrillTextFiles {
public:
    struct Text {
        bool readable = false;
        QString text;         // after the file's header
        int headerLines = 0;  // lines before text
    };
    struct Lookup {
        bool exists = false;  // found, letter case aside
        bool exact = false;   // a file whose every name part matches exactly
        QString path;         // the path on disk when it exists
    };
    // name relative to folder; "/" and "\" both separate folders.
    Lookup Find(const QString &folder, const QString &name);
    const Text &Read(const QString &path);
    // Names must stay inside the installation when the course lies in it, else inside the
    // course's own folder.
    void SetInstallFolder(const QString &folder) { m_installFolder = folder; }
    QString Root(const QString &courseFolder) const;

private:
    struct Entry {
        QString name;
        bool isFile = false;
    };
    const QHash<QString, std::vector<Entry>> &Listing(const QString &folder);

    QHash<QString, QHash<QString, std::vector<Entry>>> m_listings;  // folder -> lower name -> entries
    QHash<QString, Text> m_texts;
    QString m_installFolder;
};

// Where a drill's text comes from, for the verifier's line numbers.
struct TDrillSource {
    int status = kDrillTextOk;
    bool fromFile = false;
    bool dropMarkerLines = false;  // lines beginning with the source notice marker are no text
    QString inlineText;
    QString fileName;              // field 4 without "FILE:"
    QString path;                  // on disk, when read
    QString refusal;               // why the name was refused
    const TDrillTextFiles::Text *file = nullptr;
};

// mode 1: the text for the review database; mode 2: verification (file-name checks, and
// new-key and key drills too). folder: the course's folder.
TDrillSource GetDrillSource(const TEventLoader &drill, int mode, const QString &folder, TDrillTextFiles &files);
QString GetEventText(const TEventLoader &drill, int &status, int mode, const QString &folder, TDrillTextFiles &files);

// The source notice marker that opens a line of a text file.
inline constexpr QStringView kSourceNoticeMarker = u"\"\u00A4|w\"";

// A course read afresh into an environment of its own, its key levels expanded against
// layout: the editor's profile, key levels and "DefaultWizard" stay as they are.
struct TPrivateCourse {
    TPrivateCourse();
    TPrivateCourse(TPrivateCourse &&) noexcept;
    TPrivateCourse &operator=(TPrivateCourse &&) noexcept;
    ~TPrivateCourse();
    std::unique_ptr<TSimpleCourseEnvironment> env;
    std::unique_ptr<TContents> contents;  // null unless read
    int status = -1;                      // as TContents::CreateFromFile answers
    QStringList messages;                 // the reader's complaints: the course is damaged
    QStringList keyLevels;                // level n at n - 1
    QHash<const TExercise *, int> levels;
    int LevelOf(const TExercise &exercise) const;
};
TPrivateCourse LoadPrivateCourse(const QString &path, const TKeyLevelLayout &layout, bool hasKeyData);

// One line of the log; findings carry a severity and where the problem is.
struct TVerifyEntry {
    enum Severity { Info, Warning, Error };
    Severity severity = Info;
    QString code;    // empty for plain log lines
    QString course;  // course file name
    QString led;     // lesson.exercise.drill, empty for a course-level finding
    QString file;    // text file (relative to the course folder), else the course file
    int line = 0;    // in file, header lines counted; 0 when not known or course-level
    QString layout;  // the layout file the course is checked against
    QString text;    // the log line
    // The word of a word finding, as a part of text (so a flagged word costs one string).
    qsizetype wordAt = 0;
    qsizetype wordSize = 0;
    QString Word() const { return text.mid(wordAt, wordSize); }
};

struct TVerifySetup {
    QString courseFolder;  // for the first log line
    QString workFolder;    // "+ Folder: " line
    // The active layout for key levels (nullptr: the system keyboard), its material base and
    // language identifier, and its file name.
    std::shared_ptr<IKeyLevelKeyboard> layout;
    bool hasKeyData = false;
    QString materialBase;
    QString languageId;
    QString keyboardFile;
    // Optional: whether the layout named by a course's "keyboard" value (already resolved to a
    // file name) types c at all. Set, words it cannot type are errors.
    std::function<bool(const QString &layoutFile, QChar c)> canType;
    // Optional: the layout a course names by its "keyboard" value; none when it cannot be
    // loaded. Set, such a course is checked against its own layout, else against the one above.
    std::function<std::optional<TKeyLevelLayout>(const QString &layoutFile)> courseLayout;
};

class TVerifier {
public:
    using Sink = std::function<void(TVerifyEntry &&entry)>;
    // courses: course file paths, verified in this order.
    TVerifier(TVerifySetup setup, QStringList courses, Sink sink);
    ~TVerifier();
    TVerifier(const TVerifier &) = delete;
    TVerifier &operator=(const TVerifier &) = delete;

    // Verifies the next exercise (or opens or closes a course); false when the run is over.
    bool Step();
    void Run()
    {
        while (Step()) {
        }
    }
    bool Finished() const { return m_finished; }
    int CriticalErrors() const { return m_errors; }
    // 0 .. ProgressMaximum(): a hundred for each course.
    int Progress() const;
    int ProgressMaximum() const { return int(m_courses.size()) * 100; }
    QString CurrentCourse() const { return m_courseFile; }
    QString CurrentLesson() const { return m_lessonTitle; }

private:
    struct Course;
    void Emit(TVerifyEntry::Severity severity, const QString &code, const QString &led, const QString &file,
              int line, QString text, qsizetype wordAt = 0, qsizetype wordSize = 0);
    // The same for a word finding whose line is built in text again and again: text lends its
    // room to the finding and gets it back unless the sink keeps the line.
    void EmitWord(TVerifyEntry::Severity severity, const QString &code, const QString &led, const QString &file,
                  int line, QString &text, qsizetype wordAt, qsizetype wordSize);
    void Log(const QString &text) { Emit(TVerifyEntry::Info, {}, {}, {}, 0, QString(text)); }
    void OpenCourse();
    void VerifyExercise();
    void VerifyDrill(const TEventLoader &drill, const QString &led);
    void CheckText(const QString &led, QStringView text, const QString &file, int firstLine,
                   bool dropMarkerLines);
    int CourseLine(const TEventLoader &drill);
    void Finish();

    TVerifySetup m_setup;
    QStringList m_courses;
    Sink m_sink;
    TVerifyEntry m_entry;  // the last finding handed on, see Emit
    TDrillTextFiles m_files;
    std::unique_ptr<Course> m_course;
    qsizetype m_next = 0;  // next course to open
    bool m_started = false;
    bool m_finished = false;
    int m_errors = 0;
    QString m_courseFile;
    QString m_lessonTitle;
    std::vector<char> m_allowed;  // per UTF-16 unit of the current exercise's keys
    std::vector<signed char> m_typable;  // per UTF-16 unit, for the current course's layout: -1 unknown
};

}  // namespace kv
