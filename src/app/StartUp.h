#pragma once
// Start-up of the editor: the text table, the settings stores, the program settings and
// folders, the editor profile and the key data, in the order the editor needs them. The
// session owns all of them, and the loaded courses, for the whole run.
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace kv {
class TContents;
class TDynamicSettings;
class TKeyDataExt;
class TLocalize;
class TProgramSettings;
class TUser;
class TUserStatistics;
class ICourseEnvironment;
} // namespace kv

namespace kv::app {

class IProgress;
class EditorCourseEnvironment;
class EditorKeyLevelKeyboard;

// Exit statuses of a start-up that ends the program.
enum StartUpExit : int {
    ExitNone = 0,
    ExitTextTable = 2,
    ExitProgramSettings = 3,
    ExitNoPolicy = 4,
    ExitWorkspaceLocked = 5,
    ExitProfile = 6,
    ExitNoCourses = 7,
    ExitInstallFolder = 8,
};

class EditorSession {
public:
    // installFolder: absolute; the editor never changes the process's current folder, so every
    // file is named from here.
    explicit EditorSession(const QString &installFolder);
    ~EditorSession();
    // Called by the program when its event loop has ended and the process ends next: sessions
    // destroyed from then on save what their courses would save but leave the courses' memory
    // to the system, which takes it back at once (freeing a large catalogue object by object
    // took most of the exit). Builds with a leak checker free them as usual.
    static void ProcessEnding();
    EditorSession(const EditorSession &) = delete;
    EditorSession &operator=(const EditorSession &) = delete;

    // The installation folder, without a trailing slash.
    QString InstallFolder;
    // File of the installation folder (found without regard to case when it exists).
    QString InstallFile(const QString &name) const;

    QString ApplicationTitle;
    std::unique_ptr<TLocalize> Localize;
    std::unique_ptr<TProgramSettings> Settings;
    std::unique_ptr<TDynamicSettings> Policy;
    std::unique_ptr<TDynamicSettings> Workspace;
    QString PolicyFile, WorkspaceFile;
    // The profile's key and word statistics, which previews feed; outlives the profile.
    std::unique_ptr<TUserStatistics> Statistics;
    std::unique_ptr<TUser> Editor;
    std::shared_ptr<TKeyDataExt> KeyData;

    // Start-up results the main window shows.
    bool KeyDataLoaded = false;
    bool NewUser = false;
    QString ActiveLang;
    QStringList LanguageKeys;
    // The codes of LanguageKeys, in the same order.
    QStringList LanguageCodes;
    QStringList KeyboardItems;
    QStringList ObjectiveItems;

    // Policy values kept for the whole run.
    bool DisableColorKbd = false;
    int WpmLength = 5;
    bool PreventBackspace = false;
    // The program-wide repetitions of new-keys drills (set by courses when read).
    int NewKeysLoops = 0;

    // The loaded courses, in catalogue order. Declared last: courses go before the profile
    // and the environment they report to.
    std::vector<std::unique_ptr<kv::TContents>> ContList;
    // What went wrong reading the courses of ContList that did not read cleanly.
    QHash<const kv::TContents *, QStringList> ReadProblems;

private:
    friend class StartUp;
    std::unique_ptr<EditorKeyLevelKeyboard> m_keyLevelKeyboard;
    std::unique_ptr<EditorCourseEnvironment> m_env;
    kv::ICourseEnvironment *m_oldEnv = nullptr;
};

// What start-up needs of the window that runs it; the session alone can start without one.
class IStartUpHost {
public:
    virtual ~IStartUpHost() = default;
    // Creates and shows the progress window.
    virtual IProgress *CreateProgress() = 0;
    // Lets pending window messages run.
    virtual void ProcessEvents() = 0;
};

// The editor's name in the interface language: the product name (text 1) and "Course Editor".
QString EditorTitle();

class StartUp {
public:
    StartUp(EditorSession &session, IStartUpHost *host) : m_s(session), m_host(host) {}

    // Runs every step up to the course catalogue. ExitNone to go on; any other value is the
    // exit status of a program that must end (the reason was shown).
    int Run();

    // The steps, in order; each answers ExitNone or an exit status.
    int LoadTextTable();
    int ShowProgress();
    int CreateProgramSettings();
    int OpenPolicy();
    int OpenWorkspace();
    void MaintainUsage();
    void MakeFoldersAbsolute();
    int OpenEditorProfile();
    // False when the layout file is missing: the rest of start-up is skipped.
    bool LoadKeyData();
    // The steps that need the key data: the choice lists and the policy's mode check.
    void AfterKeyData();
    void FillChoiceLists();

private:
    EditorSession &m_s;
    IStartUpHost *m_host;
    IProgress *m_progress = nullptr;
};

} // namespace kv::app
