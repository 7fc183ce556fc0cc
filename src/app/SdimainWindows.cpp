// The settings dialog and the about box as the main window uses them: what the dialog shows
// comes from the session, and OK applies only what the author changed.
#include "Sdimain.h"

#include "AboutBox.h"
#include "Contents.h"
#include "Dialogs.h"
#include "EditorSettings.h"
#include "KeyDataExt.h"
#include "KeyboardWindow.h"
#include "LangRes.h"
#include "MainWindowText.h"
#include "PathResolver.h"
#include "PrgSetup.h"
#include "Services.h"
#include "SettingsDlg.h"
#include "StartUp.h"
#include "UiTranslation.h"
#include "User.h"
#include "Version.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>

namespace kv::app {

void TAppForm::BuildWindows()
{
    TheSettingsDlg = new TTheSettingsDlg(this);
    AboutBox = new TAboutBox(this);
    // Settings stay reachable after a layout failed to load at start: they are the way out.
    for (QAction *a : {Settings1, SettingsBtn})
        a->setEnabled(true);
    connect(Settings1, &QAction::triggered, this, &TAppForm::Settings1Click);
    connect(SettingsBtn, &QAction::triggered, this, &TAppForm::Settings1Click);
    BuildKeyboardWindow();
}

void TAppForm::HelpAbout1Click()
{
    AboutBox->Fill(EditorTitle(), MainWindowText::tr("Version %1").arg(ProgramVersionText()), T(301));
    AboutBox->Run();
}

void TAppForm::Settings1Click()
{
    // Applying settings may reload the courses and the layout a preview runs on.
    if (RefusedWhilePreview())
        return;
    RunExclusive([this] { RunSettings(); });
}

void TAppForm::RunSettings()
{
    newuser = false;
    EditorSession &s = *m_session;
    if (!s.Editor || !s.Settings || !s.Localize)
        return;
    const EditorSettings now = ReadEditorSettings(*s.Editor, *s.Settings);
    SettingsDialogInput in;
    in.layouts = s.Settings->vKeyboardLayouts;
    in.layoutName = now.layoutName;
    in.autoDetect = now.autoDetect;
    in.layoutLocked = now.layoutLocked;
    in.autoDetectLocked = now.autoDetectLocked;
    in.langLocked = now.langLocked;
    const TLocalize &loc = *s.Localize;
    in.languages = loc.languageKeys;
    for (qsizetype i = 0; i < loc.languageKeys.size(); ++i)
        in.languageCodes << loc.LanguageCode(int(i));
    in.languageIndex = g_activelang.isEmpty() ? 0 : loc.LanguageCodeStr(g_activelang);
    in.oneLanguage = !g_activelang.isEmpty();
    // Only languages whose text file the installation has.
    for (qsizetype i = 0; i < in.languageCodes.size(); ++i) {
        if (!PathResolver::Find(loc.Folder(), QStringLiteral("language.") + in.languageCodes[i]))
            continue;
        if (in.languageCodes[i].compare(loc.ActiveLanguage(), Qt::CaseInsensitive) == 0)
            in.uiIndex = int(in.uiLanguages.size());
        in.uiLanguages << in.languages[i];
        in.uiCodes << in.languageCodes[i];
    }
    TheSettingsDlg->Fill(in);
    // The dialog shows its choices in the keyboard window; afterwards it is as it was.
    const bool keyboardShown = KeyboardWindow->isVisible();
    const QString keys = KeyboardWindow->keys, newkeys = KeyboardWindow->newkeys;
    PreviewSettingsLayout(false);
    const int result = TheSettingsDlg->Run();
    if (result == QDialog::Accepted)
        ApplySettings(TheSettingsDlg->Edits());
    KeyboardWindow->keys = keys;
    KeyboardWindow->newkeys = newkeys;
    if (keyboardShown && KeyboardShowit()) {
        ShowKeyboardWindow();
        SetKeyboardActionsChecked(true);
    } else {
        HideKeyboardWindow();
    }
}

bool TAppForm::LetUnsavedChangesGo()
{
    if (!AnyCourseChanged())
        return true;
    SaveAll(false);
    QStringList left;
    for (const auto &c : m_session->ContList)
        if (c->EditorChanges)
            left << c->Name;
    if (DrillTextChanged())
        left << g_EditorFileName;
    if (left.isEmpty())
        return true;
    return Dialogs().Question(MainWindowText::tr("Keyboard Layout Settings"),
                              MainWindowText::tr("The new settings reload the courses. These changes are not saved "
                                                 "and will be lost:\n%1\n\nDiscard them?")
                                  .arg(left.join(u'\n')),
                              DlgButtons::YesNo, DlgIcon::Warning) == DlgYes;
}

std::shared_ptr<TKeyDataExt> TAppForm::ReadLayout(const QString &file, bool report) const
{
    const TProgramSettings &ps = *m_session->Settings;
    const QString path = PathResolver::Resolve(QDir::cleanPath(ps.kbdPath), file);
    int result = -1;
    std::shared_ptr<TKeyDataExt> data = path.isEmpty() ? nullptr : kv::LoadKeyData(path, &result);
    if (data && result != -1)
        return data;
    if (report)
        ReportError(-500, MainWindowText::tr("keyboard %1 not found!").arg(ps.kbdPath + file));
    return nullptr;
}

bool TAppForm::ApplySettings(const SettingsEdits &asked)
{
    EditorSession &s = *m_session;
    if (!s.Editor || !s.Settings)
        return false;
    SettingsEdits edits = asked;
    const bool hadLayout = s.KeyDataLoaded && s.KeyData;

    // The new layout is read before anything changes; a layout that cannot be read is neither
    // stored nor made active.
    std::shared_ptr<TKeyDataExt> layout;
    const QString file = LayoutFileWith(*s.Settings, *s.Editor, edits);
    if (!hadLayout || QFileInfo(s.KeyData->thefilename).fileName().compare(file, Qt::CaseInsensitive) != 0) {
        layout = ReadLayout(file, true);
        if (!layout) {
            edits.autoDetect.reset();
            edits.layoutName.reset();
        }
    }
    const QString lang = edits.editorLang ? *edits.editorLang : g_activelang;
    const bool filterChanged = lang.compare(g_activelang, Qt::CaseInsensitive) != 0;
    const bool uiChanged = edits.uiLanguage && s.Localize &&
                           edits.uiLanguage->compare(s.Localize->ActiveLanguage(), Qt::CaseInsensitive) != 0;
    const bool reload = layout || filterChanged || uiChanged;
    if (reload && !LetUnsavedChangesGo())
        return false;

    if (layout) {
        s.KeyData = layout;
        s.KeyDataLoaded = true;
        SetCurrentKeyData(layout);
        layout->activateWindowsLayout(false);
    }
    if (!edits.Empty()) {
        StoreEdits(*s.Editor, edits);
        // A write that fails is reported by the profile; the settings count for this run.
        s.Editor->updateToDatabase();
    }
    if (uiChanged) {
        // The windows take the editor's own captions in the new language at once.
        kv::InstallUiTranslation(*edits.uiLanguage);
        s.Localize->CheckLanguageChanged(*edits.uiLanguage);
        s.ApplicationTitle = EditorTitle();
        setWindowTitle(s.ApplicationTitle);
    }
    // The start's steps after the layout, when the start could not reach them, and the texts of
    // the lists in a new interface language.
    if (s.KeyData && ((layout && !hadLayout) || uiChanged)) {
        StartUp(s, nullptr).AfterKeyData();
        ShowChoiceLists();
    }
    g_activelang = lang;
    s.ActiveLang = lang;
    if (reload)
        ReloadCourses();
    return true;
}

} // namespace kv::app
