#pragma once
// The typing test chooser ("ASK:" test drills): the tests of the texts folder and the
// per-user folder, their credit and criteria, the duration, continuing an interrupted test,
// deleting a test, and the learner's earlier test results. What it shows is worked out
// headless (UTestEvent); the page only shows it and hands the choice back.
#include "DrillEnv.h"
#include "Formview.h"
#include "ReportWays.h"
#include "UTestEvent.h"

#include <QStringList>
#include <QStyledItemDelegate>

#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace kv {

class IRunUser;
class TResultItem;

// Rows of the chooser's lists: a fixed height; a results row shows its date and its test name,
// a long name cut to the column.
class TTestRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum Role { DateRole = Qt::UserRole + 1, NameRole };
    TTestRowDelegate(int rowHeight, QObject *parent);
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The text a row is drawn with.
    QString ShownText(const QModelIndex &index, const QFontMetrics &fm) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    int m_height;
};

class TChooseTextView : public TCustomBookView {
    Q_OBJECT
public:
    struct Folders {
        QString texts, perUser, language;
        QString installation;  // new tests are written inside it only
        int wordLength = 5;    // the exam's, for the speed a new test promises
    };
    // "View Results": the page closes with this answer; the caller shows ViewedResult() and
    // shows the page again, which keeps the learner's selections.
    static constexpr int crViewResult = 96;
    // Logical pixels; the window's device pixel ratio scales them like the rest of the page.
    static constexpr int TextRowHeight = 18, ResultRowHeight = 17;

    // user may be none (no results, settings kept in the choice only).
    TChooseTextView(TBookFormEx *book, IRunUser *user, const Folders &folders, TestChoice &choice);
    ~TChooseTextView() override;
    // Whether "View Results" is offered: the caller can show a result.
    bool CanViewResults = false;
    // The result of the selected results row; null without one.
    const TResultItem *ViewedResult() const;
    void Load() override;
    void Unload() override;
    void ButtonClick(QObject *sender) override;

    std::unique_ptr<QWidget> Stage;
    QListWidget *TextList = nullptr;
    QLabel *CreditLbl = nullptr;
    QComboBox *TimeCombo = nullptr;
    QPushButton *OKBtn = nullptr, *ContinueBtn = nullptr, *AddTextBtn = nullptr, *DeleteBtn = nullptr;
    QPushButton *ResultBtn = nullptr, *DiplomaBtn = nullptr;
    QListWidget *ResultListBox = nullptr;
    QLabel *DurationLbl = nullptr, *GrossSpeedLbl = nullptr, *AccuracyLbl = nullptr, *NetSpeedLbl = nullptr;
    bool NoStories = true;

    // What the diploma of result says it met: its test's criteria as they are now (a result
    // keeps only the test's name); empty when the test is gone.
    QStringList DiplomaCriteria(const TResultItem &result) const;

private:
    void LoadList();
    void SelectTest(int row);
    void ShowResult(int row);
    void Start(bool continueTest);
    void DeleteTest();
    void AddTest();
    int StoryPointer() const;
    QString TextSetting(const QString &name) const;
    TReportWays ReportWays() const;
    const TResultItem *PassedResult(int row) const;
    void PrintDiploma();

    IRunUser *m_user;
    Folders m_folders;
    TestChoice &m_choice;
    TestLibrary m_lib;
    std::vector<QStringList> m_rows;
    std::vector<const TResultItem *> m_results;
    // Shown again after a result: what the learner had chosen.
    struct Kept {
        QString test, time;
        int resultRow = -1;
    };
    std::optional<Kept> m_kept;
};

}  // namespace kv
