#pragma once
// Tools menu "Results Report...": a learner's profile of the installation, picked by name, and
// its results report in the print preview. The main window only adds the action.
#include "ResultReports.h"

#include <QDialog>
#include <QObject>
#include <QStringList>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDialogButtonBox;
class QWidget;

namespace kv {
class TDynamicSettings;
}

namespace kv::app {

// Which results the report holds: one course or all, and an optional first and last day.
class ResultsFilterDialog : public QDialog {
    Q_OBJECT
public:
    // courses: the course identifiers the profile has results of; first and last: the days of
    // its oldest and newest result (the date fields start there).
    ResultsFilterDialog(QWidget *parent, const QStringList &courses, const QDate &first, const QDate &last);

    TResultsFilter Filter() const;

    QComboBox *Course;
    QCheckBox *FromOn, *ToOn;
    QDateEdit *From, *To;
    QDialogButtonBox *Buttons;

private:
    void Check();
};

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
    // How the filter dialog runs; tests set its fields and answer.
    std::function<int(ResultsFilterDialog &)> ExecFilter;

private:
    QWidget *m_window;
    QAction *m_action;
    std::function<QString()> m_folder;
    std::function<TDynamicSettings *()> m_policy;
};

}  // namespace kv::app
