/*
 * Routes every dialog request through one process-wide IDialogs pointer, which starts at a console
 * implementation and can be swapped by SetDialogs or a ScopedDialogs. ConsoleDialogs prints boxes
 * to standard error and answers questions without input. ScriptedDialogs records each request in
 * m_shown and matches message, question and file requests against a queue of expected steps,
 * consuming them strictly in order. ChooseSaveFile wraps the current save dialog and hands the
 * picked name to PathResolver before returning it.
 */
#include "Dialogs.h"

#include <QCoreApplication>

#include "PathResolver.h"

#include <cstdio>

namespace kv {
namespace {
// The console instance lives for the whole program, so g_dialogs always has a target even when
// nothing has been installed.
ConsoleDialogs g_console;
IDialogs *g_dialogs = &g_console;
}  // namespace

IDialogs &Dialogs()
{
    return *g_dialogs;
}

QString ChooseSaveFile(const QString &caption, const QString &folder, const QString &filter)
{
    const QString picked = Dialogs().SaveFileName(caption, folder, filter);
    // The picked name is passed on even when the dialog was cancelled and it is empty.
    PathResolver::AllowUserChosen(picked);
    return picked;
}

IDialogs *SetDialogs(IDialogs *d)
{
    IDialogs *old = g_dialogs;
    g_dialogs = d ? d : &g_console;
    // The console instance is reported as nullptr, so a ScopedDialogs that installed over the
    // console puts it back through the nullptr branch above instead of holding a pointer to it.
    return old == &g_console ? nullptr : old;
}

namespace {

// Without a language table captions are empty: the program's name stands in for them.
void PrintBox(const QString &caption, const QString &text)
{
    const QString head = !caption.isEmpty() ? caption : QCoreApplication::applicationName();
    const QString body = text.isEmpty() ? QStringLiteral("(a message without text)") : text;
    if (head.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(body));
    else
        std::fprintf(stderr, "%s: %s\n", qPrintable(head), qPrintable(body));
}

}  // namespace

void ConsoleDialogs::Message(const QString &caption, const QString &text, DlgIcon)
{
    PrintBox(caption, text);
}

int ConsoleDialogs::Question(const QString &caption, const QString &text, DlgButtons buttons, DlgIcon)
{
    PrintBox(caption, text);
    // Case by case: YesNoDefaultNo answers No, Ok and OkCancel answer Ok, and YesNo and
    // YesNoCancel answer Yes.
    if (buttons == DlgButtons::YesNoDefaultNo)
        return DlgNo;
    return (buttons == DlgButtons::Ok || buttons == DlgButtons::OkCancel) ? DlgOk : DlgYes;
}

ScriptedDialogs &ScriptedDialogs::ExpectMessage(const QString &textPart)
{
    // Messages need no answer; DlgOk only fills the field.
    m_script.push_back({Box::Message, textPart, DlgOk, {}});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::ExpectQuestion(const QString &textPart, int answer)
{
    m_script.push_back({Box::Question, textPart, answer, {}});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::ExpectOpenFile(const QString &answer)
{
    m_script.push_back({Box::OpenFile, {}, 0, answer});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::ExpectSaveFile(const QString &answer)
{
    m_script.push_back({Box::SaveFile, {}, 0, answer});
    return *this;
}

ScriptedDialogs &ScriptedDialogs::AllowAnyMessages(bool allow)
{
    m_allowMessages = allow;
    return *this;
}

int ScriptedDialogs::CountShown(Box::Kind kind) const
{
    int n = 0;
    for (const Box &b : m_shown)
        n += b.kind == kind;
    return n;
}

void ScriptedDialogs::Unexpected(const QString &what)
{
    if (OnUnexpected)
        OnUnexpected(what);
    else
        std::fprintf(stderr, "unexpected dialog: %s\n", qPrintable(what));
}

std::optional<ScriptedDialogs::Step> ScriptedDialogs::Next(Box::Kind kind, const QString &text)
{
    // Only the front step is ever looked at, so a request that does not match it leaves the whole
    // queue untouched and a later expectation is never reached by skipping an earlier one.
    if (m_script.empty() || m_script.front().kind != kind || !text.contains(m_script.front().part))
        return std::nullopt;
    Step taken = m_script.front();
    m_script.pop_front();
    return taken;
}

void ScriptedDialogs::Message(const QString &caption, const QString &text, DlgIcon icon)
{
    m_shown.push_back({Box::Message, caption, text, icon, DlgButtons::Ok});
    // A matching message still consumes its step even with AllowAnyMessages set; an unmatched one
    // is then only recorded.
    if (!Next(Box::Message, text) && !m_allowMessages)
        Unexpected(QStringLiteral("message box \"%1\"").arg(text));
}

int ScriptedDialogs::Question(const QString &caption, const QString &text, DlgButtons buttons, DlgIcon icon)
{
    m_shown.push_back({Box::Question, caption, text, icon, buttons});
    if (const auto s = Next(Box::Question, text))
        return s->answer;
    Unexpected(QStringLiteral("question \"%1\"").arg(text));
    // Unexpected questions get the cautious button: Ok for Ok, No for YesNo and YesNoDefaultNo,
    // and Cancel for OkCancel and YesNoCancel.
    if (buttons == DlgButtons::Ok)
        return DlgOk;
    return buttons == DlgButtons::YesNo || buttons == DlgButtons::YesNoDefaultNo ? DlgNo : DlgCancel;
}

QString ScriptedDialogs::OpenFileName(const QString &caption, const QString &folder, const QString &)
{
    // For file dialogs the recorded text field holds the folder, and the folder is what is matched
    // against the step's part.
    m_shown.push_back({Box::OpenFile, caption, folder, DlgIcon::None, DlgButtons::Ok});
    if (const auto s = Next(Box::OpenFile, folder))
        return s->fileAnswer;
    // Empty is the cancelled answer of IDialogs.
    Unexpected(QStringLiteral("open-file dialog \"%1\"").arg(caption));
    return {};
}

QString ScriptedDialogs::SaveFileName(const QString &caption, const QString &folder, const QString &)
{
    m_shown.push_back({Box::SaveFile, caption, folder, DlgIcon::None, DlgButtons::Ok});
    if (const auto s = Next(Box::SaveFile, folder))
        return s->fileAnswer;
    Unexpected(QStringLiteral("save-file dialog \"%1\"").arg(caption));
    return {};
}

bool ScriptedDialogs::ShellOpen(const QString &target)
{
    // Shell, program and sound requests never consult the script and always report success.
    m_shown.push_back({Box::Shell, {}, target, DlgIcon::None, DlgButtons::Ok});
    return true;
}

bool ScriptedDialogs::StartProgram(const QString &program, const QStringList &args)
{
    // The program lands in caption and its arguments, joined by single spaces, in text; for
    // example the arguments "-a" and "x" become "-a x".
    m_shown.push_back({Box::Program, program, args.join(u' '), DlgIcon::None, DlgButtons::Ok});
    return true;
}

void ScriptedDialogs::PlaySound(const QString &file)
{
    m_shown.push_back({Box::Sound, {}, file, DlgIcon::None, DlgButtons::Ok});
}

}  // namespace kv
