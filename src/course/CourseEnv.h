#pragma once
// What reading, writing and running a course needs from the rest of the program: the current
// user profile and its bookmark, the text table, the key data, the program settings and the
// results. The course library sees only these interfaces; the programs install an
// implementation over the real settings, keyboard and results objects.
#include <QString>
#include <QStringList>
#include <memory>
#include <tuple>
#include <vector>

namespace kv {

// The fields of a user's bookmark that a course reads and sets.
class ICourseBookMark {
public:
    virtual ~ICourseBookMark() = default;

    virtual QString CourseID() const = 0;
    virtual void SetCourseID(const QString &id) = 0;
    virtual QString CourseName() const = 0;
    virtual void SetCourseName(const QString &name) = 0;
    // Minutes per lesson the user chose; -2 for the dynamic duration.
    virtual int LessonDuration() const = 0;
    virtual void SetLessonDuration(int minutes) = 0;
    // Seconds.
    virtual qint64 ContentsTotalTime() const = 0;
    virtual void SetContentsTotalTime(qint64 seconds) = 0;
    virtual int TotalExercises() const = 0;
    virtual void SetTotalExercises(int n) = 0;
    virtual int WordCorrectLoops() const = 0;
    virtual void SetWordCorrectLoops(int n) = 0;
    virtual int WordMaxLoops() const = 0;
    virtual void SetWordMaxLoops(int n) = 0;

    virtual int RevisionMode() const = 0;
    // False for the bookmark of a course made for listing.
    virtual bool SavesResults() const = 0;

    // From and into the current user profile; both do nothing without a profile.
    virtual void LoadFromUser() = 0;
    virtual void SaveToUser() = 0;
    // True when the bookmark wants to be saved when its course goes away.
    virtual bool NeedsSave() const = 0;
};

// A bookmark that lives only in memory (tests, kvtool, and the base of adapters).
class TPlainBookMark : public ICourseBookMark {
public:
    TPlainBookMark(int revisionMode, bool savesResults)
        : m_revisionMode(revisionMode), m_savesResults(savesResults) {}

    QString CourseID() const override { return m_courseId; }
    void SetCourseID(const QString &id) override { m_courseId = id; }
    QString CourseName() const override { return m_courseName; }
    void SetCourseName(const QString &name) override { m_courseName = name; }
    int LessonDuration() const override { return m_lessonDuration; }
    void SetLessonDuration(int minutes) override { m_lessonDuration = minutes; }
    qint64 ContentsTotalTime() const override { return m_contentsTotalTime; }
    void SetContentsTotalTime(qint64 seconds) override { m_contentsTotalTime = seconds; }
    int TotalExercises() const override { return m_totalExercises; }
    void SetTotalExercises(int n) override { m_totalExercises = n; }
    int WordCorrectLoops() const override { return m_wordCorrectLoops; }
    void SetWordCorrectLoops(int n) override { m_wordCorrectLoops = n; }
    int WordMaxLoops() const override { return m_wordMaxLoops; }
    void SetWordMaxLoops(int n) override { m_wordMaxLoops = n; }
    int RevisionMode() const override { return m_revisionMode; }
    bool SavesResults() const override { return m_savesResults; }
    void LoadFromUser() override {}
    void SaveToUser() override {}
    bool NeedsSave() const override { return false; }

private:
    QString m_courseId;
    QString m_courseName;
    int m_lessonDuration = 0;
    qint64 m_contentsTotalTime = 0;
    int m_totalExercises = 0;
    int m_wordCorrectLoops = 0;
    int m_wordMaxLoops = 0;
    int m_revisionMode = 0;
    bool m_savesResults = true;
};

class ICourseEnvironment {
public:
    virtual ~ICourseEnvironment() = default;

    // ---- the current user profile ----
    virtual bool HasUser() const = 0;
    virtual void ClearKeyLevels() = 0;
    // Adds a key level made of keys; answers the key level that results.
    virtual int AddKeyLevel(const QString &keys) = 0;
    virtual int KeyLevelCount() const = 0;
    virtual void SetKeyLevelInProgress(int level) = 0;
    // "pri" or "alt": which drill variant runs for a course with alternative layouts.
    virtual QString AlternativeKeyboard() const = 0;
    virtual void SetAlternativeKeyboard(const QString &value) = 0;
    virtual void WriteUserText(const QString &name, const QString &value) = 0;
    virtual int ReadUserInteger(const QString &name, int def) const = 0;
    // The group's or the profile's own "bypass_chapter_lock".
    virtual bool UserBypassesChapterLock() const = 0;
    // The bookmark a course owns; loaded from the profile by the course.
    virtual std::unique_ptr<ICourseBookMark> CreateBookMark(int revisionMode, bool savesResults) = 0;

    // ---- the text table ----
    // Loads a text file over the current table (the course's "load icr").
    virtual void LoadTextOverlay(const QString &fileName) = 0;

    // ---- the key data of the active layout ----
    virtual bool HasKeyData() const = 0;
    virtual void ClearSemicolonReplacement() = 0;
    // Both in lower case; empty without key data.
    virtual QString MaterialBase() const = 0;
    virtual QString KeyboardLanguageId() const = 0;

    // ---- program settings ----
    virtual QString GetKeyboard(const QString &defaultFile, int index) = 0;
    virtual QString PolicyText(const QString &name) const = 0;
    virtual int PolicyInteger(const QString &name) const = 0;
    virtual bool PolicyBool(const QString &name) const = 0;
    // Repetitions of every new-keys drill, program-wide.
    virtual void SetNewKeysLoops(int loops) = 0;

    // ---- results ----
    virtual bool ExercisePassed(const QString &courseId, int lesson, int exercise) const = 0;
    // Brings the book window's live page up before a lesson's lock is judged.
    virtual void ShowLivePage() {}
};

// An environment held wholly in memory: the default until a program installs another, the
// test double, and kvtool's environment. Without HasUser set it behaves as "no profile".
class TSimpleCourseEnvironment : public ICourseEnvironment {
public:
    bool hasUser = false;
    QStringList keyLevels;
    int keyLevelInProgress = -1;
    QString alternativeKeyboard;
    std::vector<std::pair<QString, QString>> userTexts;  // in the order written
    std::vector<std::pair<QString, int>> userIntegers;
    bool bypassChapterLock = false;

    QStringList textOverlays;  // every "load icr" file, in order

    bool hasKeyData = false;
    bool semicolonReplacementCleared = false;
    QString materialBase;
    QString keyboardLanguageId;

    QString keyboardFile = QStringLiteral("qwerty.kbd");  // GetKeyboard's answer; empty: the default
    std::vector<std::pair<QString, QString>> policyTexts;
    std::vector<std::pair<QString, int>> policyIntegers;
    int newKeysLoops = 0;

    std::vector<std::tuple<QString, int, int>> passedExercises;

    bool HasUser() const override { return hasUser; }
    void ClearKeyLevels() override;
    int AddKeyLevel(const QString &keys) override;
    int KeyLevelCount() const override;
    void SetKeyLevelInProgress(int level) override;
    QString AlternativeKeyboard() const override { return alternativeKeyboard; }
    void SetAlternativeKeyboard(const QString &value) override { alternativeKeyboard = value; }
    void WriteUserText(const QString &name, const QString &value) override;
    int ReadUserInteger(const QString &name, int def) const override;
    bool UserBypassesChapterLock() const override { return bypassChapterLock; }
    std::unique_ptr<ICourseBookMark> CreateBookMark(int revisionMode, bool savesResults) override;

    void LoadTextOverlay(const QString &fileName) override { textOverlays.append(fileName); }

    bool HasKeyData() const override { return hasKeyData; }
    void ClearSemicolonReplacement() override;
    QString MaterialBase() const override { return hasKeyData ? materialBase.toLower() : QString(); }
    QString KeyboardLanguageId() const override { return hasKeyData ? keyboardLanguageId.toLower() : QString(); }

    QString GetKeyboard(const QString &defaultFile, int index) override;
    QString PolicyText(const QString &name) const override;
    int PolicyInteger(const QString &name) const override;
    bool PolicyBool(const QString &name) const override;
    void SetNewKeysLoops(int loops) override { newKeysLoops = loops; }

    bool ExercisePassed(const QString &courseId, int lesson, int exercise) const override;

    // The last text written under name, or empty.
    QString UserText(const QString &name) const;
};

// The process-wide environment; a TSimpleCourseEnvironment without a user until a program
// installs another.
ICourseEnvironment &CourseEnvironment();
// Installs env (not owned) and answers the previous one; nullptr restores the default.
ICourseEnvironment *SetCourseEnvironment(ICourseEnvironment *env);

class ScopedCourseEnvironment {
public:
    explicit ScopedCourseEnvironment(ICourseEnvironment *env) : m_old(SetCourseEnvironment(env)) {}
    ~ScopedCourseEnvironment() { SetCourseEnvironment(m_old); }
    ScopedCourseEnvironment(const ScopedCourseEnvironment &) = delete;
    ScopedCourseEnvironment &operator=(const ScopedCourseEnvironment &) = delete;

private:
    ICourseEnvironment *m_old;
};

}  // namespace kv
