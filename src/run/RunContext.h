#pragma once
// Everything a run of drills, exercises and lessons works with: the book window, the drill
// seams, the keyword registry, the course bookmark, the learner and the pages between drills.
#include "BookMark.h"
#include "DrillParams.h"
#include "UResults.h"

#include <QHash>
#include <QString>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace kv {

class DrillRegistry;
class IDrillEnvironment;
class IDrillMeasure;
class TBookFormEx;
class TDynamicSettings;
class TChapter;
class TContents;
class TEventLoader;
class TExercise;
struct TestChoice;
class TKeyDataExt;

// The learner of a run: results, settings, key levels. The editor's profile, or one in memory.
class IRunUser {
public:
    virtual ~IRunUser() = default;
    virtual TResults &Results() = 0;
    // A setting of the user (the group's or the program's when the user has none).
    virtual int Setting(const QString &name, int def = 0) const = 0;
    virtual void SetSetting(const QString &name, int value) = 0;
    virtual QString Name() const = 0;
    // The characters of the key levels 1..level.
    virtual QString StudiedKeys(int level) const = 0;
    virtual int KeyLevelInProgress() const = 0;
    virtual void SetKeyLevelInProgress(int level) = 0;
    // The reached key level catches up with the one in progress.
    virtual void RaiseReachedKeyLevel() = 0;
    virtual bool BypassesChapterLock() const = 0;
    // Writes the profile; false when that failed (the profile says why).
    virtual bool Save() = 0;
    // Text settings ("kvlms.*", "CurrentTestPointer"); empty when not set.
    virtual QString TextSetting(const QString &name) const = 0;
    virtual void SetTextSetting(const QString &name, const QString &value) = 0;
    // The new keys of a key level (1-based); empty outside the levels.
    virtual QString NewKeys(int level) const = 0;
    // The speed unit the learner reads results in, and a speed in characters per minute in it.
    virtual QString SpeedUnit() const = 0;
    virtual int ConvertSpeed(double cpm) const = 0;
    // The group or the installation's policy fixes the setting for the learner.
    virtual bool SettingLocked(const QString &name) const { Q_UNUSED(name); return false; }
};

// A learner held in memory: kvtool without --save, and tests.
class MemoryRunUser : public IRunUser {
public:
    TResults results;
    QHash<QString, int> settings;
    QHash<QString, QString> texts;
    QString name = QStringLiteral("KVEditor");
    QStringList keyLevels;
    int keyLevelInProgress = 1;
    int reachedKeyLevel = 0;
    bool bypass = false;
    bool saveSucceeds = true;
    int saves = 0;
    // The installation's policy behind the learner's own settings; none: only its own.
    TDynamicSettings *policy = nullptr;

    TResults &Results() override { return results; }
    // Its own value, else the policy's.
    int Setting(const QString &n, int def) const override;
    void SetSetting(const QString &n, int value) override { settings[n.toLower()] = value; }
    QString Name() const override { return name; }
    QString StudiedKeys(int level) const override;
    int KeyLevelInProgress() const override { return keyLevelInProgress; }
    void SetKeyLevelInProgress(int level) override { keyLevelInProgress = level; }
    void RaiseReachedKeyLevel() override { reachedKeyLevel = std::max(reachedKeyLevel, keyLevelInProgress); }
    bool BypassesChapterLock() const override { return bypass; }
    bool Save() override
    {
        ++saves;
        return saveSucceeds;
    }
    QString TextSetting(const QString &n) const override { return texts.value(n.toLower()); }
    void SetTextSetting(const QString &n, const QString &value) override { texts[n.toLower()] = value; }
    QString NewKeys(int level) const override { return level >= 1 ? keyLevels.value(level - 1) : QString(); }
    QString SpeedUnit() const override { return QStringLiteral("cpm"); }
    int ConvertSpeed(double cpm) const override { return int(cpm); }
    bool SettingLocked(const QString &n) const override { return locked.contains(n.toLower()); }
    QStringList locked;  // lower case
};

// What happened to one drill line, for reports and tests.
struct DrillRunReport {
    QString keyword;
    int lesson = 0, exercise = 0, drill = 0;
    bool ran = false;          // a drill class ran (else the unavailable page or nothing)
    bool skipped = false;      // not active for the run's layout
    bool none = false;         // the line makes no drill ("FINALTEST", no drill type)
    int closeResult = 0;       // what the drill or page answered
    int returned = 0;          // what the loader returned
    bool hasResult = false;
    TResultItem result;
    bool stored = false;
    bool checked = false;
    bool saveFailed = false;
    // The material a review drill handed the drill (its text), else empty.
    QString material;
};

// The result view after a drill: the interim page until the result views exist.
struct ResultViewRequest {
    enum Kind { Exercise, Review, TopTen } kind = Exercise;
    const TResultItem *result = nullptr;
    int keyLevel = 0;
    QString playerName;   // top ten
    QString topTenName;   // top ten
    // The drill's goals when they were in force (GoalSystem false otherwise).
    DrillGoals goals;
    bool dynamicDuration = false;
    int minDuration = 0;
    QStringList criteria;  // a passed typing test: what it met, for the diploma
};

// The lesson menu and lesson-done page of a lesson run.
class ILessonPages {
public:
    virtual ~ILessonPages() = default;
    struct Menu {
        TChapter *chapter = nullptr;
        bool review = false;
        bool hasNext = true;  // a next lesson exists
        int exercise = 1;     // in: the current exercise; out: the one chosen
        std::array<int, 8> indexes{};  // review: start/current overall, keys, capitals, words
    };
    virtual int ShowMenu(Menu &menu) = 0;
    // lastOne: the course's last lesson; nextTitle: the next lesson's title.
    virtual int ShowLessonDone(TChapter &chapter, bool lastOne, const QString &nextTitle) = 0;
};

struct RunContext {
    TBookFormEx *book = nullptr;
    IDrillEnvironment *env = nullptr;
    IDrillMeasure *measure = nullptr;
    const DrillRegistry *registry = nullptr;
    // The course bookmark the runs keep their place in.
    TBookMark *bookmark = nullptr;
    // None: nothing is stored.
    IRunUser *user = nullptr;
    // The run's own layout (the course's); drills see it through env.
    std::shared_ptr<TKeyDataExt> keyData;
    QString alternativeKeyboard;
    // The level each exercise studies up to with the run's layout (CourseKeyLevels); an
    // exercise not laid out keeps the level it was read with.
    QHash<const TExercise *, int> exerciseLevels;
    int KeyLevelOf(const TExercise *exercise, int read) const { return exerciseLevels.value(exercise, read); }
    // None: lesson runs answer 0 at once.
    ILessonPages *pages = nullptr;
    // None: the interim result page.
    std::function<int(const ResultViewRequest &)> showResultView;
    // Called after every drill line (ran, shown as unavailable, made nothing or skipped).
    std::function<void(const DrillRunReport &)> onDrill;
    // A note for the program's log (a line that names no drill type, Num Lock left alone).
    std::function<void(const QString &)> log;
    // A failed profile write is reported once per run.
    bool saveFailureReported = false;
    // The typing test chooser; none: the drill's page says it cannot be shown here.
    std::function<int(TestChoice &)> chooseTest;
    // Set while a typing test that refuses backspace runs; never stored.
    bool preventBackspace = false;
    // Whether the last typing test's exam was completed.
    bool testCompleted = false;
};

}  // namespace kv
