#pragma once
// Where the installation's folders are, which keyboard layouts it offers and which one the
// user gets, and the program-wide error report with its log "Errors.log".
//
// ReportError and ReportErrorCode are the kv:: functions of Services.h: while a
// TProgramSettings exists, they reach its report (box plus log line).
#include "Services.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

namespace kv {

class TDynamicSettings;

// What GetKeyboard needs from the editor's profile: values through its layers (profile,
// then policy, then group) and the policy locks. The profile implements it.
class IProfileSettings {
public:
    virtual ~IProfileSettings() = default;
    virtual QString LayeredSetting(const QString &key) = 0;
    virtual bool isSettingLocked(const QString &key) = 0;
};

// Answers the active system keyboard layout identifier, eight hex digits ("00000407").
using LayoutIdSource = std::function<QString()>;

class TProgramSettings {
public:
    // folder: the installation folder (empty: DefaultInstallFolder()). Shows the start-up
    // failures itself and then asks the program to quit (QuitRequested). Becomes the
    // program's error reporter and sets the write limits; when destroyed, hands both back to
    // the newest settings object still alive, or to what was in place before the first.
    explicit TProgramSettings(const QString &folder = QString(), LayoutIdSource layoutId = {});
    ~TProgramSettings();
    TProgramSettings(const TProgramSettings &) = delete;
    TProgramSettings &operator=(const TProgramSettings &) = delete;

    QString langid;      // characters 7-8 of the layout identifier
    QString keybtypeid;  // characters 1-6
    QString sublangid;   // characters 4-6
    QStringList vKeyboardLayouts;      // display names
    QStringList KeyboardLayoutValues;  // definitions "name=file;lang;sublang", same order
    QString vKVVersion, vKVBuild, vKVCompiled, vKVPlatForm;

    // Absolute folders, each ending in "/".
    QString DataPath;
    QString RootPath;
    QString ExeRootPath;
    QString CrsPath;
    QString kbdPath;
    QString CustomStoryPath;

    // True when creation failed and has shown why; the program must end.
    bool QuitRequested() const { return m_quit; }

    // Reports an empty layout list and applies the policy's texts folder.
    void loadSettings(TDynamicSettings *policy);
    // "KVKeyb.ini" again, with the custom layouts of the layout folder on top.
    void LoadKeyboardLayouts();
    // Mode 0: the layout file for the current user; other modes: its display name.
    QString GetKeyboard(const QString &defaultFile, int mode);
    // The editor profile GetKeyboard consults (not owned; none: auto-detection).
    void SetProfile(IProfileSettings *profile) { m_profile = profile; }

    // Box and log entry; both answer the code.
    int ReportError(int code, const QString &text);
    int ReportErrorCode(int code, int secondCode);
    // The log entry of ReportError without the box, for problems that must not interrupt.
    void LogError(int code, const QString &text);
    static QString ErrorMessage(int code);

    // $KESTROVA_HOME, else ~/.local/share/kestrova.
    static QString DefaultInstallFolder();
    // %NAME% expanded, Windows names mapped to their Linux equivalents; unknown names stay.
    static QString ExpandEnvironment(const QString &text);
    static QString XdgDataHome();

private:
    // Writes stay inside the installation's folders (and the texts folder).
    void ConfineWrites();
    void Quit(const QString &text);
    void ReadLayoutList();
    void AppendLog(const QStringList &lines);
    QString Caption() const;

    bool m_quit = false;
    bool m_confined = false;
    QStringList m_writeRoots;  // as set by ConfineWrites
    QSet<QString> m_notedLayouts;  // system layouts without a file, noted in the log once
    IProfileSettings *m_profile = nullptr;
};

}  // namespace kv
