/*
 * Shows two kinds of long run in one non-modal window: verifying courses with TVerifier, or
 * building one course's review with TReviewBuild. A run advances in slices queued on zero-delay
 * timers. Each slice takes steps until its time budget is spent, so window events are served
 * between slices. Lines a run reports collect in m_pending and move to TVerifyLogModel after each
 * slice. The model keeps every entry plus the row numbers of the errors, so the list can switch to
 * errors only without copying. Start and StartBuild begin a run, and Cancel or Close end it.
 * RunToEnd finishes a run without slices, and RunFinished or BuildFinished signal the end.
 */
#include "ReviewGenerator.h"

#include "AtomicFile.h"
#include "Clock.h"
#include "Dialogs.h"
#include "StrUtils.h"

#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kv::app {

namespace {

// How long a slice of the run may keep window events waiting.
constexpr qint64 kSliceMs = 25;
// A review build's steps are longer than the verifier's (a key of many words, a sort).
constexpr qint64 kBuildSliceMs = 12;
// Longer lines are cut for display only.
constexpr qsizetype kShownLineMax = 400;

template <class W>
W *Named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

// ---- the log model ----

int TVerifyLogModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // In errors-only mode the rows are the positions stored in m_errors, so the two views differ
    // only in which entries they count.
    return int(m_errorsOnly ? m_errors.size() : m_all.size());
}

const kv::TVerifyEntry &TVerifyLogModel::Entry(int row) const
{
    // row is a display row. In errors-only mode it is mapped through m_errors to the entry's place
    // in m_all.
    return m_all[m_errorsOnly ? size_t(m_errors[size_t(row)]) : size_t(row)];
}

QVariant TVerifyLogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const kv::TVerifyEntry &e = Entry(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // A review build lists every candidate of a key on one line; laying out tens of
        // thousands of words would stall the window. The saved log keeps the whole line.
        if (e.text.size() > kShownLineMax)
            return QStringView(e.text).left(kShownLineMax).toString() + QChar(0x2026);
        return e.text;
    case Qt::ForegroundRole:
        if (e.severity == kv::TVerifyEntry::Error)
            return QBrush(QColor(0xB0, 0x00, 0x00));
        if (e.severity == kv::TVerifyEntry::Warning)
            return QBrush(QColor(0x9A, 0x5B, 0x00));
        return {};
    case Qt::ToolTipRole:
        if (e.severity == kv::TVerifyEntry::Info)
            return {};
        // Errors and warnings show their file as a tool tip, with ":line" added when the line is
        // above zero, as in "a.les:12".
        return e.file + (e.line > 0 ? u':' + QString::number(e.line) : QString());
    default:
        return {};
    }
}

void TVerifyLogModel::Clear()
{
    beginResetModel();
    m_all.clear();
    m_errors.clear();
    endResetModel();
}

void TVerifyLogModel::Append(std::vector<kv::TVerifyEntry> &&entries)
{
    if (entries.empty())
        return;
    // Error positions count from the current end of m_all, because the new entries are appended
    // after it.
    std::vector<int> errors;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].severity == kv::TVerifyEntry::Error)
            errors.push_back(int(m_all.size() + i));
    const int first = rowCount();
    // In errors-only mode only the new errors become visible rows. A batch without errors skips
    // both begin and end, as Qt does not allow an empty insert.
    const int added = int(m_errorsOnly ? errors.size() : entries.size());
    if (added > 0)
        beginInsertRows(QModelIndex(), first, first + added - 1);
    // Entries are stored in either mode, so switching back to all lines shows them.
    m_all.insert(m_all.end(), std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()));
    m_errors.insert(m_errors.end(), errors.begin(), errors.end());
    if (added > 0)
        endInsertRows();
}

void TVerifyLogModel::SetErrorsOnly(bool errorsOnly)
{
    if (errorsOnly == m_errorsOnly)
        return;
    // A mode switch changes every row at once, so views are reset rather than told of inserts.
    beginResetModel();
    m_errorsOnly = errorsOnly;
    endResetModel();
}

// ---- the window ----

TReviewGenerator::TReviewGenerator(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReviewGenerator"));
    setWindowTitle(tr("Verify Study Material"));
    // On top of the editor, without the system's close and size buttons: Close ends a run.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setModal(false);
    resize(640, 450);

    Label1 = Named(new QLabel, "Label1");
    Label2 = Named(new QLabel(tr("Course:")), "Label2");
    CourseFile = Named(new QLabel, "CourseFile");
    Label3 = Named(new QLabel(tr("Please wait...")), "Label3");
    loglbl = Named(new QLabel(tr("Test Log ")), "loglbl");
    Gauge1 = Named(new QProgressBar, "Gauge1");
    m_model = new TVerifyLogModel(this);
    Progress = Named(new QListView, "Progress");
    Progress->setModel(m_model);
    Progress->setUniformItemSizes(true);  // millions of rows: no per-row measuring
    Progress->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Progress->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Progress->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Filter = Named(new QComboBox, "Filter");
    Filter->addItems({tr("All lines"), tr("Errors only")});
    Untypable = Named(new QCheckBox(tr("Words the course's layout cannot type")), "Untypable");
    CloseBtn = Named(new QPushButton(tr("Close")), "CloseBtn");
    SaveLog = Named(new QPushButton(tr("Save Log")), "SaveLog");
    CloseBtn->setDefault(true);  // Enter closes, as Escape does

    auto *course = new QHBoxLayout;
    course->addWidget(Label2);
    course->addWidget(CourseFile, 1);
    auto *logRow = new QHBoxLayout;
    logRow->addWidget(loglbl);
    logRow->addStretch(1);
    logRow->addWidget(Untypable);
    logRow->addWidget(Filter);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Label3, 1);
    buttons->addWidget(SaveLog);
    buttons->addWidget(CloseBtn);
    auto *v = new QVBoxLayout(this);
    v->addWidget(Label1);
    v->addLayout(course);
    v->addWidget(Gauge1);
    v->addLayout(logRow);
    v->addWidget(Progress, 1);
    v->addLayout(buttons);

    connect(CloseBtn, &QPushButton::clicked, this, &TReviewGenerator::CloseClick);
    connect(SaveLog, &QPushButton::clicked, this, &TReviewGenerator::SaveLogClick);
    // Index 1 is "Errors only".
    connect(Filter, &QComboBox::currentIndexChanged, this, [this](int i) { m_model->SetErrorsOnly(i == 1); });
    // Ticking or clearing the untypable box starts the verification over, with or without the
    // layout check.
    connect(Untypable, &QCheckBox::toggled, this, [this] { Restart(); });
    connect(Progress, &QListView::doubleClicked, this, [this](const QModelIndex &index) {
        const kv::TVerifyEntry &e = m_model->Entry(index.row());
        // Only errors and warnings with a non-empty led ask for a drill; info lines do nothing on
        // double-click.
        if (e.severity != kv::TVerifyEntry::Info && !e.led.isEmpty())
            emit DrillRequested(e);
    });
}

TReviewGenerator::~TReviewGenerator() = default;

void TReviewGenerator::SetProgramInfo(const QString &version, const QString &build, const QString &compiled)
{
    m_version = version;
    m_build = build;
    m_compiled = compiled;
}

void TReviewGenerator::SetTypableCheck(std::function<bool(const QString &, QChar)> canType)
{
    m_canType = std::move(canType);
}

void TReviewGenerator::Start(const kv::TVerifySetup &setup, const QStringList &courses)
{
    m_setup = setup;
    m_courses = courses;
    show();
    raise();
    // Restart does nothing when courses is empty.
    Restart();
}

void TReviewGenerator::StartBuild(const kv::TReviewBuildSetup &setup, const QString &course)
{
    // A run still going is cancelled first; only a build logs a "Cancelled" line for it.
    Cancel();
    m_courses.clear();  // the untypable box has no verify run to restart
    m_model->Clear();
    m_pending.clear();
    m_longestSlice = 0;
    setWindowTitle(tr("Review Wizard Generator"));
    loglbl->hide();
    Untypable->hide();
    // Close and Save Log stay disabled until the build ends or is cancelled.
    CloseBtn->setEnabled(false);
    SaveLog->setEnabled(false);
    Label1->clear();
    Label3->setText(tr("Please wait..."));
    CourseFile->setText(QFileInfo(course).fileName());
    m_buildState = kv::TReviewBuild::Running;
    m_buildWizardChanged = false;
    // Each line the build reports becomes a log entry that holds only its text.
    m_reviewBuild = std::make_unique<kv::TReviewBuild>(setup, course, [this](const QString &line) {
        kv::TVerifyEntry e;
        e.text = line;
        m_pending.push_back(std::move(e));
    });
    // Opening the course is the first step: the gauge then knows the exercises.
    m_reviewBuild->Step();
    // At least 1, because a 0..0 range would turn the bar into a busy indicator when no exercises
    // are known.
    Gauge1->setRange(0, std::max(1, m_reviewBuild->ProgressMaximum()));
    Gauge1->setValue(0);
    if (!m_reviewBuild->CourseName().isEmpty())
        CourseFile->setText(m_reviewBuild->CourseName());
    show();
    raise();
    // Marks that a slice is waiting on the timer.
    m_sliceQueued = true;
    QTimer::singleShot(0, this, &TReviewGenerator::Slice);
}

void TReviewGenerator::BuildDone()
{
    // The state and wizard flag are read before the build object is released.
    m_buildState = m_reviewBuild->GetState();
    m_buildWizardChanged = m_reviewBuild->WizardChanged();
    Label3->setText(m_reviewBuild->Status());
    if (m_buildState == kv::TReviewBuild::Completed)
        Gauge1->setValue(Gauge1->maximum());
    m_reviewBuild.reset();
    CloseBtn->setEnabled(true);
    SaveLog->setEnabled(true);
    emit BuildFinished();
}

void TReviewGenerator::Restart()
{
    // Only a verify run has courses. Before Start, or after a build, there is nothing to restart.
    if (m_courses.isEmpty())
        return;
    Cancel();
    m_model->Clear();
    m_pending.clear();
    m_errors = 0;
    m_longestSlice = 0;
    kv::TVerifySetup setup = m_setup;
    // The layout check is passed on only while the untypable box is ticked.
    setup.canType = Untypable->isChecked() ? m_canType : nullptr;
    m_verifier = std::make_unique<kv::TVerifier>(setup, m_courses, [this](kv::TVerifyEntry &&e) {
        m_pending.push_back(std::move(e));
    });
    Label1->setText(tr("Verifying ..."));
    Label3->setText(tr("Please wait..."));
    CourseFile->clear();
    Gauge1->setRange(0, std::max(1, m_verifier->ProgressMaximum()));
    Gauge1->setValue(0);
    m_sliceQueued = true;
    QTimer::singleShot(0, this, &TReviewGenerator::Slice);
}

void TReviewGenerator::Slice()
{
    m_sliceQueued = false;
    if (m_reviewBuild) {
        QElapsedTimer t;
        t.start();
        bool more = true;
        // The budget is checked only between steps, so a slice can overrun it by one step;
        // m_longestSlice records the longest slice.
        while (more && t.elapsed() < kBuildSliceMs)
            more = m_reviewBuild->Step();
        m_longestSlice = std::max(m_longestSlice, t.elapsed());
        // The build has no Flush of its own, so its lines are moved to the model here.
        m_model->Append(std::move(m_pending));
        m_pending.clear();
        Gauge1->setValue(m_reviewBuild->Progress());
        Label3->setText(m_reviewBuild->Status());
        if (!more) {
            BuildDone();
            return;
        }
        m_sliceQueued = true;
        QTimer::singleShot(0, this, &TReviewGenerator::Slice);
        return;
    }
    // A slice queued before a cancel finds no run and stops.
    if (!m_verifier)
        return;
    QElapsedTimer t;
    t.start();
    bool more = true;
    while (more && t.elapsed() < kSliceMs)
        more = m_verifier->Step();
    m_longestSlice = std::max(m_longestSlice, t.elapsed());
    Flush();
    if (!more) {
        Done();
        return;
    }
    m_sliceQueued = true;
    QTimer::singleShot(0, this, &TReviewGenerator::Slice);
}

void TReviewGenerator::Flush()
{
    if (!m_verifier)
        return;
    m_model->Append(std::move(m_pending));
    m_pending.clear();
    // m_errors is refreshed from the verifier's critical error count after every slice.
    m_errors = m_verifier->CriticalErrors();
    Gauge1->setValue(m_verifier->Progress());
    // Empty course or lesson names leave the labels as they were.
    if (!m_verifier->CurrentCourse().isEmpty())
        CourseFile->setText(m_verifier->CurrentCourse());
    if (!m_verifier->CurrentLesson().isEmpty())
        Label1->setText(tr("Verifying %1").arg(m_verifier->CurrentLesson()));
}

void TReviewGenerator::Done()
{
    Gauge1->setValue(Gauge1->maximum());
    Label3->setText(tr("Completed. Click Close to Exit"));
    Label1->setText(QString());
    m_verifier.reset();
    emit RunFinished();
}

void TReviewGenerator::RunToEnd()
{
    if (m_reviewBuild) {
        m_reviewBuild->Run();
        m_model->Append(std::move(m_pending));
        m_pending.clear();
        BuildDone();
        return;
    }
    // Done releases m_verifier, so the loop body runs once.
    while (m_verifier) {
        m_verifier->Run();
        Flush();
        Done();
    }
}

void TReviewGenerator::Cancel()
{
    // For a build, the lines so far are kept and a "Cancelled" line ends the log. BuildFinished is
    // emitted just as when the build ends on its own.
    if (m_reviewBuild) {
        // The files are written in the last step only: between steps nothing is touched yet.
        m_model->Append(std::move(m_pending));
        m_pending.clear();
        kv::TVerifyEntry e;
        e.text = tr("Cancelled");
        std::vector<kv::TVerifyEntry> line;
        line.push_back(std::move(e));
        m_model->Append(std::move(line));
        m_reviewBuild.reset();
        m_buildState = kv::TReviewBuild::Cancelled;
        Label3->setText(tr("Cancelled"));
        CloseBtn->setEnabled(true);
        SaveLog->setEnabled(true);
        emit BuildFinished();
        return;
    }
    if (!m_verifier)
        return;
    // The verifier's lines so far move to the log before it is released.
    Flush();
    m_verifier.reset();
    Label3->setText(tr("Cancelled"));
}

void TReviewGenerator::CloseClick()
{
    Cancel();
    hide();
}

// Escape goes through reject, so it cancels a run and hides the window just as Close does.
void TReviewGenerator::reject()
{
    CloseClick();
}

void TReviewGenerator::SaveLogClick()
{
    const QDateTime now = DayCountToDateTime(Clock().Now());
    // The suggested name carries today's date as year-month-day.
    const QString name = tr("Test Log ") + now.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".txt");
    const QString folder = m_saveFolder.isEmpty() ? QDir::homePath() : m_saveFolder;
    QString path =
        Dialogs().SaveFileName(tr("Save LOG File"), QDir(folder).filePath(name), tr("Text files (*.txt *.TXT)"));
    if (path.isEmpty())
        return;
    // A name typed without an extension gets ".txt".
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".txt");
    // The header belongs to the file only: saving twice must not grow the log.
    QString text = QStringLiteral("STUDY MATERIAL TEST LOG\r\n") + QStringLiteral("KVEditor ") + m_version +
                   QStringLiteral(" Build ") + m_build + QStringLiteral(" Compiled ") + m_compiled +
                   QStringLiteral("\r\nTest Completed: ") + now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                   QStringLiteral("\r\n");
    // Every entry is written whatever the filter, as full uncut lines with CR LF endings.
    for (const kv::TVerifyEntry &e : m_model->All())
        text += e.text + QStringLiteral("\r\n");
    QString error;
    // On failure the message shows the path and the reason the writer reports.
    if (!AtomicWriter::WriteFile(path, text.toUtf8(), &error))
        Dialogs().Message(tr("Save LOG File"), tr("The log could not be saved to %1:\n%2").arg(path, error),

                          DlgIcon::Error);
}

} // namespace kv::app
