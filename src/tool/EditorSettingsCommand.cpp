/*
 * Reads the editor's stored settings from its profile in the installation folder and prints them
 * as JSON. After the installation check, it loads program settings whose automatic layout choice
 * follows the desktop's active layout. It also loads a policy file when one is found and opens the
 * KVEditor profile read-only. From the profile it reads the editor settings, then looks for the
 * chosen layout file in the keyboard folder. The report is printed either way, and a missing
 * layout file shows only in the exit code.
 */
#include "EditorSettingsCommand.h"

#include "DynamicSettings.h"
#include "EditorSettings.h"
#include "PathResolver.h"
#include "PrgSetup.h"
#include "SystemKeyboard.h"
#include "ToolSupport.h"
#include "User.h"

#include <QDir>

using kvtool::Json;

int RunEditorSettingsCommand(const QStringList &argsIn, QTextStream &out, QTextStream &err)
{
    QStringList args = argsIn;
    bool bad = false;
    const QString home = kvtool::TakeOption(args, QStringLiteral("--home"), &bad);
    // Any word besides --home and its value is bad usage.
    if (bad || !args.isEmpty()) {
        err << "usage: kvtool editor-settings [--home DIR]\n";
        return 2;
    }
    const QString folder = kvtool::HomeFolder(home);
    if (const int r = kvtool::CheckInstallation(kvtool::InstallationFolders(folder), err); r != kvtool::ExitOk)
        return r;
    // The choice of an automatic layout depends on the desktop's layout, as in the editor.
    kv::TProgramSettings settings(folder, [] { return kv::SystemKeyboard().ActiveLayoutId(); });
    kv::TDynamicSettings policy;
    QString policyPath;
    // kveditor.dyn is preferred and policy.dyn is tried only when it is not found; the policy is
    // loaded only when SetFileSettings returns 1, and otherwise stays empty.
    if ((kv::PathResolver::Find(folder, u"kveditor.dyn", &policyPath) ||
         kv::PathResolver::Find(folder, u"policy.dyn", &policyPath)) &&
        policy.SetFileSettings(policyPath, -3) == 1)
        policy.LoadSetting();

    kv::TUserContext ctx;
    // The editor keeps its profile in the installation folder.
    ctx.DataPath = QDir(folder).absolutePath() + u'/';
    // Falls back to the data path when the program settings give no root.
    ctx.RootPath = settings.RootPath.isEmpty() ? ctx.DataPath : settings.RootPath;
    ctx.PolicySettings = &policy;
    // Profile errors reach err with their code.
    ctx.LogError = [&](int code, const QString &text) { err << "kvtool: " << code << " " << text << "\n"; };
    std::unique_ptr<kv::TUser> user;
    try {
        // LockReadOnly opens the profile for reading only.
        user = kv::TUser::FindUser(ctx, QStringLiteral("KVEditor"), true, -1, kv::TUser::LockReadOnly);
    } catch (const kv::TUserError &e) {
        // A thrown profile error becomes the exit code through ProfileFailed.
        return kvtool::ProfileFailed(e, QStringLiteral("KVEditor"), ctx.DataPath, err);
    }
    if (!user) {
        err << "kvtool: no editor profile in " << ctx.DataPath << "\n";
        return 2;
    }
    const kv::EditorSettings s = kv::ReadEditorSettings(*user, settings);
    // cleanPath removes redundant separators and "." or ".." parts from the keyboard folder before
    // the search.
    const bool found = kv::PathResolver::Find(QDir::cleanPath(settings.kbdPath), s.layoutFile);
    const Json root = Json::Object{
        {QStringLiteral("profile"), user->SettingsPath()},
        {QStringLiteral("layout"), Json::Object{{QStringLiteral("file"), s.layoutFile},
                                                {QStringLiteral("name"), s.layoutDisplay},
                                                {QStringLiteral("found"), found},
                                                {QStringLiteral("stored"), s.layoutName},
                                                {QStringLiteral("autoDetect"), s.autoDetect}}},
        {QStringLiteral("locked"), Json::Object{{kv::EditorKey::KeyboardLayout, s.layoutLocked},
                                                {kv::EditorKey::KeyboardAutoDetect, s.autoDetectLocked},
                                                {kv::EditorKey::EditorLang, s.langLocked}}},
        {kv::EditorKey::EditorLang, s.editorLang},
        {kv::EditorKey::EditorUILanguage, s.uiLanguage},
    };
    out << kvtool::JsonText(root);
    out.flush();
    // The JSON above is already out, so callers get the settings even when this returns 1.
    if (!found) {
        err << "kvtool: the layout file " << s.layoutFile << " is not in " << settings.kbdPath << "\n";
        return 1;
    }
    return 0;
}

int RunEditorSettingsCommand(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunEditorSettingsCommand(args, out, err);
}
