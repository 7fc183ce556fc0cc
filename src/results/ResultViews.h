#pragma once
// The result views shown in the book window after a drill: the exercise result view and the
// review result view, on a common base. The engine shows one modally without a cancel button
// and maps its answer to the drill's close result.
#include "Formview.h"
#include "ResultFeedback.h"

#include <QPointer>
#include <QStringList>

#include <array>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace kv {

class TDynamicSettings;
class TGraph;
class TResultItem;
class TUser;

// Close results of the exercise view besides 1 (next) and 2 (cancel). (No fixed underlying type:
// lupdate's parser loses the namespace after one, and files the view's texts wrongly.)
enum ResultViewAnswer { rvReview = 97, rvSkipWelcome = 98 };

// The stage form of the result views: a result panel with an inner panel and an OK button.
class TResultStg : public QWidget {
    Q_OBJECT
public:
    explicit TResultStg(QWidget *parent = nullptr);
    QWidget *ResultPanel = nullptr;
    QWidget *InnerPanel = nullptr;
    QPushButton *OKBtn = nullptr;
};

class TCustomResultView : public TCustomBookView {
    Q_OBJECT
public:
    explicit TCustomResultView(TBookFormEx *destForm);
    ~TCustomResultView() override;

    bool LoadDefaultComponents = true;
    QWidget *ResultPanel = nullptr;

    void SetTitle(const QString &title);
    void Load() override;
    void Unload() override;

protected:
    std::unique_ptr<TResultStg> m_stage;
};

// The exercise result view's stage form.
class TTextResultStg : public QWidget {
    Q_OBJECT
public:
    explicit TTextResultStg(QWidget *parent = nullptr);

    QWidget *ResultPanel = nullptr;
    QLabel *SpeedLbl = nullptr, *NetSpeedLbl = nullptr, *AccuracyLbl = nullptr, *DurationLbl = nullptr;
    QLabel *SpeedPic = nullptr, *NetSpeedPic = nullptr, *AccuracyPic = nullptr, *DurationPic = nullptr;
    QLabel *SpeedComment = nullptr, *NetSpeedComment = nullptr, *AccuracyComment = nullptr,
           *DurationComment = nullptr;
    QWidget *SessionPanel = nullptr;  // net speed over this session's attempts
    QLabel *SessionTitle = nullptr;

    QStackedWidget *CommentPages = nullptr;  // 0 empty, 1 calculator, 2 chart
    QComboBox *CalcList = nullptr;
    QLabel *CalcLbl = nullptr, *SavedLbl = nullptr;
    QLabel *ChartTitle = nullptr;
    QWidget *GraphPanel = nullptr;

    QLabel *StatusPic = nullptr, *StatusTitle = nullptr, *StatusText = nullptr;

    QStackedWidget *CommentArea = nullptr;  // 0 the comment, 1 the tips
    QLabel *CommentLbl = nullptr;
    QLabel *TipsHeading = nullptr;
    std::array<QLabel *, 3> TipLabels{};
    std::array<QLabel *, 3> TipPics{};
    std::array<QPushButton *, 3> TipBtns{};

    QPushButton *NextEventBtn = nullptr, *CancelEventBtn = nullptr, *ReviewBtn = nullptr;
    QPushButton *PrintResultsBtn = nullptr, *PrintDiplomaBtn = nullptr, *ExportBtn = nullptr;
};

class TExercInfoView : public TCustomResultView {
    Q_OBJECT
public:
    // user: the profile whose settings, speed unit, key levels and feedback counters apply.
    TExercInfoView(TBookFormEx *destForm, TUser &user);
    ~TExercInfoView() override;

    const TResultItem *ResultItem = nullptr;
    int keylevel = 1;
    TResultGoals Goals;                     // GoalSystem and the goal steps of the drill
    const TDifficultKeys *Stats = nullptr;  // the user's long-term difficult keys
    TDynamicSettings *Policy = nullptr;     // "ShowTouchTypingCalc"
    QStringList Criteria;                   // what a passed test met, for its diploma

    // What was worked out at load.
    const TExerciseResult &Shown() const { return m_shown; }
    bool Enabled() const { return m_shown.Enabled; }
    bool showDiffKeys() const { return m_shown.showDiffKeys; }
    bool TypingTest() const { return m_shown.TypingTest; }
    bool GoalReached() const { return m_shown.Levels.GoalReached; }
    QString DiffKeysList() const { return m_shown.DiffKeysList; }
    QString KeysToReview() const { return m_shown.KeysToReview; }

    TTextResultStg *Stage() const { return m_text.get(); }
    TGraph *DiffKeysGraph() const { return m_graph; }
    TGraph *SessionGraph() const { return m_session; }

    void Load() override;
    void Unload() override;
    void ButtonClick(QObject *sender) override;
    // A new daily typing time in the calculator.
    void CalcEntryChanged(int entry);
    // Writes the profile's results as CSV to a file the user picks; false when nothing was written.
    bool ExportResults();
    // The diploma of the shown test result, or the profile's results report, in the print preview.
    void PrintReport(bool diploma);

private:
    void ShowValues();
    void ShowTips();
    TUser &m_user;
    TExerciseResult m_shown;
    std::unique_ptr<TTextResultStg> m_text;
    QPointer<TGraph> m_graph;
    QPointer<TGraph> m_session;
    QColor m_oldBack;
};

class TWizResultView : public TCustomResultView {
    Q_OBJECT
public:
    explicit TWizResultView(TBookFormEx *destForm);
    ~TWizResultView() override;

    const TResultItem *ResultItem = nullptr;
    TReviewValues Before, After;
    QString DiffChars() const { return Before.Chars; }
    int BeforeIndex() const { return Before.Index; }
    int AfterIndex() const { return After.Index; }
    TGraph *BeforeGraph() const { return m_before; }
    TGraph *AfterGraph() const { return m_after; }

    // Before the review drill: the eight keys and their long-term indexes now.
    void SetBeforeValues(const QString &chars, const TDifficultKeys *stats);
    // After it: the same keys' indexes.
    void SetAfterValues(const TDifficultKeys *stats);

    void Load() override;
    void Unload() override;

private:
    QPointer<TGraph> m_before, m_after;
    QList<QPointer<QLabel>> m_captions;
};

// The entries the lesson runner calls after a drill. Both answer the view's close result:
// 1 next, 2 cancel, 97 review the difficult keys, 98 skip the welcome page next time, 0 when
// the book window was closed.
int ShowExerciseResult(TBookFormEx &book, const TResultItem &result, int keylevel, const TResultGoals &goals,
                       TUser &user, const TDifficultKeys *stats, TDynamicSettings *policy,
                       const QStringList &criteria = {});
// before: ReviewValues(keys, stats) taken before the review drill; stats: after it.
int ShowReviewResult(TBookFormEx &book, const TResultItem &result, const TReviewValues &before,
                     const TDifficultKeys *stats);

}  // namespace kv
