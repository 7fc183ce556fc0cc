#pragma once
// Takes the message boxes shown while it is installed (a course reader's complaints, for
// instance); everything else goes on to the dialogs that were installed before.
#include "Dialogs.h"

namespace kv {

class CollectingDialogs : public IDialogs {
public:
    // show: pass the boxes on as well.
    CollectingDialogs(IDialogs &next, bool show) : m_next(next), m_show(show) {}

    void Message(const QString &caption, const QString &text, DlgIcon icon) override
    {
        messages << text;
        if (m_show)
            m_next.Message(caption, text, icon);
    }
    int Question(const QString &caption, const QString &text, DlgButtons buttons, DlgIcon icon) override
    {
        return m_next.Question(caption, text, buttons, icon);
    }
    QString OpenFileName(const QString &c, const QString &f, const QString &filter) override
    {
        return m_next.OpenFileName(c, f, filter);
    }
    QString SaveFileName(const QString &c, const QString &f, const QString &filter) override
    {
        return m_next.SaveFileName(c, f, filter);
    }
    bool ShellOpen(const QString &target) override { return m_next.ShellOpen(target); }
    bool StartProgram(const QString &program, const QStringList &args) override
    {
        return m_next.StartProgram(program, args);
    }
    void PlaySound(const QString &file) override { m_next.PlaySound(file); }

    QStringList messages;

private:
    IDialogs &m_next;
    bool m_show;
};

}  // namespace kv
