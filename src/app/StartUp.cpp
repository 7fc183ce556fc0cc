/*
 * Owns the editor's run-wide state and starts it step by step. EditorSession holds the text table,
 * program settings, the policy and workspace stores, the profile, statistics, key data and
 * courses; its constructor installs its own course environment, and its destructor restores the
 * previous one. StartUp::Run calls the steps in a fixed order, because each uses what the one
 * before made: the title needs the text table, loadSettings needs the policy, MaintainUsage needs
 * the workspace, the profile needs the absolute folders. Key data comes last; the choice lists are
 * filled only once it has loaded.
 */
#include "StartUp.h"
#include "UiTranslation.h"

#include "Contents.h"
#include "CourseEnv.h"
#include "Dialogs.h"
#include "DynamicSettings.h"
#include "EditorEnv.h"
#include "EditorSettings.h"
#include "Installation.h"
#include "KeyDataExt.h"
#include "KeyPalette.h"
#include "LangRes.h"
#include "MsgForm.h"
#include "PathResolver.h"
#include "PrgSetup.h"
#include "Sanitizer.h"
#include "Services.h"
#include "SystemKeyboard.h"
#include "UResults.h"
#include "User.h"
#include "UserStatistics.h"
#include "Version.h"
#include "Analyzer.h"

#include "Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kv::app {
namespace {

// The name of the profile that OpenEditorProfile finds or creates for the editor.
const QString kEditorProfile = QStringLiteral("KVEditor");

void ErrorBox(const QString &text)
{
    Dialogs().Message(QStringLiteral("KV Course Editor"), text, DlgIcon::Error);
}

QString WithSlash(const QString &folder)
{
    // "inst" becomes "inst/", while "inst/" stays as it is, so later code can append file names
    // directly.
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

EditorSession::EditorSession(const QString &installFolder)
    : InstallFolder(QDir::cleanPath(QFileInfo(installFolder).absoluteFilePath()))
{
    m_keyLevelKeyboard = std::make_unique<EditorKeyLevelKeyboard>(*this);
    m_env = std::make_unique<EditorCourseEnvironment>(*this);
    // The previous course environment is kept so the destructor can put it back.
    m_oldEnv = SetCourseEnvironment(m_env.get());
}

namespace {
// Set once by ProcessEnding and read by every session destructor from then on.
bool g_processEnding = false;
// Whether a leak checker watches this build: abandoned memory would be reported.
constexpr bool kLeakChecked = kAddressSanitized;
} // namespace

void EditorSession::ProcessEnding()
{
    g_processEnding = true;
}

EditorSession::~EditorSession()
{
    // In a process that is ending, each course's bookmarks are saved and its pointer released, so
    // ContList.clear frees no course; otherwise clear destroys the courses normally.
    if (g_processEnding && !kLeakChecked) {
        for (std::unique_ptr<TContents> &c : ContList) {
            // What the course's destructor would save.
            if (!c->ListOnly && c->vBookMark && c->vBookMark->NeedsSave())
                c->vBookMark->SaveToUser();
            (void)c.release();
        }
    }
    ContList.clear();
    SetCourseEnvironment(m_oldEnv);
    // The global key data is cleared only while it is still this session's, so another current
    // layout is left alone.
    if (KeyData && CurrentKeyData() == KeyData)
        SetCurrentKeyData(nullptr);
    Editor.reset();
    // The analyzer is detached only while it still points to this session's statistics, which are
    // freed two lines below.
    if (Statistics && Analyzer().ActiveKeys() == &Statistics->ActiveKeys())
        Analyzer().SetStatistics(nullptr);
    Workspace.reset();
    Policy.reset();
    Settings.reset();
    Localize.reset();
}

QString EditorSession::InstallFile(const QString &name) const
{
    QString found;
    // When no file is found the plain path is returned, so a caller can still create the file
    // there, for example a first workspace file.
    if (PathResolver::Find(InstallFolder, name, &found))
        return found;
    return InstallFolder + u'/' + name;
}

int StartUp::Run()
{
    // Every step that can end the program answers its exit status.
    for (auto step : {&StartUp::LoadTextTable, &StartUp::ShowProgress, &StartUp::CreateProgramSettings,
                      &StartUp::OpenPolicy, &StartUp::OpenWorkspace}) {
        // Calls the member function the pointer names; the first status other than ExitNone ends
        // Run with that status.
        if (const int r = (this->*step)(); r != ExitNone)
            return r;
    }
    MaintainUsage();
    m_s.Settings->loadSettings(m_s.Policy.get());
    MakeFoldersAbsolute();
    if (const int r = OpenEditorProfile(); r != ExitNone)
        return r;
    // A missing layout does not end the start: Run answers ExitNone, and ApplySettings runs
    // AfterKeyData once a layout is chosen.
    if (LoadKeyData())
        AfterKeyData();
    return ExitNone;
}

void StartUp::AfterKeyData()
{
    // FillChoiceLists uses KeyData, so this is only called with key data loaded.
    FillChoiceLists();
    // A policy in Ostrel mode is reported, but the start goes on.
    if (m_s.Policy && m_s.Policy->GetSettingBo(QStringLiteral("ostrelmode")))
        ReportError(-500, QStringLiteral("Standard editor in wrong Ostrel mode (ostrelmode=1 in ") +
                              QDir::toNativeSeparators(m_s.PolicyFile) + u')');
}

QString EditorTitle()
{
    // Text 1 fills the "%1"; the title is rebuilt after the interface language changes.
    return QCoreApplication::translate("StartUp", "%1 Course Editor").arg(T(1));
}

int StartUp::LoadTextTable()
{
    m_s.Localize = std::make_unique<TLocalize>(m_s.InstallFolder);
    // LoadAuto also lays "language.icr" over the table when the installation has one.
    if (m_s.Localize->LoadAuto(QStringLiteral("language"), TLocalize::Replace) != 0)
        return ExitTextTable;
    m_s.ApplicationTitle = EditorTitle();
    return ExitNone;
}

int StartUp::ShowProgress()
{
    // A session started without a host gets no progress window.
    if (!m_host)
        return ExitNone;
    m_progress = m_host->CreateProgress();
    if (m_progress)
        m_progress->ProgressBarInit(0, 0, m_s.ApplicationTitle, QString(), 0);
    // Lets the progress window appear before the slower steps that follow.
    m_host->ProcessEvents();
    return ExitNone;
}

int StartUp::CreateProgramSettings()
{
    // The lambda lets the settings ask for the system's active layout when they need it.
    m_s.Settings =
        std::make_unique<TProgramSettings>(m_s.InstallFolder, [] { return SystemKeyboard().ActiveLayoutId(); });
    if (m_s.Settings->QuitRequested())
        return ExitProgramSettings;
    m_s.Settings->vKVVersion = ProgramVersion();
    // Without a build text the version stands in for the build; without a build date the text
    // "unknown" is stored.
    m_s.Settings->vKVBuild = ProgramBuild().isEmpty() ? ProgramVersion() : ProgramBuild();
    m_s.Settings->vKVCompiled = ProgramBuildDate().isEmpty() ? QStringLiteral("unknown") : ProgramBuildDate();
    m_s.Settings->vKVPlatForm = QStringLiteral("KVEditor");
    return ExitNone;
}

int StartUp::OpenPolicy()
{
    QString path;
    // kveditor.dyn is preferred; policy.dyn is used only when it is absent.
    if (!PathResolver::Find(m_s.InstallFolder, u"kveditor.dyn", &path) &&
        !PathResolver::Find(m_s.InstallFolder, u"policy.dyn", &path)) {
        ErrorBox(QStringLiteral("Neither Kveditor.dyn or POLICY.DYN not found"));
        return ExitNoPolicy;
    }
    m_s.PolicyFile = path;
    m_s.Policy = std::make_unique<TDynamicSettings>();
    // A policy file that cannot be opened leaves the store empty: every value takes its default.
    if (m_s.Policy->SetFileSettings(path, -3) == 1)
        m_s.Policy->LoadSetting();

    TDynamicSettings &p = *m_s.Policy;
    m_s.DisableColorKbd = p.GetSettingBo(QStringLiteral("disable_colorkbd"));
    SetKeyboardColourOff(m_s.DisableColorKbd);
    // When wpm_length reads 0, ErrorFactor is used; if that is still 0 or below, the length is 5.
    int wpm = p.GetSettingIn(QStringLiteral("wpm_length"));
    if (wpm == 0)
        wpm = p.GetSettingIn(QStringLiteral("ErrorFactor"));
    m_s.WpmLength = wpm <= 0 ? 5 : wpm;
    m_s.PreventBackspace = p.GetSettingBo(QStringLiteral("Prevent_Backspace"));
    return ExitNone;
}

int StartUp::OpenWorkspace()
{
    const QString first = m_s.InstallFile(QStringLiteral("kveditor.wks"));
    // The main file is tried first, then its ".2nd" copy; the first store that both opens and
    // loads becomes the workspace.
    for (const QString &path : {first, first + QStringLiteral(".2nd")}) {
        auto store = std::make_unique<TDynamicSettings>();
        if (store->SetFileSettings(path, 2) == 1 && store->LoadSetting() == 1) {
            m_s.Workspace = std::move(store);
            m_s.WorkspaceFile = path;
            return ExitNone;
        }
    }
    // Only another editor holding both files means "locked"; a folder the editor may not write
    // in (a read-only installation) fails the same opens and must say so.
    QString reason;
    // CanWrite tells a folder that cannot be written apart from files held by another editor.
    if (!CanWrite(first, &reason)) {
        ErrorBox(QStringLiteral("The folder ") + QDir::toNativeSeparators(m_s.InstallFolder) +
                 QStringLiteral(" cannot be written: ") + reason +
                 QStringLiteral(".\nThe editor keeps its workspace file kveditor.wks there; start it on a "
                                "writable installation folder (KESTROVA_HOME)."));
        return ExitWorkspaceLocked;
    }
    ErrorBox(QStringLiteral("User file locked") + T(1889));
    return ExitWorkspaceLocked;
}

void StartUp::MaintainUsage()
{
    TDynamicSettings &w = *m_s.Workspace;
    const float now = float(Clock().Now());
    // The install time is written only while it still reads 0; the access time and the use count
    // change at every start.
    if (w.GetSettingSi(QStringLiteral("InstallDateTime")) == 0.0f)
        w.SetSetting(QStringLiteral("InstallDateTime"), now);
    w.SetSetting(QStringLiteral("AccessDateTime"), now);
    const qint64 times = w.GetSettingI64(QStringLiteral("UsageTimes"));
    w.SetSetting(QStringLiteral("UsageTimes"), times + 1);
    // Written at once, so the count survives an editor that never closes normally.
    w.SaveSettings();
}

void StartUp::MakeFoldersAbsolute()
{
    // The program folder is the installation folder; the settings already hold RootPath
    // absolute, so only DataPath moves.
    m_s.Settings->DataPath = WithSlash(m_s.InstallFolder);
    // RootPath is cleaned, so a trailing slash or "." part in the stored value does not double the
    // slash.
    m_s.Settings->RootPath = WithSlash(QDir::cleanPath(m_s.Settings->RootPath));
}

int StartUp::OpenEditorProfile()
{
    TUserContext ctx;
    ctx.DataPath = m_s.Settings->DataPath;
    ctx.RootPath = m_s.Settings->RootPath;
    ctx.ProgramPath = WithSlash(m_s.InstallFolder);
    ctx.PolicySettings = m_s.Policy.get();
    ctx.WordLength = m_s.WpmLength;
    // A damaged statistics file is logged and set aside; it must not stop the start with a box.
    ctx.LogError = [settings = m_s.Settings.get()](int code, const QString &text) { settings->LogError(code, text); };
    EditorKeyLevelKeyboard *kbd = m_s.m_keyLevelKeyboard.get();
    ctx.Keyboard = [kbd]() -> IKeyLevelKeyboard * { return kbd; };
    // The statistics are created before the profile and handed to the analyzer; the session
    // destructor detaches them again.
    m_s.Statistics = std::make_unique<TUserStatistics>();
    ctx.Statistics = m_s.Statistics.get();
    ctx.MakeResults = [] { return std::make_unique<TResults>(); };
    Analyzer().SetStatistics(m_s.Statistics.get());

    bool created = false;
    try {
        // FindUser returns null when the profile does not exist yet; a new profile gets automatic
        // keyboard detection on.
        m_s.Editor = TUser::FindUser(ctx, kEditorProfile, false, -1, TUser::LockShareRead);
        if (!m_s.Editor) {
            m_s.Editor = TUser::createNewUser(ctx, kEditorProfile);
            m_s.Editor->SetSetting(QStringLiteral("KeyboardAutoDetect"), true);
            created = true;
        }
    } catch (const TUserError &e) {
        // The profile is dropped, so no half-opened profile stays in the session.
        m_s.Editor.reset();
        // Only a held profile means a second editor; other failures say what went wrong.
        ErrorBox(e.kind() == TUserError::Locked
                     ? QStringLiteral("It appears another KVEditor is already running. Please close it first.")
                     : e.text());
        return ExitProfile;
    }
    m_s.NewUser = created;
    // The author's own interface language counts from here on, before any text is shown.
    const QString ui = m_s.Editor->GetSettingSS(EditorKey::EditorUILanguage);
    // This runs with an empty language too, when the profile stores none; only a stored language
    // is passed to the text table.
    kv::InstallUiTranslation(ui);
    if (!ui.isEmpty() && m_s.Localize)
        m_s.Localize->CheckLanguageChanged(ui);
    m_s.ApplicationTitle = EditorTitle();
    // Previews feed the editor's typing into its difficult-key set.
    m_s.Editor->getDiffKeys(kEditorKeySet);
    // Links the program settings to the opened profile, which the settings dialog later reads and
    // writes.
    m_s.Settings->SetProfile(m_s.Editor.get());
    return ExitNone;
}

bool StartUp::LoadKeyData()
{
    TProgramSettings &ps = *m_s.Settings;
    // qwerty.kbd is passed as the keyboard file to use when none is chosen.
    const QString file = ps.GetKeyboard(QStringLiteral("qwerty.kbd"), 0);
    const QString path = PathResolver::Resolve(QDir::cleanPath(ps.kbdPath), file);
    int result = -1;
    std::shared_ptr<TKeyDataExt> data = path.isEmpty() ? nullptr : kv::LoadKeyData(path, &result);
    // An empty resolved path, a null result or a result of -1 all count as a missing layout, the
    // same tests ReadLayout makes.
    if (!data || result == -1) {
        ReportError(-500, QCoreApplication::translate("StartUp", "keyboard %1 not found!").arg(ps.kbdPath + file));
        return false;
    }
    m_s.KeyData = std::move(data);
    m_s.KeyDataLoaded = true;
    SetCurrentKeyData(m_s.KeyData);
    return true;
}

void StartUp::FillChoiceLists()
{
    m_s.KeyData->activateWindowsLayout(false);
    m_s.LanguageKeys = m_s.Localize->languageKeys;
    m_s.LanguageCodes.clear();
    for (qsizetype i = 0; i < m_s.LanguageKeys.size(); ++i)
        m_s.LanguageCodes << m_s.Localize->LanguageCode(int(i));
    m_s.KeyboardItems = m_s.Settings->vKeyboardLayouts;
    // Chosen by position, so the captions may be translated.
    m_s.KeyboardItems.prepend(QCoreApplication::translate("StartUp", "All keyboards"));
    m_s.KeyboardItems << QCoreApplication::translate("StartUp", "Numpad")
                      << QCoreApplication::translate("StartUp", "Kestrova Ostrel: Manager choice");

    m_s.ActiveLang = m_s.Editor->GetSettingSS(QStringLiteral("EditorLang"));

    // "n/a" is entry 0, followed by texts 1620 to 1625, seven entries in all.
    m_s.ObjectiveItems = QStringList{QCoreApplication::translate("StartUp", "n/a")};

    for (int n = 1620; n <= 1625; ++n)
        m_s.ObjectiveItems << T(n);
}

} // namespace kv::app
