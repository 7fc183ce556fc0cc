/*
 * Reads the editor's keyboard and language choices from a user profile, previews which layout file
 * the program settings would pick if pending dialog edits were stored, and writes those edits into
 * the profile. The program settings choose the layout from whatever profile SetProfile last gave
 * them, so both the reading and the preview point them at a profile and leave them pointing at the
 * user afterwards. For the preview, the user is wrapped in an EditedProfile: it answers the edited
 * values for unlocked layout keys and the user's own answers for everything else.
 */
#include "EditorSettings.h"

#include "PrgSetup.h"
#include "StrUtils.h"
#include "User.h"

namespace kv {
namespace {

// The profile as it would read with the edits stored; locked keys keep their layered value.
class EditedProfile : public IProfileSettings {
public:
    // Holds references only, so the base profile and the edits must outlive this object;
    // LayoutFileWith keeps it on its own stack for one call.
    EditedProfile(IProfileSettings &base, const SettingsEdits &edits) : m_base(base), m_edits(edits) {}
    QString LayeredSetting(const QString &key) override
    {
        // A locked key ignores the edit, so the preview shows what the lock forces, just as the
        // stored profile would.
        if (!m_base.isSettingLocked(key)) {
            if (m_edits.layoutName && key.compare(EditorKey::KeyboardLayout, Qt::CaseInsensitive) == 0)
                return *m_edits.layoutName;
            if (m_edits.autoDetect && key.compare(EditorKey::KeyboardAutoDetect, Qt::CaseInsensitive) == 0)
                return *m_edits.autoDetect ? QStringLiteral("1") : QStringLiteral("0");
        }
        return m_base.LayeredSetting(key);
    }
    bool isSettingLocked(const QString &key) override { return m_base.isSettingLocked(key); }

private:
    IProfileSettings &m_base;
    const SettingsEdits &m_edits;
};

// Mirrors the program settings' choice between detection and the named layout.
bool TakesAutoDetect(IProfileSettings &p)
{
    const QString v = p.LayeredSetting(EditorKey::KeyboardAutoDetect);
    // An unset value counts as on; a set value is on only when it is exactly "1", so "0" and
    // "true" both read as off.
    bool on = v.isEmpty() || v == u"1";
    // For example, a group lock on KeyboardLayout while KeyboardAutoDetect stays free gives false,
    // whatever the detection value is.
    if (!p.isSettingLocked(EditorKey::KeyboardAutoDetect) && p.isSettingLocked(EditorKey::KeyboardLayout))
        on = false;
    return on;
}

QString DisplayOf(TProgramSettings &settings, const QString &wanted, const QString &file)
{
    // The named entry when it is listed with this file, else the first entry of the file.
    QString first;
    for (const QString &def : settings.KeyboardLayoutValues) {
        // After splitting on "=" and ";", f[0] is the display name and f[1] the layout file;
        // definitions with fewer fields are skipped.
        const QStringList f = SplitFields(def, u"=;");
        if (f.size() < 2 || f[1].compare(file, Qt::CaseInsensitive) != 0)
            continue;
        if (f[0].compare(wanted, Qt::CaseInsensitive) == 0)
            return f[0];
        if (first.isEmpty())
            first = f[0];
    }
    return first;
}

} // namespace

EditorSettings ReadEditorSettings(TUser &user, TProgramSettings &settings)
{
    EditorSettings s;
    s.layoutName = user.LayeredSetting(EditorKey::KeyboardLayout);
    s.autoDetect = TakesAutoDetect(user);
    s.layoutLocked = user.isSettingLocked(EditorKey::KeyboardLayout);
    s.autoDetectLocked = user.isSettingLocked(EditorKey::KeyboardAutoDetect);
    s.langLocked = user.isSettingLocked(EditorKey::EditorLang);
    // GetKeyboard consults the profile set here, so this must come before both GetKeyboard calls;
    // it also leaves the settings pointed at user.
    settings.SetProfile(&user);
    s.layoutFile = settings.GetKeyboard(kDefaultLayoutFile, 0);
    s.layoutDisplay =
        s.autoDetect ? settings.GetKeyboard(kDefaultLayoutFile, 1) : DisplayOf(settings, s.layoutName, s.layoutFile);
    s.editorLang = user.LayeredSetting(EditorKey::EditorLang);
    s.uiLanguage = user.LayeredSetting(EditorKey::EditorUILanguage);
    return s;
}

QString LayoutFileWith(TProgramSettings &settings, TUser &user, const SettingsEdits &edits)
{
    EditedProfile edited(user, edits);
    // The edited view is in place only for this one call; afterwards the settings point at user,
    // not at whatever profile they held before.
    settings.SetProfile(&edited);
    const QString file = settings.GetKeyboard(kDefaultLayoutFile, 0);
    settings.SetProfile(&user);
    return file;
}

void StoreEdits(TUser &user, const SettingsEdits &edits)
{
    // Only the fields the dialog set are written, and nothing reaches disk here.
    if (edits.layoutName)
        user.SetSetting(EditorKey::KeyboardLayout, *edits.layoutName);
    if (edits.autoDetect)
        user.SetSetting(EditorKey::KeyboardAutoDetect, *edits.autoDetect);
    if (edits.editorLang)
        user.SetSetting(EditorKey::EditorLang, *edits.editorLang);
    if (edits.uiLanguage)
        user.SetSetting(EditorKey::EditorUILanguage, *edits.uiLanguage);
}

int LayoutIndex(const QStringList &names, const QString &name)
{
    // The search is linear and ignores case; a missing name and an empty list both give 0, the
    // same as a match at the first position.
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return 0;
}

} // namespace kv
