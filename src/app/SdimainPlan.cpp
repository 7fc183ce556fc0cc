// The main window's lesson plan commands: the current course's plan written into the
// installation and opened with the desktop's program, or shown for printing.
#include "Sdimain.h"
#include "MainWindowText.h"

#include "Clock.h"
#include "Contents.h"
#include "Dialogs.h"
#include "DynamicSettings.h"
#include "LessonPlan.h"
#include "LessonPlanReport.h"
#include "ReportPreview.h"
#include "Retranslate.h"
#include "Services.h"
#include "StartUp.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>

#include <cmath>

namespace kv::app {

namespace {

QDate Today()
{
    return QDate(1899, 12, 30).addDays(qint64(std::floor(Clock().Now())));
}

} // namespace

void TAppForm::BuildPlanActions()
{
    PrintLessonPlan1 = new QAction(this);
    PrintLessonPlan1->setObjectName(QStringLiteral("PrintLessonPlan1"));
    const QList<QAction *> tools = Tools1->actions();
    const qsizetype at = tools.indexOf(GenerateLessonPlan1);
    Tools1->insertAction(tools.value(at + 1), PrintLessonPlan1);
    Retranslated(this, [this] { PrintLessonPlan1->setText(MainWindowText::tr("Print Lesson Plan..")); });
    connect(GenerateLessonPlan1, &QAction::triggered, this, &TAppForm::GenerateLessonPlan1Click);
    connect(PrintLessonPlan1, &QAction::triggered, this, &TAppForm::PrintLessonPlan1Click);
    // Both need a current course; after the tree's own handler has set it.
    const auto follow = [this] {
        for (QAction *a : {GenerateLessonPlan1, PrintLessonPlan1})
            a->setEnabled(CurrentContents != nullptr);
    };
    follow();
    connect(CourseTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, follow] { QTimer::singleShot(0, this, follow); });
    connect(Tools1, &QMenu::aboutToShow, this, follow);
}

void TAppForm::GenerateLessonPlan1Click()
{
    TContents *course = CurrentContents;
    if (!course || !m_session)
        return;
    const LessonPlan plan = MakeLessonPlan(*course, Today());
    QString text, failed, why;
    if (!WriteLessonPlan(plan, LessonPlanFolder(m_session->InstallFolder), &text, &failed, &why)) {
        // Nothing is opened: an empty or old plan would pass for this one.
        ReportError(-501, QStringLiteral("File ") + QDir::toNativeSeparators(failed) + QStringLiteral(" write error") +
                              (why.isEmpty() ? QString() : u'\n' + why));
        return;
    }
    statusBar()->showMessage(MainWindowText::tr("Lesson plan written to %1").arg(QDir::toNativeSeparators(text)));
    Dialogs().ShellOpen(text);
}

void TAppForm::PrintLessonPlan1Click()
{
    if (!CurrentContents)
        return;
    // The report is made now: the course may go while the preview is open.
    const TReport report = LessonPlanReport(MakeLessonPlan(*CurrentContents, Today()));
    TDynamicSettings *policy = m_session ? m_session->Policy.get() : nullptr;
    const TReportWays ways =
        ReportWaysFrom([policy](const QString &key) { return policy ? policy->GetSettingIn(key) : 0; });
    if (!ways.Any()) {
        Dialogs().Message(MainWindowText::tr("Print Lesson Plan"),
                          MainWindowText::tr("Printing and saving as PDF are switched off for this installation."),
                          DlgIcon::Information);
        return;
    }
    TReportPreview::Show(report, ways, this);
}

} // namespace kv::app
