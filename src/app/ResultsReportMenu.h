#pragma once
// Tools menu "Results Report...": a learner's profile of the installation, picked by name, and
// its results report in the print preview. The main window only adds the action.
#include <QObject>
#include <QStringList>

#include <functional>

class QAction;
class QWidget;

namespace kv {
class TDynamicSettings;
}

namespace kv::app {

class ResultsReportMenu : public QObject {
    Q_OBJECT
public:
    // folder and policy are asked when the action runs: the installation may open later.
    ResultsReportMenu(QWidget *window, std::function<QString()> folder, std::function<TDynamicSettings *()> policy);

    QAction *Action() const { return m_action; }
    // The profiles of a data folder by name, sorted without case.
    static QStringList Profiles(const QString &dataFolder);
    void Run();

    // Which profile the user picks; empty: none. Tests answer it.
    std::function<QString(QWidget *parent, const QStringList &profiles)> AskProfile;

private:
    QWidget *m_window;
    QAction *m_action;
    std::function<QString()> m_folder;
    std::function<TDynamicSettings *()> m_policy;
};

}  // namespace kv::app
