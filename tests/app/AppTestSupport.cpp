#include "AppTestSupport.h"

#include "Installation.h"
#include "SettingsDlg.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace kvtest {

TestInstall::TestInstall(const QString &parent)
{
    m_root = (parent.isEmpty() ? m_dir.path() : parent) + QStringLiteral("/kestrova");
    QString error;
    EXPECT_TRUE(kv::app::CopyTree(FixturePath(QStringLiteral("app/install")), m_root, &error)) << error.toStdString();
}

void TestInstall::Write(const QString &relative, const QStringList &lines) const
{
    WriteBytes(Path(relative), (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

void TestInstall::Remove(const QString &relative) const
{
    ASSERT_TRUE(QFile::remove(Path(relative))) << relative.toStdString();
}

void TestInstall::WriteCourse(const QString &fileName, const QString &name, const QString &language,
                              const QStringList &extraLines) const
{
    QStringList lines{QStringLiteral("$description=") + name};
    if (!language.isEmpty())
        lines << QStringLiteral("$language=") + language;
    lines << extraLines;
    lines << QStringLiteral("begin chapter") << QStringLiteral(" chapter name=1;Only lesson")
          << QStringLiteral(" durationpercent=100") << QStringLiteral(" new keys=qp")
          << QStringLiteral(" begin exercise") << QStringLiteral("   type=Only exercise")
          << QStringLiteral("   duration=1") << QStringLiteral("    EVENT=BUBBLES;1;none")
          << QStringLiteral(" end exercise") << QStringLiteral(" new keys=zx") << QStringLiteral(" begin exercise")
          << QStringLiteral("   type=Second exercise") << QStringLiteral("   duration=1")
          << QStringLiteral("    EVENT=BUBBLES;1;none") << QStringLiteral(" end exercise")
          << QStringLiteral("end chapter");
    Write(QStringLiteral("lessons/") + fileName, lines);
}

std::unique_ptr<kv::app::TAppForm> StartEditor(const QString &root)
{
    kv::app::AppOptions options;
    options.installFolder = root;
    options.runFormCreate = false;
    auto form = std::make_unique<kv::app::TAppForm>(options);
    // A new profile opens the settings dialog at the first selection; unless a test answers it,
    // the author closes it.
    form->TheSettingsDlg->ExecHook = [](kv::app::TTheSettingsDlg &) { return int(QDialog::Rejected); };
    form->FormCreate();
    return form;
}

QTreeWidgetItem *CourseNode(kv::app::TAppForm &form, const QString &name)
{
    for (int i = 0; i < form.CourseTree->topLevelItemCount(); ++i)
        if (form.CourseTree->topLevelItem(i)->text(0) == name)
            return form.CourseTree->topLevelItem(i);
    return nullptr;
}

QStringList TopLevelTexts(kv::app::TAppForm &form)
{
    QStringList out;
    for (int i = 0; i < form.CourseTree->topLevelItemCount(); ++i)
        out << form.CourseTree->topLevelItem(i)->text(0);
    return out;
}

} // namespace kvtest

namespace kvtest {

ScopedTrash::ScopedTrash()
    : m_home(qgetenv("HOME")), m_data(qgetenv("XDG_DATA_HOME")), m_hadData(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
{
    // The home on the same file system as the test's installation: Qt uses the home trash there.
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    qputenv("HOME", m_dir.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (m_dir.path() + QStringLiteral("/data")).toLocal8Bit());
}

ScopedTrash::~ScopedTrash()
{
    qputenv("HOME", m_home);
    if (m_hadData)
        qputenv("XDG_DATA_HOME", m_data);
    else
        qunsetenv("XDG_DATA_HOME");
}

QString ScopedTrash::Files() const
{
    return m_dir.path() + QStringLiteral("/data/Trash/files");
}

void ScopedTrash::Block() const
{
    WriteBytes(m_dir.path() + QStringLiteral("/data/Trash"), "not a folder");
}

} // namespace kvtest
