#pragma once
// The editor's message boxes, file dialogs and shell calls.
#include "Dialogs.h"

class QWidget;

namespace kv::app {

class QtDialogs : public kv::IDialogs {
public:
    // Boxes are centred on parent when it is set and visible.
    void SetParent(QWidget *parent) { m_parent = parent; }

    void Message(const QString &caption, const QString &text, DlgIcon icon) override;
    int Question(const QString &caption, const QString &text, DlgButtons buttons, DlgIcon icon) override;
    QString OpenFileName(const QString &caption, const QString &folder, const QString &filter) override;
    QString SaveFileName(const QString &caption, const QString &folder, const QString &filter) override;
    bool ShellOpen(const QString &target) override;
    bool StartProgram(const QString &program, const QStringList &args) override;
    void PlaySound(const QString &file) override;

    // "Text files (*.txt)|*.TXT" (the system's form) to "Text files (*.txt)" (Qt's form).
    static QString ConvertFilter(const QString &filter);

private:
    QWidget *Parent() const;
    QWidget *m_parent = nullptr;
};

} // namespace kv::app
