#pragma once
// What a drill needs from the rest of the program, as two seams: the environment (settings,
// folders, key data, course, review builder) and the measurement of a run. The editor and
// kvtool implement them over the real objects; tests use fakes.
#include <QDir>
#include <QString>
#include <QStringList>

#include <memory>

namespace kv {

class TContents;
class TKeyDataExt;
class TRevisionBuilder;

// A typing test's exam, run as a drill of its own through the run that is going on.
struct TestExamRun {
    QString line;  // "Event=EXAMINTERNAL;..."
    int durationSecs = 0;
    QString idName;    // "TEST" + counter
    QString testName;  // the test's display name
    bool preventBackspace = false;
};

// What the test chooser hands back: the test, its folder and what the learner chose.
struct TestChoice {
    QString pattern;       // after "ASK:"
    QString continueFile;  // the test started last ("StoryFile")
    bool showCancel = true, menuVisible = true;
    // Out:
    QString fileName, filePath, testName;
    bool continueTest = false;
    int minutes = 0;  // 0: no limit
};

class IDrillEnvironment {
public:
    virtual ~IDrillEnvironment() = default;
    // The course folder, absolute.
    virtual QString CrsPath() const = 0;
    // The installation folder, absolute: pictures and pages are looked up below it.
    virtual QString InstallPath() const { return QDir::cleanPath(CrsPath() + QStringLiteral("/..")); }
    // A user or global setting as an integer (booleans 0/1); def when it is not set.
    virtual int Setting(const QString &name, int def = 0) const = 0;
    virtual void SetSetting(const QString &name, int value) = 0;
    // The active layout; may be null.
    virtual const TKeyDataExt *KeyData() const = 0;
    // The course the drill belongs to; may be null.
    virtual const TContents *Course() const = 0;
    // The user's new keys of the key level in progress ("newkeys" of a key introduction).
    virtual QString NewKeys() const { return {}; }
    // Review builder: key sequence and words for keys at the user's key level; empty when
    // there is none.
    virtual QString GetKeySequence(const QString &keys) { Q_UNUSED(keys); return {}; }
    virtual QString GetWords(const QString &keys) { Q_UNUSED(keys); return {}; }
    // A line for the program's trace log.
    virtual void Trace(const QString &line) const { Q_UNUSED(line); }
    // The course's repetitions of a new-keys drill; 0: the line's own.
    virtual int NewKeysLoops() const;
    // The review drill: the learner's key levels, difficult keys and layout, a builder over
    // them, and a drill line run as a temporary drill (material: its text or word list;
    // results are not saved). RunSubDrill answers -1 when nothing can run a line here.
    virtual int KeyLevelInProgress() const { return 1; }
    virtual QString StudiedKeysAt(int level) const { Q_UNUSED(level); return {}; }
    virtual QString LevelNewKeys(int level) const { Q_UNUSED(level); return {}; }
    virtual QString DifficultKeys(int amount) const { Q_UNUSED(amount); return {}; }
    virtual std::shared_ptr<TKeyDataExt> SharedKeyData() const { return nullptr; }
    // The active language's code ("en"): the review's game names its word list after it.
    virtual QString LanguageCode() const { return {}; }
    // The layout read again from its file into a new object; none when that failed.
    virtual std::shared_ptr<TKeyDataExt> ReloadKeyData() const { return nullptr; }
    virtual std::unique_ptr<TRevisionBuilder> MakeRevisionBuilder(const TKeyDataExt *keys);
    virtual int RunSubDrill(const QString &line, const QStringList &material, int durationSecs, int keyLevel)
    {
        Q_UNUSED(line); Q_UNUSED(material); Q_UNUSED(durationSecs); Q_UNUSED(keyLevel);
        return -1;
    }
    // Generated key patterns of the given fingers (a comma list, may be empty) and row (-1 =
    // none) on KeyData(); empty without a layout or with neither fingers nor row.
    virtual QString PhysicalPattern(const QString &fingers, int row, int length);
    // Typing tests: the texts folder, the per-user test folder, the exam of a test run on the
    // run that is going on, and the chooser. -1: nothing can run or show them here.
    virtual QString TestTextsFolder() const { return InstallPath() + QStringLiteral("/Texts"); }
    virtual QString UserTestFolder() const { return InstallPath() + QStringLiteral("/TestTexts"); }
    virtual int RunTestExam(const TestExamRun &run) { Q_UNUSED(run); return -1; }
    virtual int ChooseTest(TestChoice &choice) { Q_UNUSED(choice); return -1; }
    // Text settings ("kvlms.*", "CurrentTestPointer"); empty when not set.
    virtual QString StringSetting(const QString &name) const { Q_UNUSED(name); return {}; }
    virtual void SetStringSetting(const QString &name, const QString &value) { Q_UNUSED(name); Q_UNUSED(value); }
    // The user's speed unit and a speed in characters per minute converted to it.
    virtual QString GetSpeedUnit() const { return QStringLiteral("cpm"); }
    virtual int ConvertSpeedValue(double cpm) const { return int(cpm); }
};

// Speed, accuracy, rhythm and error analysis of the running drill.
class IDrillMeasure {
public:
    virtual ~IDrillMeasure() = default;
    virtual void Analyzer_Reset() = 0;
    // Pauses the timers and resets both rhythm meters.
    virtual void Analyzer_Pause() = 0;
    // Answers true when the character ended a word. interval: since the key before, in key
    // interval units (kKeyIntervalUnitMs).
    virtual bool Analyzer_CharPressed(QChar key, int interval, int mode) = 0;
    virtual void Analyzer_EndWord(const QString &word, const QString &typed) = 0;

    virtual void TypingTimer_Reset() = 0;
    virtual void TypingTimer_Start() = 0;
    virtual void TypingTimer_Pause() = 0;
    // Whole seconds of typing so far.
    virtual int TypingTimer_Seconds() const = 0;

    // A key interval in 1/100000 day (key interval units / 1000).
    virtual void DeviationMeter_Sample(double interval) = 0;
    virtual void DeviationMeter_Reset() = 0;

    virtual double GrossSpeed() const = 0;
    virtual double NetSpeed() const = 0;
    virtual double Accuracy(double errorFactor) const = 0;
    virtual double Efficiency() const = 0;
    virtual double Rhythm() const = 0;
    virtual int GrossHits() const = 0;
    virtual int WordErrors() const = 0;
    virtual int WordsTyped() const = 0;
    virtual QString GetTipText() const = 0;
    // A stroke of the key due: errorKind 0 right, 1 wrong (the run's difficult keys).
    virtual void DifficultKeys_AddErrorInfo(QChar key, int errorKind) { Q_UNUSED(key); Q_UNUSED(errorKind); }
    // A finished word for the word statistics: problem 0 none, 2 typed with errors.
    virtual void Analyzer_WordProblem(const QString &word, int problem) { Q_UNUSED(word); Q_UNUSED(problem); }
    // Adds the run's difficult keys to the long-term statistics.
    virtual void CombineDifficultKeys() = 0;
    virtual int DiffIndex() const = 0;
    // Characters one wrong word costs in the net speed of this drill.
    virtual void SetErrorFactor(int factor) { Q_UNUSED(factor); }

    // Word judging of the text drills: the error percentage of a typed word (100 when it was
    // no attempt at it), the limit up to which a word counts as attempted, and the counters of
    // skipped and repeated words.
    virtual int ErrorPercent(const QString &original, const QString &typed) const
    {
        return original == typed ? 0 : 100;
    }
    virtual int ReportLimit() const { return 40; }
    virtual void WordSkipped(const QString &word) { Q_UNUSED(word); }
    virtual void WordRepeated(const QString &word) { Q_UNUSED(word); }
    // The rhythm meter's grade for the traffic light: 1 green, 2 yellow, 3 red, 0 none yet.
    virtual int RhythmGrade() const { return 0; }
};

}  // namespace kv
