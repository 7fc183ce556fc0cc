/*
 * Adapts the editor session to the course library's environment and keyboard interfaces. Each
 * method reaches into the session's editor profile, key data, settings, policy or text table, and
 * returns a neutral value (0, empty, false or the given default) when that part is absent. The
 * only state kept here is the layout's saved semicolon replacement: ClearSemicolonReplacement
 * records it when it first clears a key data object, and ClearKeyLevels, called as a course read
 * starts, restores it if that object is still the active one.
 */
#include "EditorEnv.h"

#include "BookMark.h"
#include "KeyDataExt.h"
#include "LangRes.h"
#include "PathResolver.h"
#include "PrgSetup.h"
#include "StartUp.h"
#include "UResults.h"

namespace kv::app {

// Without a profile or course id nothing changes; a bookmark stored under this course id and
// revision mode sets lesson duration and total exercises, and a failed load leaves both as they
// were.
void EditorBookMark::LoadFromUser()
{
    TUser *user = m_session.Editor.get();
    if (!user || CourseID().isEmpty())
        return;
    TBookMark bm;
    bm.CourseID = CourseID();
    bm.RevisionMode = RevisionMode();
    if (!bm.load(*user))
        return;
    SetLessonDuration(bm.LessonDuration);
    SetTotalExercises(bm.TotalExercises);
}

bool EditorCourseEnvironment::ExercisePassed(const QString &courseId, int lesson, int exercise) const
{
    // When the profile's results are not TResults the cast gives null and no exercise counts as
    // passed.
    const auto *results = m_session.Editor ? dynamic_cast<const TResults *>(m_session.Editor->Results.get()) : nullptr;
    return results && results->ExerciseChecked(courseId, lesson, exercise);
}

bool EditorCourseEnvironment::HasUser() const
{
    return m_session.Editor != nullptr;
}

void EditorCourseEnvironment::ClearKeyLevels()
{
    // A course read starts here: give back what the previous course took from the layout.
    if (m_clearedLayout && m_session.KeyData && m_session.KeyData.get() == m_clearedLayout)
        m_session.KeyData->semicolonReplacement = m_layoutReplacement;
    // Reset even when no restore happened, so the next clear records the replacement of whatever
    // layout is then active.
    m_clearedLayout = nullptr;
    if (m_session.Editor)
        m_session.Editor->DeleteKeyLevels();
}

int EditorCourseEnvironment::AddKeyLevel(const QString &keys)
{
    return m_session.Editor ? m_session.Editor->AddKeyLevel(keys) : 0;
}

int EditorCourseEnvironment::KeyLevelCount() const
{
    return m_session.Editor ? int(m_session.Editor->KeyLevelList.size()) : 0;
}

void EditorCourseEnvironment::SetKeyLevelInProgress(int level)
{
    if (m_session.Editor)
        m_session.Editor->SetKeyLevelGoing(level);
}

QString EditorCourseEnvironment::AlternativeKeyboard() const
{
    return m_session.Editor ? m_session.Editor->alternativeKeyboard : QString();
}

void EditorCourseEnvironment::SetAlternativeKeyboard(const QString &value)
{
    if (m_session.Editor)
        m_session.Editor->alternativeKeyboard = value;
}

void EditorCourseEnvironment::WriteUserText(const QString &name, const QString &value)
{
    if (m_session.Editor)
        m_session.Editor->SetSetting(name, value);
}

int EditorCourseEnvironment::ReadUserInteger(const QString &name, int def) const
{
    if (!m_session.Editor)
        return def;
    // GetSettingIn reports through result; only 1 counts as found, so a missing setting returns
    // def.
    int result = 0;
    const int v = m_session.Editor->GetSettingIn(name, &result);
    return result == 1 ? v : def;
}

bool EditorCourseEnvironment::UserBypassesChapterLock() const
{
    TUser *u = m_session.Editor.get();
    if (!u)
        return false;
    // True when either the global setting or the profile's own setting is on.
    return u->GetGSettingBo(QStringLiteral("bypass_chapter_lock"), 2) ||
           u->GetSettingBo(QStringLiteral("bypass_chapter_lock"));
}

std::unique_ptr<ICourseBookMark> EditorCourseEnvironment::CreateBookMark(int revisionMode, bool savesResults)
{
    // The bookmark keeps a reference to the session, which must outlive it.
    return std::make_unique<EditorBookMark>(m_session, revisionMode, savesResults);
}

void EditorCourseEnvironment::LoadTextOverlay(const QString &fileName)
{
    if (!m_session.Localize)
        return;
    QString path;
    // The overlay loads only when the file is found under the install folder; otherwise nothing
    // happens.
    if (PathResolver::Find(m_session.InstallFolder, fileName, &path))
        m_session.Localize->Load(path, TLocalize::Overlay);
}

bool EditorCourseEnvironment::HasKeyData() const
{
    return m_session.KeyData != nullptr;
}

void EditorCourseEnvironment::ClearSemicolonReplacement()
{
    if (!m_session.KeyData)
        return;
    // Recorded only on the first clear for this key data object: a second clear would otherwise
    // save the already emptied QChar and lose the layout's value.
    if (m_clearedLayout != m_session.KeyData.get()) {
        m_clearedLayout = m_session.KeyData.get();
        m_layoutReplacement = m_session.KeyData->semicolonReplacement;
    }
    m_session.KeyData->semicolonReplacement = QChar();
}

QString EditorCourseEnvironment::MaterialBase() const
{
    return m_session.KeyData ? m_session.KeyData->materialBase.toLower() : QString();
}

QString EditorCourseEnvironment::KeyboardLanguageId() const
{
    return m_session.KeyData ? m_session.KeyData->keyboardlanguageid.toLower() : QString();
}

QString EditorCourseEnvironment::GetKeyboard(const QString &defaultFile, int index)
{
    // Without settings the default file comes back unchanged and index is ignored.
    return m_session.Settings ? m_session.Settings->GetKeyboard(defaultFile, index) : defaultFile;
}

QString EditorCourseEnvironment::PolicyText(const QString &name) const
{
    return m_session.Policy ? m_session.Policy->GetSettingSS(name) : QString();
}

int EditorCourseEnvironment::PolicyInteger(const QString &name) const
{
    return m_session.Policy ? m_session.Policy->GetSettingIn(name) : 0;
}

bool EditorCourseEnvironment::PolicyBool(const QString &name) const
{
    return m_session.Policy ? m_session.Policy->GetSettingBo(name) : false;
}

void EditorCourseEnvironment::SetNewKeysLoops(int loops)
{
    // Stored on the session even when no profile is loaded.
    m_session.NewKeysLoops = loops;
}

QString EditorKeyLevelKeyboard::GetKeysByScanCodes(const QList<int> &scanCodes)
{
    // Each call reads the session's current key data, so a layout switch is seen at once; empty
    // when there is none.
    return m_session.KeyData ? m_session.KeyData->GetKeysByScanCodes(scanCodes) : QString();
}

QString EditorKeyLevelKeyboard::HomeRow()
{
    return m_session.KeyData ? m_session.KeyData->HomeRow : QString();
}

QChar EditorKeyLevelKeyboard::SemicolonReplacement()
{
    return m_session.KeyData ? m_session.KeyData->semicolonReplacement : QChar();
}

} // namespace kv::app
