#include "ResultsReportMenu.h"

#include "Dialogs.h"
#include "PrgSetup.h"
#include "ProfileReport.h"
#include "ReportPreview.h"
#include "Retranslate.h"
#include "User.h"

#include <QAction>
#include <QDir>
#include <QInputDialog>

#include <algorithm>

namespace kv::app {

ResultsReportMenu::ResultsReportMenu(QWidget *window, std::function<QString()> folder,
                                     std::function<TDynamicSettings *()> policy)
    : QObject(window), m_window(window), m_action(new QAction(window)), m_folder(std::move(folder)),
      m_policy(std::move(policy))
{
    m_action->setObjectName(QStringLiteral("ResultsReport1"));
    Retranslated(window, [this] { m_action->setText(tr("R&esults Report...")); });
    AskProfile = [](QWidget *parent, const QStringList &profiles) {
        bool ok = false;
        const QString name = QInputDialog::getItem(parent, tr("Results Report"), tr("Profile:"), profiles, 0, false, &ok);
        return ok ? name : QString();
    };
    connect(m_action, &QAction::triggered, this, &ResultsReportMenu::Run);
}

QStringList ResultsReportMenu::Profiles(const QString &dataFolder)
{
    QStringList names;
    for (const QFileInfo &f : QDir(dataFolder).entryInfoList({QStringLiteral("*.usr")}, QDir::Files))
        names << f.completeBaseName();
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}

void ResultsReportMenu::Run()
{
    const QString folder = m_folder();
    if (folder.isEmpty())
        return;
    TProgramSettings settings(folder);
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
    TReportPreview::Show(profile.Report({}), profile.Ways, m_window);
}

}  // namespace kv::app
