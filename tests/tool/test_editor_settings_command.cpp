/*
 * Runs the editor-settings command in process against usage errors and an installation copy with
 * no editor profile. A missing --home value or an unknown option gives exit 2, and so does the
 * missing profile, which is named on stderr.
 */
#include "EditorSettingsCommand.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

int RunCommand(const QStringList &args, QString *out, QString *err)
{
    QTextStream o(out), e(err);
    return RunEditorSettingsCommand(args, o, e);
}

TEST(EditorSettingsCommand, UsageAndMissingProfile)
{
    kvtest::ExpectDialogs dialogs;
    // The editor test installation, before any editor has made its profile.
    QTemporaryDir dir;
    const QString source = kvtest::FixturePath(QStringLiteral("app/install"));
    // Copies the fixture installation file by file; WriteBytes recreates each subfolder from the
    // relative path.
    for (QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        kvtest::WriteBytes(dir.filePath(QDir(source).relativeFilePath(file)), kvtest::ReadBytes(file));
    }
    QString out, err;
    EXPECT_EQ(RunCommand({QStringLiteral("--home")}, &out, &err), 2);
    EXPECT_EQ(RunCommand({QStringLiteral("--bogus")}, &out, &err), 2);
    // Cleared so the check below sees only the third run's messages.
    err.clear();
    EXPECT_EQ(RunCommand({QStringLiteral("--home"), dir.path()}, &out, &err), 2);
    EXPECT_TRUE(err.contains(QStringLiteral("no editor profile"))) << err.toStdString();
    // Reading never creates one.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("KVEditor.usr"))));
}

} // namespace
