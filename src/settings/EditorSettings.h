#pragma once
// The editor's own choices in its profile: the keyboard layout the material is edited for, the
// course language filter and the language of the user interface. The settings dialog and
// kvtool read them here; the dialog hands back only what the author changed.
#include <QString>
#include <QStringList>
#include <optional>

namespace kv {

class IProfileSettings;
class TProgramSettings;
class TUser;

namespace EditorKey {
inline const QString KeyboardLayout = QStringLiteral("KeyboardLayout");
inline const QString KeyboardAutoDetect = QStringLiteral("KeyboardAutoDetect");
inline const QString EditorLang = QStringLiteral("EditorLang");
inline const QString EditorUILanguage = QStringLiteral("EditorUILanguage");
// Where the author left the editor: the windows' geometry (QWidget::saveGeometry, base64), the
// "Keys" button, and the selected node with the open branches (base64 of lines "file<tab>0.2").
inline const QString EditorWindow = QStringLiteral("EditorWindow");
inline const QString EditorKeyboardWindow = QStringLiteral("EditorKeyboardWindow");
inline const QString EditorKeys = QStringLiteral("EditorKeys");
inline const QString EditorTreePlaces = QStringLiteral("EditorTreePlaces");
} // namespace EditorKey

// The layout file when the settings choose none that exists in the list.
inline const QString kDefaultLayoutFile = QStringLiteral("qwerty.kbd");

struct EditorSettings {
    QString layoutName;        // "KeyboardLayout" as stored
    bool autoDetect = true;    // as the layout choice takes it (a locked layout turns it off)
    QString layoutFile;        // the file the program settings choose
    QString layoutDisplay;     // its name in the keyboard list; empty when the list lacks it
    bool layoutLocked = false; // "KeyboardLayout" fixed by the policy or the group
    bool autoDetectLocked = false;
    bool langLocked = false;
    QString editorLang; // course filter; empty shows every course
    QString uiLanguage; // empty: the installation's language
};

EditorSettings ReadEditorSettings(TUser &user, TProgramSettings &settings);

// What the author changed in the settings dialog; an empty field stays as it is.
struct SettingsEdits {
    std::optional<bool> autoDetect;
    std::optional<QString> layoutName;
    std::optional<QString> editorLang;
    std::optional<QString> uiLanguage;
    bool Empty() const { return !autoDetect && !layoutName && !editorLang && !uiLanguage; }
    bool TouchesLayout() const { return autoDetect || layoutName; }
};

// The layout file the program settings would choose with the edits stored. Nothing is
// stored; the settings consult user again afterwards.
QString LayoutFileWith(TProgramSettings &settings, TUser &user, const SettingsEdits &edits);

// Puts the edits into the profile in memory; the caller writes the profile once.
void StoreEdits(TUser &user, const SettingsEdits &edits);

// Position of name in names without regard to case; the first entry when it is not there.
int LayoutIndex(const QStringList &names, const QString &name);

} // namespace kv
