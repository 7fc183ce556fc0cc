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

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace kv {

class IRunUser;
class TResultItem;

class TChooseTextView : public TCustomBookView {
    Q_OBJECT
public:
    struct Folders {
        QString texts, perUser, language;
        QString installation;  // new tests are written inside it only
        int wordLength = 5;    // the exam's, for the speed a new test promises
    };
    // user may be none (no results, settings kept in the choice only).
    TChooseTextView(TBookFormEx *book, IRunUser *user, const Folders &folders, TestChoice &choice);
    ~TChooseTextView() override;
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
};

}  // namespace kv
