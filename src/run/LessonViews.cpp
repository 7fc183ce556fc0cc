/*
 * Builds the lesson pages shown in the book window: the lesson menu (a scrolling exercise list,
 * lesson buttons and course progress), the lesson-done page, and ViewLessonPages, which shows each
 * page modally and answers its close result. Each view builds its widgets on an off-screen Stage
 * in its constructor. Load fills them from the run context's bookmark, learner results and
 * chapter, then passes the Stage to MoveContents with the book. Unload reads back what the learner
 * chose. The close results set here (15, 17, 4, 3, 5, 8) are what ExecuteChapter and
 * ExecuteLessons act on.
 */
#include "LessonViews.h"

#include "BookLayout.h"
#include "Chapter.h"
#include "Contents.h"
#include "DrillEnv.h"
#include "Exercise.h"
#include "Keyboard.h"
#include "Services.h"
#include "StrUtils.h"
#include "UBookForm.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

namespace kv {

namespace {

// Lessons beyond the eighteenth get no button.
constexpr int kLessonButtons = 18;
// Two rows of lesson buttons keep to the left page.
constexpr int kLessonButtonsPerRow = 12;
// Rows are two pixels taller than the icon box.
constexpr int kIconSize = 20;

// A word-wrapped Verdana label at a fixed pixel size, placed absolutely on its parent.
QLabel *Label(QWidget *parent, const char *name, const QRect &place, int pixelSize, bool bold = false)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(place);
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    l->setFont(f);
    l->setWordWrap(true);
    return l;
}

// NoFocus: clicking a button leaves the keyboard focus where it was.
QPushButton *Button(QWidget *parent, const char *name, const QRect &place, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(place);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Falls back to the given text when the translation table has no text for the number.
QString TextOr(int number, const char *fallback)
{
    const QString t = T(number);
    return t.isEmpty() ? QString::fromLatin1(fallback) : t;
}

// The course's dynamic duration margin; 0 without a lesson or a parent course.
int DynamicMargin(const TChapter *lesson)
{
    return lesson && lesson->Parent ? lesson->Parent->DynamicDurationMargin : 0;
}

}  // namespace

// For example, 10 minutes with a dynamic margin of 5 gives "10 - 15 min."; 0 or fewer minutes
// gives an empty string.
QString ExerciseDurationText(int minutes, bool dynamic, int dynamicMargin)
{
    if (minutes <= 0)
        return {};
    if (dynamic)
        return QCoreApplication::translate("LessonViews", "%1 - %2 min.").arg(minutes).arg(minutes + dynamicMargin);
    return QCoreApplication::translate("LessonViews", "%1 min.").arg(minutes);
}

// Minutes as h:mm, for example 125 gives "2:05 h"; negative values show as "0:00 h".
QString HoursText(int minutes)
{
    minutes = std::max(0, minutes);
    return QStringLiteral("%1:%2 h").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// An exercise counts as done when it is checked or lies in a lesson before currentLesson. Time
// left sums the unchecked exercises from currentLesson on, adding the margin to dynamic ones. For
// example, with lesson 1's two unchecked exercises and one of lesson 2's two checked, and lesson 2
// current: 3 of 4 are done, giving 75. The qint64 keeps done * 100 from overflowing, and an empty
// course gives 0.
int CountCompletedPercent(const TContents &course, int currentLesson, const TResults &results,
                          const QString &courseId, int *timeLeft)
{
    int total = 0, done = 0, left = 0;
    for (const auto &lesson : course.Chapters)
        for (const auto &ex : lesson->Exercises) {
            ++total;
            const bool checked = results.ExerciseChecked(courseId, lesson->ChapterNumber, ex->ExerciseNumber);
            if (checked || lesson->ChapterNumber < currentLesson)
                ++done;
            if (!checked && lesson->ChapterNumber >= currentLesson)
                left += ex->VDuration + (ex->DynamicDuration ? course.DynamicDurationMargin : 0);
        }
    if (timeLeft)
        *timeLeft = left;
    return total == 0 ? 0 : int(qint64(done) * 100 / total);
}

// ---- TExerciseList ----

TExerciseList::TExerciseList(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ExerciseList"));
    // StrongFocus lets Load give the list the focus.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // Pixel sizes are device-independent; Qt scales them for the screen.
    QFont f(QStringLiteral("Verdana"));
    f.setPixelSize(13);
    setFont(f);
}

// Rebuilds the rows from the lesson: ids like "3.2" (chapter.exercise), type names and duration
// texts. Completion starts false until SetCompleted. The active row is clamped into 1..rows (1
// when there are none).
void TExerciseList::SetChapter(const TChapter *lesson, int dynamicMargin)
{
    m_ids.clear();
    m_names.clear();
    m_durations.clear();
    m_completed.clear();
    if (lesson)
        for (const auto &ex : lesson->Exercises) {
            m_ids << QStringLiteral("%1.%2").arg(lesson->ChapterNumber).arg(ex->ExerciseNumber);
            m_names << ex->ExerciseType;
            m_durations << ExerciseDurationText(ex->VDuration, ex->DynamicDuration, dynamicMargin);
            m_completed << false;
        }
    m_active = std::clamp(m_active, 1, std::max(1, RowCount()));
    Relayout();
}

// The x positions of the id, the name and the duration columns.
void TExerciseList::SetTabs(int tab1, int tab2, int tab3)
{
    m_tab1 = tab1;
    m_tab2 = tab2;
    m_tab3 = tab3;
    update();
}

// Zero or negative heights are ignored; mousePressEvent divides by the row height.
void TExerciseList::SetRowHeight(int n)
{
    if (n <= 0)
        return;
    m_rowHeight = n;
    Relayout();
}

// Negative values are ignored; 0 shows no rows.
void TExerciseList::SetMaxRows(int n)
{
    if (n < 0)
        return;
    m_maxRows = n;
    Relayout();
}

void TExerciseList::SetActiveExercise(int n)
{
    if (n == m_active)
        return;
    // Every exercise can be chosen; the rows scroll to show it.
    m_active = std::clamp(n, 1, std::max(1, RowCount()));
    ScrollToActive();
    update();
}

// Index is 1-based. Out-of-range indexes and unchanged values cause no repaint.
void TExerciseList::SetCompleted(int index, bool completed)
{
    if (index < 1 || index > RowCount() || m_completed[index - 1] == completed)
        return;
    m_completed[index - 1] = completed;
    update();
}

bool TExerciseList::GetCompleted(int index) const
{
    return index >= 1 && index <= RowCount() && m_completed[index - 1];
}

// The widget's height follows the visible rows: for example, 15 exercises, at most 12 rows and a
// row height of 22 give 264 px.
void TExerciseList::Relayout()
{
    m_visibleRows = std::min(RowCount(), m_maxRows);
    resize(width(), m_visibleRows * m_rowHeight);
    ScrollToActive();
    update();
}

// Scrolls just enough to show the active row. For example, with 12 visible rows, top 0 and active
// 14, top becomes 2, showing rows 3..14.
void TExerciseList::ScrollToActive()
{
    if (m_visibleRows <= 0) {
        m_top = 0;
        return;
    }
    if (m_active - 1 < m_top)
        m_top = m_active - 1;
    else if (m_active > m_top + m_visibleRows)
        m_top = m_active - m_visibleRows;
    m_top = std::clamp(m_top, 0, std::max(0, RowCount() - m_visibleRows));
}

void TExerciseList::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm(font());
    for (int i = 0; i < m_visibleRows; ++i) {
        // Row numbers are 1-based and counted from m_top.
        const int row = m_top + i + 1;
        const int y = i * m_rowHeight;
        const bool active = row == m_active;
        const bool done = GetCompleted(row);
        // Icons: a ring for a new exercise, a tick for a done one; filled when active.
        const QRectF icon(2, y + (m_rowHeight - kIconSize) / 2.0 + 1, kIconSize - 4, kIconSize - 4);
        p.setPen(QPen(LinkColor, 1.5));
        p.setBrush(active ? QBrush(LinkColor.lighter(170)) : Qt::NoBrush);
        p.drawEllipse(icon);
        if (done) {
            p.setPen(QPen(QColor(0x20, 0x90, 0x30), 2.5));
            p.drawPolyline(QPolygonF{icon.topLeft() + QPointF(3, 8), icon.topLeft() + QPointF(7, 12),
                                     icon.topLeft() + QPointF(14, 2)});
        }
        // Places the text baseline so the glyphs sit centred in the row.
        const int base = y + (m_rowHeight + fm.ascent() - fm.descent()) / 2;
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(m_tab1, base, Id(row));
        p.setFont(font());
        p.drawText(m_tab3, base, Duration(row));
        QFont link = font();
        link.setUnderline(true);
        p.setFont(link);
        p.setPen(LinkColor);
        // The name is elided to fit between the name and duration columns, less a 6 px gap.
        p.drawText(QRect(m_tab2, y, std::max(0, m_tab3 - m_tab2 - 6), m_rowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   fm.elidedText(RowName(row), Qt::ElideRight, std::max(0, m_tab3 - m_tab2 - 6)));
    }
}

void TExerciseList::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || m_rowHeight <= 0)
        return;
    // For example, with top 2, a click at y 50 and rows of 22 px, the row is 2 + 2 + 1 = 5.
    const int row = m_top + int(e->position().y()) / m_rowHeight + 1;
    if (row < 1 || row > RowCount())
        return;
    SetActiveExercise(row);
    emit RowClicked();
}

void TExerciseList::mouseDoubleClickEvent(QMouseEvent *e)
{
    // A double click acts as a second press and emits RowClicked again.
    mousePressEvent(e);
}

void TExerciseList::wheelEvent(QWheelEvent *e)
{
    // One wheel notch is 120 units; smaller deltas truncate to no scroll. Turning the wheel away
    // from the user scrolls up.
    const int steps = e->angleDelta().y() / 120;
    m_top = std::clamp(m_top - steps, 0, std::max(0, RowCount() - m_visibleRows));
    update();
}

// ---- lesson menu ----

TCustomContentsView::TCustomContentsView(TBookFormEx *book, RunContext &ctx, TChapter *lesson, int exercise)
    : TCustomBookView(book), VChapter(lesson), VExercise(exercise), Stage(std::make_unique<QWidget>()), m_ctx(ctx)
{
    Name = QStringLiteral("LessonMenu");
    QWidget *s = Stage.get();
    // The left page: lessons, the lesson's name and its exercises; the right page: the
    // course's buttons, its progress and Start.
    LessonNameLbl = Label(s, "LessonNameLbl", QRect(16, 110, 362, 52), 21);
    CompletedBtn = Button(s, "CompletedBtn", QRect(600, 380, 130, 64), TextOr(1801, "Completed"));
    NaviPanel = new QWidget(s);
    NaviPanel->setObjectName(QStringLiteral("NaviPanel"));
    // Twelve 30 px columns make the panel 360 px wide.
    NaviPanel->setGeometry(16, 52, kLessonButtonsPerRow * 30, 55);
    for (int i = 1; i <= kLessonButtons; ++i) {
        // For example, button 13 lands at row 1, column 0.
        const int row = (i - 1) / kLessonButtonsPerRow, column = (i - 1) % kLessonButtonsPerRow;
        auto *b = Button(NaviPanel, "", QRect(column * 30, row * 30, 28, 25), QString::number(i));
        b->setObjectName(QStringLiteral("LessonNavi%1").arg(i));
    }
    InfoPanel = new QWidget(s);
    InfoPanel->setObjectName(QStringLiteral("InfoPanel"));
    InfoPanel->setGeometry(page::RightHalf.x(), 372, 360, 79);
    CourseProgressBar = new QProgressBar(InfoPanel);
    CourseProgressBar->setObjectName(QStringLiteral("CourseProgressBar"));
    CourseProgressBar->setGeometry(0, 24, 360, 18);
    CourseDone = Label(InfoPanel, "CourseDone", QRect(0, 48, 180, 20), 13);
    CourseLeft = Label(InfoPanel, "CourseLeft", QRect(180, 48, 180, 20), 13);
    CourseLeft->setAlignment(Qt::AlignRight);
    auto *title = Label(InfoPanel, "CourseProgressTitle", QRect(0, 0, 360, 20), 13, true);
    title->setText(TextOr(1798, "Course progress"));
    PrevLessonBtn = Button(s, "PrevLessonBtn", QRect(600, 100, 120, 30), QString());
    NextLessonBtn = Button(s, "NextLessonBtn", QRect(600, 140, 120, 30), QString());
    DurationBtn = Button(s, "DurationBtn", QRect(600, 180, 120, 30), TextOr(1800, "Course duration"));
    ContentsBtn = Button(s, "ContentsBtn", QRect(600, 220, 120, 30), TextOr(1799, "Course contents"));
    ChangeCourseBtn = Button(s, "ChangeCourseBtn", QRect(600, 260, 120, 30), TextOr(1793, "Change course"));
    ExerciseList = new TExerciseList(s);
    ExerciseList->setGeometry(16, 166, 362, 0);
    for (QPushButton *b : {CompletedBtn, PrevLessonBtn, NextLessonBtn, DurationBtn, ContentsBtn, ChangeCourseBtn})
        connect(b, &QPushButton::clicked, this, [this, b] { ButtonClick(b); });
    for (int i = 1; i <= kLessonButtons; ++i)
        if (auto *b = NaviPanel->findChild<QPushButton *>(QStringLiteral("LessonNavi%1").arg(i)))
            connect(b, &QPushButton::clicked, this, [this, i] { LessonButtonClick(i); });
    // Clicking a row acts like the Next (Start) button.
    connect(ExerciseList, &TExerciseList::RowClicked, this, [this] {
        if (VDestForm)
            ButtonClick(VDestForm->NextBtn);
    });
}

TCustomContentsView::~TCustomContentsView()
{
    // A view destroyed while still shown is closed without a close result being reported.
    if (Active)
        CloseQuietly();
}

void TCustomContentsView::Load()
{
    // VShowCancel is set before the base Load.
    VShowCancel = Cancel;
    TCustomBookView::Load();
    if (!VDestForm)
        return;
    // Keeps Next's caption so Unload can restore it after it shows "Start".
    TmpCaption = VDestForm->NextBtn->text();
    VDestForm->NextBtn->setText(TextOr(413, "Start"));
    LessonNameLbl->setText(m_ctx.bookmark ? m_ctx.bookmark->LessonInfo : QString());
    // Completed moves to the Next Lesson row (y 140).
    CompletedBtn->move(CompletedBtn->x(), NextLessonBtn->y());

    ExerciseList->SetTabs(35, 75, 270);
    ExerciseList->SetRowHeight(kIconSize + 2);
    ExerciseList->SetMaxRows(12);
    ExerciseList->SetChapter(VChapter, DynamicMargin(VChapter));
    ExerciseList->SetActiveExercise(VExercise);
    // Each row's position is passed as the exercise number when asking for results.
    if (m_ctx.user && m_ctx.bookmark && VChapter)
        for (int i = 1; i <= ExerciseList->RowCount(); ++i)
            ExerciseList->SetCompleted(i, m_ctx.user->Results().ExerciseChecked(m_ctx.bookmark->CourseID,
                                                                                 VChapter->ChapterNumber, i));
    if (VDestForm->DarkMode())
        ExerciseList->LinkColor = QColor(0x99, 0xCC, 0xFF);

    const TContents *course = VChapter ? VChapter->Parent : nullptr;
    const int lessons = course ? int(course->Chapters.size()) : 0;
    // Buttons beyond the course's lessons are hidden, and the current lesson's button is disabled.
    for (int i = 1; i <= kLessonButtons; ++i) {
        auto *b = NaviPanel->findChild<QPushButton *>(QStringLiteral("LessonNavi%1").arg(i));
        if (!b)
            continue;
        if (i > lessons) {
            b->hide();
            continue;
        }
        b->setToolTip(course->Chapters[size_t(i - 1)]->Title);
        b->setEnabled(!VChapter || i != VChapter->ChapterNumber);
    }
    MoveContents(Stage.get(), VDestForm->Book, 0, 0);
    VDestForm->ControlsToFront();
    // With the focus on the list, the arrow keys handled in KeyDown reach it.
    ExerciseList->setFocus();
}

void TCustomContentsView::Unload()
{
    // ShowMenu reads VExercise after the page closes, so the highlighted row becomes the
    // bookmark's exercise.
    VExercise = ExerciseList->ActiveExercise();
    if (VDestForm)
        VDestForm->NextBtn->setText(TmpCaption);
    TCustomBookView::Unload();
}

void TCustomContentsView::ButtonClick(QObject *sender)
{
    // The base handling runs first; Completed then sets close result 15.
    TCustomBookView::ButtonClick(sender);
    if (sender && sender->objectName() == u"CompletedBtn")
        SetCloseResult(15);
}

void TCustomContentsView::KeyDown(int &key, Qt::KeyboardModifiers shift, int scanCode)
{
    Q_UNUSED(scanCode);
    // With Shift, Ctrl or Alt held, the key is left to others.
    if (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return;
    int row = ExerciseList->ActiveExercise();
    switch (key) {
    case 38: --row; break;             // Up
    case 40: ++row; break;             // Down
    case 36: case 33: row = 1; break;  // Home, Page Up
    case 35: case 34: row = ExerciseList->RowCount(); break;  // End, Page Down
    default: return;
    }
    // SetActiveExercise clamps, so Up on row 1 stays on 1. Setting key to 0 marks the key as
    // handled.
    ExerciseList->SetActiveExercise(row);
    key = 0;
}

void TCustomContentsView::LessonButtonClick(int lesson)
{
    if (!m_ctx.bookmark || !VChapter)
        return;
    const QString id = m_ctx.bookmark->CourseID;
    const bool lockOn = m_ctx.env && m_ctx.env->Setting(id + QStringLiteral(".chapter_lock"), 0) != 0;
    const bool bypass = m_ctx.user && m_ctx.user->BypassesChapterLock();
    // The lock blocks only later lessons; the current one and earlier ones stay open.
    if (lockOn && !bypass && lesson > VChapter->ChapterNumber)
        return;
    // Close result 17 makes ExecuteChapter return it, and ExecuteLessons then runs the lesson set
    // here from its first exercise.
    m_ctx.bookmark->Chapter = lesson;
    m_ctx.bookmark->Exercise = 1;
    ExerciseList->SetActiveExercise(1);
    SetCloseResult(17);
}

void TChpContentsView::Load()
{
    TCustomContentsView::Load();
    if (!VDestForm)
        return;
    const TContents *course = VChapter ? VChapter->Parent : nullptr;
    int left = 0;
    const int percent = course && m_ctx.user && m_ctx.bookmark
                            ? CountCompletedPercent(*course, VChapter->ChapterNumber, m_ctx.user->Results(),
                                                    m_ctx.bookmark->CourseID, &left)
                            : 0;
    CourseProgressBar->setValue(percent);
    // TimeStudied divided by 60 and rounded half to even: for example, 7530 gives 125.5, rounded
    // to 126, shown as "2:06 h".
    const int studied = m_ctx.bookmark ? int(RoundHalfEven(m_ctx.bookmark->TimeStudied / 60.0)) : 0;
    CourseDone->setText(HoursText(studied));
    CourseLeft->setText(HoursText(left));
    // The time labels show only when the bookmark's LessonDuration is non-zero.
    const bool durations = m_ctx.bookmark && m_ctx.bookmark->LessonDuration != 0;
    CourseDone->setVisible(durations);
    CourseLeft->setVisible(durations);
    // ShowMenu sets SkipNext when a next lesson exists, so Completed shows on the last lesson.
    CompletedBtn->setVisible(!SkipNext);
    InfoPanel->show();
    const int n = VChapter ? VChapter->ChapterNumber : 0;
    PrevLessonBtn->setText(TextOr(396, "Lesson ") + QString::number(n - 1));
    NextLessonBtn->setText(TextOr(396, "Lesson ") + QString::number(n + 1));
    // The captions are set, but these buttons stay hidden on this page.
    for (QPushButton *b : {PrevLessonBtn, NextLessonBtn, DurationBtn, ContentsBtn, ChangeCourseBtn})
        b->hide();
    // The title width is raised to 420 only for this SetTitle call, then restored.
    const int oldWidth = VDestForm->MaxTitleWidth;
    VDestForm->MaxTitleWidth = 420;
    if (VChapter)
        LessonNameLbl->setText(m_ctx.bookmark && m_ctx.bookmark->RevisionMode == 2
                                   ? VChapter->Title
                                   : TextOr(396, "Lesson ") + QString::number(n) + QStringLiteral(": ") + VChapter->Title);
    VDestForm->SetTitle(m_ctx.bookmark ? m_ctx.bookmark->CourseName : QString());
    VDestForm->MaxTitleWidth = oldWidth;
}

void TChpContentsView::ButtonClick(QObject *sender)
{
    TCustomContentsView::ButtonClick(sender);
    const QString name = sender ? sender->objectName() : QString();
    // Maps the right page's buttons to the close results that ExecuteChapter passes up to
    // ExecuteLessons.
    if (name == u"NextLessonBtn")
        SetCloseResult(4);
    else if (name == u"PrevLessonBtn")
        SetCloseResult(3);
    else if (name == u"DurationBtn" || name == u"ContentsBtn")
        SetCloseResult(5);
    else if (name == u"ChangeCourseBtn")
        SetCloseResult(8);
}

// ---- lesson done ----

TLessonDone::TLessonDone(TBookFormEx *book, RunContext &ctx, bool lastOne, const QString &nextTitle)
    : TCustomBookView(book), lastone(lastOne), lesname(nextTitle), Stage(std::make_unique<QWidget>()), m_ctx(ctx)
{
    Name = QStringLiteral("LessonDone");
    QWidget *s = Stage.get();
    // The message and what comes next on the left page, the keys learnt on the right.
    MessageTitleLbl = Label(s, "MessageTitleLbl", QRect(24, 64, 350, 72), 24, true);
    MessageTitleLbl->setWordWrap(true);
    MessageText = Label(s, "MessageText", QRect(24, 144, 350, 120), 15);
    MessageText->setWordWrap(true);
    KeysLbl = Label(s, "KeysLbl", QRect(page::RightHalf.x(), 64, 360, 190), 22);
    KeysLbl->setWordWrap(true);
    KeysLbl->setAlignment(Qt::AlignCenter);
    KeysLbl->setTextFormat(Qt::PlainText);
    // With key data, a keyboard picture replaces the plain list of keys.
    if (ctx.keyData) {
        Keyboard = new TKeyboard(ctx.keyData, s);
        Keyboard->setObjectName(QStringLiteral("DoneKeyboard"));
        Keyboard->setGeometry(page::RightHalf.x(), 90, 360, 180);
        KeysLbl->hide();
    }
    NextLes = Label(s, "NextLes", QRect(24, 300, 350, 24), 15, true);
    NextLessonNameLbl = Label(s, "NextLessonNameLbl", QRect(24, 330, 350, 100), 18);
    NextLessonNameLbl->setWordWrap(true);
    NextLessonNameLbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StartBtn = Button(s, "StartBtn", QRect(500, 460, 110, 34), TextOr(609, "Start"));
    CancelBtn = Button(s, "CancelBtn", QRect(630, 460, 110, 34), TextOr(88, "Cancel"));
    for (QPushButton *b : {StartBtn, CancelBtn})
        connect(b, &QPushButton::clicked, this, [this, b] { GenericButtonClick(b); });
}

TLessonDone::~TLessonDone()
{
    if (Active)
        CloseQuietly();
}

void TLessonDone::Load()
{
    TCustomBookView::Load();
    // The done page has its own Start and Cancel, so the book's buttons and menu are hidden.
    NoButtons();
    MenuVisible = false;
    if (!VDestForm)
        return;
    MessageTitleLbl->setText(TextOr(1802, "Lesson completed"));
    MessageText->setText(T(1727));
    NextLes->setText(TextOr(1803, "Next lesson:"));
    NextLessonNameLbl->setText(lesname);
    // On the last lesson, the course-completed texts replace the next-lesson texts.
    if (lastone) {
        NextLessonNameLbl->setText(T(1728));
        NextLes->clear();
        MessageTitleLbl->setText(TextOr(1726, "Course completed"));
        MessageText->setText(T(1729));
    }
    VDestForm->SetTitle(m_ctx.bookmark ? m_ctx.bookmark->CourseName : QString());
    if (m_ctx.user) {
        // One key after the other, so the line breaks between keys.
        QStringList keys;
        // The keys of the key level that ExecuteChapter set as in progress after the exercise.
        for (QChar c : m_ctx.user->StudiedKeys(m_ctx.user->KeyLevelInProgress()))
            keys << QString(c);
        KeysLbl->setText(keys.join(u' '));
        if (Keyboard)
            Keyboard->ActivateChars(keys.join(QString()));
    }
    MoveContents(Stage.get(), VDestForm->Book, 0, 0);
    VDestForm->ControlsToFront();
}

void TLessonDone::Unload()
{
    // The active flags are the layout's, which the next drill's keyboard shares.
    if (Keyboard)
        Keyboard->Reset();
    TCustomBookView::Unload();
}

// ---- pages ----

int ViewLessonPages::ShowMenu(Menu &menu)
{
    // SkipNext follows whether a next lesson exists. In review, Cancel is allowed and Completed
    // reads "Done".
    TChpContentsView view(m_ctx.book, m_ctx, menu.chapter, menu.exercise);
    view.SkipNext = menu.hasNext;
    view.SkipBack = false;
    if (menu.review) {
        view.Cancel = true;
        view.CompletedBtn->setText(TextOr(1173, "Done"));
    }
    const int r = view.ShowModal();
    // The row chosen in the list goes back to ExecuteChapter through menu.exercise.
    menu.exercise = view.VExercise;
    if (menu.review)
        view.CompletedBtn->show();
    return r;
}

int ViewLessonPages::ShowLessonDone(TChapter &lesson, bool lastOne, const QString &nextTitle)
{
    Q_UNUSED(lesson);
    // Answers whatever the done page's buttons or window close gave; the lesson itself is not
    // used.
    TLessonDone view(m_ctx.book, m_ctx, lastOne, nextTitle);
    return view.ShowModal();
}

}  // namespace kv
