#pragma once
// The pages of a lesson run: the lesson menu with its exercise list, and the lesson-done page.
#include "Formview.h"
#include "RunContext.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kv {

class TChapter;
class TContents;

// "5 min.", "5 - 8 min." with dynamic duration, empty for 0 minutes or less.
QString ExerciseDurationText(int minutes, bool dynamic, int dynamicMargin);
// Minutes as hours, ":", two-digit minutes and " h" (155 -> "2:35 h").
QString HoursText(int minutes);
// Percent of the course's exercises done (checked, or in a lesson before the current one);
// *timeLeft gets the minutes of the rest.
int CountCompletedPercent(const TContents &course, int currentLesson, const TResults &results,
                          const QString &courseId, int *timeLeft);

// The exercises of a lesson as rows of id, title and duration with a done mark. Shows up to
// MaxRows rows and scrolls to keep the active one in view; every exercise can be chosen.
class TExerciseList : public QWidget {
    Q_OBJECT
public:
    explicit TExerciseList(QWidget *parent = nullptr);

    void SetChapter(const TChapter *lesson, int dynamicMargin);
    void SetTabs(int tab1, int tab2, int tab3);
    void SetRowHeight(int n);
    void SetMaxRows(int n);
    // 1..RowCount().
    void SetActiveExercise(int n);
    int ActiveExercise() const { return m_active; }
    int ExerciseRows() const { return m_visibleRows; }
    int RowCount() const { return int(m_ids.size()); }
    int FirstShownRow() const { return m_top + 1; }
    void SetCompleted(int index, bool completed);
    bool GetCompleted(int index) const;
    QString Id(int row) const { return m_ids.value(row - 1); }
    QString RowName(int row) const { return m_names.value(row - 1); }
    QString Duration(int row) const { return m_durations.value(row - 1); }

    QColor LinkColor = QColor(0x00, 0x00, 0x84);

signals:
    // A row was clicked (and made active).
    void RowClicked();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    void Relayout();
    void ScrollToActive();
    QStringList m_ids, m_names, m_durations;
    QList<bool> m_completed;
    int m_tab1 = 35, m_tab2 = 75, m_tab3 = 270;
    int m_rowHeight = 22;
    int m_maxRows = 10;
    int m_visibleRows = 0;
    int m_active = 1;
    int m_top = 0;  // rows scrolled past
};

class TCustomContentsView : public TCustomBookView {
    Q_OBJECT
public:
    TCustomContentsView(TBookFormEx *book, RunContext &ctx, TChapter *lesson, int exercise);
    ~TCustomContentsView() override;
    void Load() override;
    void Unload() override;
    void ButtonClick(QObject *sender) override;
    void KeyDown(int &key, Qt::KeyboardModifiers shift, int scanCode) override;

    TChapter *VChapter;
    int VExercise;
    QString TmpCaption;
    bool Cancel = false;
    std::unique_ptr<QWidget> Stage;
    QLabel *LessonNameLbl = nullptr;
    QPushButton *CompletedBtn = nullptr;
    QWidget *NaviPanel = nullptr;
    QWidget *InfoPanel = nullptr;
    QProgressBar *CourseProgressBar = nullptr;
    QLabel *CourseDone = nullptr, *CourseLeft = nullptr;
    QPushButton *PrevLessonBtn = nullptr, *NextLessonBtn = nullptr, *DurationBtn = nullptr, *ContentsBtn = nullptr,
                *ChangeCourseBtn = nullptr;
    TExerciseList *ExerciseList = nullptr;

protected:
    void LessonButtonClick(int lesson);
    RunContext &m_ctx;
};

class TChpContentsView : public TCustomContentsView {
    Q_OBJECT
public:
    using TCustomContentsView::TCustomContentsView;
    void Load() override;
    void ButtonClick(QObject *sender) override;
    bool SkipNext = true;
    bool SkipBack = true;
};

class TKeyboard;

class TLessonDone : public TCustomBookView {
    Q_OBJECT
public:
    TLessonDone(TBookFormEx *book, RunContext &ctx, bool lastOne, const QString &nextTitle);
    ~TLessonDone() override;
    void Load() override;
    void Unload() override;

    bool lastone;
    QString lesname;
    std::unique_ptr<QWidget> Stage;
    QLabel *MessageTitleLbl = nullptr, *MessageText = nullptr, *NextLes = nullptr, *NextLessonNameLbl = nullptr;
    // The keys learnt so far: active on the run's on-screen keyboard, as text without a layout.
    QLabel *KeysLbl = nullptr;
    QPointer<TKeyboard> Keyboard;
    QPushButton *StartBtn = nullptr, *CancelBtn = nullptr;

private:
    RunContext &m_ctx;
};

// The views as a lesson run's pages.
class ViewLessonPages : public ILessonPages {
public:
    explicit ViewLessonPages(RunContext &ctx) : m_ctx(ctx) {}
    int ShowMenu(Menu &menu) override;
    int ShowLessonDone(TChapter &lesson, bool lastOne, const QString &nextTitle) override;

private:
    RunContext &m_ctx;
};

}  // namespace kv
