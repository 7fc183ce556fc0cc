#pragma once
// Every message box, question, file dialog, shell open and sound goes through this interface:
// the editor installs the Qt implementation, kvtool a console one, tests a scripted double.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

namespace kv {

enum class DlgIcon { None, Information, Warning, Error, Question };

// Button and answer values as the system's message boxes number them.
enum DlgButton : int { DlgOk = 1, DlgCancel = 2, DlgAbort = 3, DlgRetry = 4, DlgIgnore = 5, DlgYes = 6, DlgNo = 7 };
// YesNoDefaultNo: Enter answers No, for a question whose Yes cannot be taken back lightly.
enum class DlgButtons { Ok, OkCancel, YesNo, YesNoCancel, YesNoDefaultNo };

class IDialogs {
public:
    virtual ~IDialogs() = default;
    virtual void Message(const QString &caption, const QString &text, DlgIcon icon) = 0;
    // Answers one of the DlgButton values.
    virtual int Question(const QString &caption, const QString &text, DlgButtons buttons, DlgIcon icon) = 0;
    // Empty when cancelled.
    virtual QString OpenFileName(const QString &caption, const QString &folder, const QString &filter) = 0;
    virtual QString SaveFileName(const QString &caption, const QString &folder, const QString &filter) = 0;
    // Opens a file, folder or web address with the desktop's program for it.
    virtual bool ShellOpen(const QString &target) = 0;
    virtual bool StartProgram(const QString &program, const QStringList &args) = 0;
    // Plays without waiting.
    virtual void PlaySound(const QString &file) = 0;
};

// The process-wide instance; a console implementation until someone installs another.
IDialogs &Dialogs();
// Installs d (not owned) and answers the previous one; nullptr restores the console one.
IDialogs *SetDialogs(IDialogs *d);

// The save dialog of Dialogs(); the file picked may then be written even outside the
// installation (PathResolver::MayWrite). Empty when cancelled.
QString ChooseSaveFile(const QString &caption, const QString &folder, const QString &filter);

// Writes boxes to standard error and answers every question with its default (Yes / Ok, No
// where No is the default).
class ConsoleDialogs : public IDialogs {
public:
    void Message(const QString &caption, const QString &text, DlgIcon icon) override;
    int Question(const QString &caption, const QString &text, DlgButtons buttons, DlgIcon icon) override;
    QString OpenFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString SaveFileName(const QString &, const QString &, const QString &) override { return {}; }
    bool ShellOpen(const QString &) override { return false; }
    bool StartProgram(const QString &, const QStringList &) override { return false; }
    void PlaySound(const QString &) override {}
};

// Test double: each box must match the next expectation of the script (its text must contain
// the expected part); anything else is reported through OnUnexpected.
class ScriptedDialogs : public IDialogs {
public:
    struct Box {
        enum Kind { Message, Question, OpenFile, SaveFile, Shell, Program, Sound } kind;
        QString caption;
        QString text;
        DlgIcon icon = DlgIcon::None;
        DlgButtons buttons = DlgButtons::Ok;
    };

    ScriptedDialogs &ExpectMessage(const QString &textPart);
    ScriptedDialogs &ExpectQuestion(const QString &textPart, int answer);
    ScriptedDialogs &ExpectOpenFile(const QString &answer);
    ScriptedDialogs &ExpectSaveFile(const QString &answer);
    // Shell opens, programs and sounds are recorded and never fail the script.
    ScriptedDialogs &AllowAnyMessages(bool allow = true);

    void Message(const QString &caption, const QString &text, DlgIcon icon) override;
    int Question(const QString &caption, const QString &text, DlgButtons buttons, DlgIcon icon) override;
    QString OpenFileName(const QString &caption, const QString &folder, const QString &filter) override;
    QString SaveFileName(const QString &caption, const QString &folder, const QString &filter) override;
    bool ShellOpen(const QString &target) override;
    bool StartProgram(const QString &program, const QStringList &args) override;
    void PlaySound(const QString &file) override;

    // Everything shown, in order.
    const std::vector<Box> &Shown() const { return m_shown; }
    int CountShown(Box::Kind kind) const;
    // Expectations not met yet.
    int Pending() const { return int(m_script.size()); }

    std::function<void(const QString &)> OnUnexpected;

private:
    struct Step {
        Box::Kind kind;
        QString part;
        int answer = 0;
        QString fileAnswer;
    };
    std::optional<Step> Next(Box::Kind kind, const QString &text);
    void Unexpected(const QString &what);
    std::deque<Step> m_script;
    std::vector<Box> m_shown;
    bool m_allowMessages = false;
};

// Installs a dialogs implementation for a scope and puts the old one back.
class ScopedDialogs {
public:
    explicit ScopedDialogs(IDialogs *d) : m_old(SetDialogs(d)) {}
    ~ScopedDialogs() { SetDialogs(m_old); }
    ScopedDialogs(const ScopedDialogs &) = delete;
    ScopedDialogs &operator=(const ScopedDialogs &) = delete;

private:
    IDialogs *m_old;
};

}  // namespace kv
