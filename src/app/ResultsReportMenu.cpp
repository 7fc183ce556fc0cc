/*
 * Runs the Results Report action. It finds the installation's data folder, lists its *.usr
 * profiles, asks for one and opens it. It then gathers the courses and days that profile's results
 * cover, asks for a course and period, and shows the filtered report in the print preview. The
 * folder and policy callbacks are read again on every run. AskProfile and ExecFilter can be
 * replaced so the two questions are answered without showing a dialog. Each step that fails ends
 * the run: with a message, or silently when the user cancels.
 */
#include "ResultsReportMenu.h"

#include "Dialogs.h"
#include "PrgSetup.h"
#include "ProfileReport.h"
#include "ReportPreview.h"
#include "Retranslate.h"
#include "StrUtils.h"
#include "UResults.h"
#include "User.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QInputDialog>
#include <QPushButton>
#include <QSet>

#include <algorithm>

namespace kv::app {

ResultsFilterDialog::ResultsFilterDialog(QWidget *parent, const QStringList &courses, const QDate &first,
                                         const QDate &last)
    : QDialog(parent), Course(new QComboBox(this)), FromOn(new QCheckBox(tr("&From:"), this)),
      ToOn(new QCheckBox(tr("&To:"), this)), From(new QDateEdit(this)), To(new QDateEdit(this)),
      Buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("ResultsFilterDialog"));
    setWindowTitle(ResultsReportMenu::tr("Results Report"));
    // The first entry carries an empty course, which Filter passes on to mean all courses.
    Course->addItem(tr("All courses"), QString());
    for (const QString &c : courses)
        Course->addItem(c, c);
    const QDate today = QDate::currentDate();
    // Four-digit years: "01.03.26" leaves the century to guess.
    QString format = locale().dateFormat(QLocale::ShortFormat);
    // Example: the short format "dd.MM.yy" becomes "dd.MM.yyyy". A format that already holds
    // "yyyy" is kept as it is, since replacing in it would double the y's.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    for (auto [edit, day] : {std::pair{From, first}, std::pair{To, last}}) {
        edit->setDisplayFormat(format);
        edit->setCalendarPopup(true);
        // Both fields start disabled, matching their unchecked boxes. An invalid day, as from a
        // profile without dated results, falls back to today so the field still shows a usable
        // date.
        edit->setDate(day.isValid() ? day : today);
        edit->setEnabled(false);
    }
    connect(FromOn, &QCheckBox::toggled, From, &QWidget::setEnabled);
    connect(ToOn, &QCheckBox::toggled, To, &QWidget::setEnabled);
    // Check runs on every toggle and date change, so Ok follows the period as the user edits it.
    for (QCheckBox *box : {FromOn, ToOn})
        connect(box, &QCheckBox::toggled, this, &ResultsFilterDialog::Check);
    for (QDateEdit *edit : {From, To})
        connect(edit, &QDateEdit::dateChanged, this, &ResultsFilterDialog::Check);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *form = new QFormLayout(this);
    form->addRow(tr("&Course:"), Course);
    form->addRow(FromOn, From);
    form->addRow(ToOn, To);
    form->addRow(Buttons);
    setMinimumWidth(360);  // room for the title and long course names
}

void ResultsFilterDialog::Check()
{
    // A period that ends before it starts would only ever give an empty report.
    const bool ok = !(FromOn->isChecked() && ToOn->isChecked() && From->date() > To->date());
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(ok);
}

TResultsFilter ResultsFilterDialog::Filter() const
{
    // An unchecked end keeps TResultsFilter's default, leaving that side of the period open.
    TResultsFilter f;
    f.Course = Course->currentData().toString();
    if (FromOn->isChecked())
        f.From = From->date();
    if (ToOn->isChecked())
        f.To = To->date();
    return f;
}

ResultsReportMenu::ResultsReportMenu(QWidget *window, std::function<QString()> folder,
                                     std::function<TDynamicSettings *()> policy)
    : QObject(window), m_window(window), m_action(new QAction(window)), m_folder(std::move(folder)),
      m_policy(std::move(policy))
{
    m_action->setObjectName(QStringLiteral("ResultsReport1"));
    // The action's text is set now and again on each language change of the window.
    Retranslated(window, [this] { m_action->setText(tr("R&esults Report...")); });
    AskProfile = [](QWidget *parent, const QStringList &profiles) {
        bool ok = false;
        const QString name = QInputDialog::getItem(parent, tr("Results Report"), tr("Profile:"), profiles, 0, false, &ok);
        // Cancelling the pick gives an empty name, which Run reads as no profile chosen.
        return ok ? name : QString();
    };
    ExecFilter = [](ResultsFilterDialog &d) { return d.exec(); };
    connect(m_action, &QAction::triggered, this, &ResultsReportMenu::Run);
}

QStringList ResultsReportMenu::Profiles(const QString &dataFolder)
{
    QStringList names;
    // completeBaseName keeps dots inside a name, so "a.b.usr" is listed as "a.b".
    for (const QFileInfo &f : QDir(dataFolder).entryInfoList({QStringLiteral("*.usr")}, QDir::Files))
        names << f.completeBaseName();
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

void ResultsReportMenu::Run()
{
    const QString folder = m_folder();
    // An empty folder means no installation is open, and the action then does nothing.
    if (folder.isEmpty())
        return;
    TProgramSettings settings(folder);
    // A DataPath from the program settings wins; without one, the data folder is the
    // installation's "data" subfolder.
    const QString data = settings.DataPath.isEmpty() ? QDir(folder).filePath(QStringLiteral("data")) : settings.DataPath;
    const QStringList profiles = Profiles(data);
    if (profiles.isEmpty()) {
        Dialogs().Message(tr("Results Report"), tr("There are no profiles in %1.").arg(data), DlgIcon::Information);
        return;
    }
    const QString name = AskProfile(m_window, profiles);
    if (name.isEmpty())
        return;
    TProfileReport profile;
    QString why;
    // Open can fail in two ways: a result other than Opened with a reason, or a thrown TUserError.
    // Both end in the same message.
    try {
        if (profile.Open(folder, name, m_policy(), &why) != TProfileReport::Opened) {
            Dialogs().Message(tr("Results Report"), tr("Cannot open the profile %1: %2").arg(name, why), DlgIcon::Error);
            return;
        }
    } catch (const TUserError &e) {
        Dialogs().Message(tr("Results Report"), tr("Cannot open the profile %1: %2").arg(name, e.text()), DlgIcon::Error);
        return;
    }
    if (!profile.Ways.Any()) {
        Dialogs().Message(tr("Results Report"),
                          tr("Printing and saving as PDF are switched off for this installation."), DlgIcon::Information);
        return;
    }
    // The courses and days the profile has results of, for the filter.
    QStringList courses;
    QSet<QString> seen;
    QDate first, last;
    for (const TResultItem *r : profile.Results) {
        // Courses are compared without case, so "French" and "french" are listed once, under the
        // spelling met first.
        if (!r->Course.isEmpty() && !seen.contains(r->Course.toLower())) {
            seen.insert(r->Course.toLower());
            courses << r->Course;
        }
        // A result whose date gives no valid day is left out of the period, but its course is
        // still listed.
        const QDate day = DayCountToDateTime(r->DateTime).date();
        if (day.isValid()) {
            first = first.isValid() ? std::min(first, day) : day;
            last = last.isValid() ? std::max(last, day) : day;
        }
    }
    std::sort(courses.begin(), courses.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    ResultsFilterDialog filter(m_window, courses, first, last);
    if (ExecFilter(filter) != QDialog::Accepted)
        return;
    // The preview receives only the results the filter chose. The profile's Ways decide whether
    // printing or saving as PDF is offered.
    TReportPreview::Show(profile.Report(filter.Filter()), profile.Ways, m_window);
}

}  // namespace kv::app
