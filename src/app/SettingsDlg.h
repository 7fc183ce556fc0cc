#pragma once
// "Keyboard Layout Settings": the keyboard the material is edited for, the course language
// filter and the language of the editor's own texts. The dialog only collects the author's
// changes; the main window applies them on OK.
#include "EditorSettings.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kv::app {

// What the dialog shows when it opens.
struct SettingsDialogInput {
    QStringList layouts; // the keyboard list's display names
    QString layoutName;  // the stored choice; the first entry when it is not listed
    bool autoDetect = true;
    bool layoutLocked = false, autoDetectLocked = false, langLocked = false;
    QStringList languages; // display names of the course languages
    QStringList languageCodes;
    int languageIndex = 0;
    bool oneLanguage = false; // "Display only courses in"
    QStringList uiLanguages;  // display names of the languages the installation has texts for
    QStringList uiCodes;
    int uiIndex = 0;
};

class TTheSettingsDlg : public QDialog {
    Q_OBJECT
public:
    explicit TTheSettingsDlg(QWidget *parent = nullptr);

    void Fill(const SettingsDialogInput &input);
    // The changes the author made since Fill; Cancel keeps nothing.
    const SettingsEdits &Edits() const { return m_edits; }
    // Modal; tests script the author through ExecHook (it sees the dialog and answers a result).
    int Run();
    std::function<int(TTheSettingsDlg &)> ExecHook;

    QRadioButton *AutoDetect = nullptr, *Manual = nullptr;
    QComboBox *Keyboardbase = nullptr;
    QLabel *LockNote = nullptr;
    QComboBox *LangFilter = nullptr;
    QRadioButton *alllangs = nullptr, *onelang = nullptr;
    QComboBox *UILanguage = nullptr;
    QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;

signals:
    // The keyboard choice changed (keys: whether the window's marked keys go).
    void LayoutPreview(bool clearKeys);

public slots:
    void KeyboardbaseChange(int index);
    void AutoDetectClick();
    void ManualClick();
    void LangFilterChange(int index);
    void onelangClick();
    void alllangsClick();
    void UILanguageChange(int index);

private:
    SettingsEdits m_edits;
    QStringList m_codes, m_uiCodes;
};

} // namespace kv::app
