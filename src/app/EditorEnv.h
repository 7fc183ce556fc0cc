#pragma once
// The editor's side of the course library's environment: reading a course reaches the editor
// profile, the key data, the program settings and the text table through these adapters.
#include "CourseEnv.h"
#include "User.h"

#include <memory>

namespace kv {
class TKeyDataExt;
}

namespace kv::app {

class EditorSession;

// The bookmark of an editor course: loaded from the editor profile, never saved back (the
// editor does not practise, so it has no progress to keep).
class EditorBookMark : public TPlainBookMark {
public:
    EditorBookMark(EditorSession &session, int revisionMode, bool savesResults)
        : TPlainBookMark(revisionMode, savesResults), m_session(session)
    {
    }
    void LoadFromUser() override;

private:
    EditorSession &m_session;
};

class EditorCourseEnvironment : public ICourseEnvironment {
public:
    explicit EditorCourseEnvironment(EditorSession &session) : m_session(session) {}

    bool HasUser() const override;
    void ClearKeyLevels() override;
    int AddKeyLevel(const QString &keys) override;
    int KeyLevelCount() const override;
    void SetKeyLevelInProgress(int level) override;
    QString AlternativeKeyboard() const override;
    void SetAlternativeKeyboard(const QString &value) override;
    void WriteUserText(const QString &name, const QString &value) override;
    int ReadUserInteger(const QString &name, int def) const override;
    bool UserBypassesChapterLock() const override;
    std::unique_ptr<ICourseBookMark> CreateBookMark(int revisionMode, bool savesResults) override;

    void LoadTextOverlay(const QString &fileName) override;

    bool HasKeyData() const override;
    void ClearSemicolonReplacement() override;
    QString MaterialBase() const override;
    QString KeyboardLanguageId() const override;

    QString GetKeyboard(const QString &defaultFile, int index) override;
    QString PolicyText(const QString &name) const override;
    int PolicyInteger(const QString &name) const override;
    bool PolicyBool(const QString &name) const override;
    void SetNewKeysLoops(int loops) override;

    // From the editor profile's results, which previews fill.
    bool ExercisePassed(const QString &courseId, int lesson, int exercise) const override;

private:
    EditorSession &m_session;
    // The layout's own semicolon replacement, taken away only while a course that asks for it
    // is read: the next course read gets it back.
    const void *m_clearedLayout = nullptr;
    QChar m_layoutReplacement;
};

// The active key data as the profile's key levels need it.
class EditorKeyLevelKeyboard : public IKeyLevelKeyboard {
public:
    explicit EditorKeyLevelKeyboard(EditorSession &session) : m_session(session) {}
    QString GetKeysByScanCodes(const QList<int> &scanCodes) override;
    QString HomeRow() override;
    QChar SemicolonReplacement() override;

private:
    EditorSession &m_session;
};

} // namespace kv::app
