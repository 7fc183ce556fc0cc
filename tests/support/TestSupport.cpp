#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace kvtest {

QString FixturePath(const QString &relative)
{
    return QStringLiteral(KV_FIXTURES_DIR) + u'/' + relative;
}

QString GoldenPath(const QString &relative)
{
    const QString root = QStringLiteral(KV_FIXTURES_DIR "/../golden");
    return relative.isEmpty() ? root : root + u'/' + relative;
}

QStringList GoldenCases(const QString &format)
{
    return QDir(GoldenPath(format)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

std::string GoldenTestName(const QString &caseName)
{
    std::string name;
    for (QChar c : caseName)
        name += c.unicode() < 128 && c.isLetterOrNumber() ? char(c.unicode()) : '_';
    return name;
}

QByteArray GoldenExpected(const QString &expectedPath, const QByteArray &produced)
{
    if (qEnvironmentVariableIntValue("KV_REGENERATE_GOLDEN") == 1)
        WriteBytes(expectedPath, produced);
    return ReadBytes(expectedPath);
}

QString DataPath(const QString &relative)
{
    return relative.isEmpty() ? QStringLiteral(KV_DATA_DIR) : QStringLiteral(KV_DATA_DIR) + u'/' + relative;
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

ExpectDialogs::ExpectDialogs() : m_old(kv::SetDialogs(this))
{
    OnUnexpected = [](const QString &what) { ADD_FAILURE() << "unexpected " << what.toStdString(); };
}

ExpectDialogs::~ExpectDialogs()
{
    kv::SetDialogs(m_old);
    EXPECT_EQ(Pending(), 0) << "expected dialogs were not shown";
}

}  // namespace kvtest
