#pragma once
// "Create Custom Typing Test": a test's name, author, pass limits, time and text, typed,
// pasted or imported; Save checks it and writes it (SaveCustomTest). A failed save keeps the
// dialog open with everything typed.
#include "UTestEvent.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace kv {

class TCustomizeTestForm : public QDialog {
    Q_OBJECT
public:
    TCustomizeTestForm(const QString &folder, int wordLength, const QString &credit, QWidget *parent = nullptr);
    // The new test's base name, or none when nothing was made.
    std::optional<QString> ShowDialog();
    // Tests answer the modal run here (they see the dialog and return its result).
    static inline std::function<int(TCustomizeTestForm &)> ExecHook;

    void Reset();
    void ImportFile();
    bool Save();
    CustomTestInput Input() const;
    QString Saved() const { return m_saved; }

    QLineEdit *NameEdit = nullptr, *AuthorEdit = nullptr;
    QSpinBox *SpeedSpin = nullptr, *AccuracySpin = nullptr, *TimeSpin = nullptr;
    QLabel *KpmLbl = nullptr;
    QComboBox *SpeedTypeCombo = nullptr;
    QCheckBox *PassLimitsCheck = nullptr, *NoLimitCheck = nullptr, *LockCheck = nullptr, *OfficialCheck = nullptr,
              *BackspaceCheck = nullptr;
    QPlainTextEdit *TextEdit = nullptr;
    QPushButton *ImportBtn = nullptr, *ResetBtn = nullptr, *SaveBtn = nullptr, *CancelBtn = nullptr;

private:
    void UpdateEnabled();
    QString m_folder, m_credit, m_saved;
    int m_wordLength;
};

}  // namespace kv
