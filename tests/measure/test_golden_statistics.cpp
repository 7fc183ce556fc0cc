// Golden folders of the statistics file: each tests/golden/statistics/<case>/ holds
// input.DTA; reading it as "KVEditor.DTA" and writing it again must give expected.DTA byte
// for byte. With KV_GOLDEN_UPDATE=1 in the environment the expected files are written.
#include "TestSupport.h"
#include "UserStatistics.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace kv;

namespace {

QStringList Cases()
{
    return QDir(QStringLiteral(KV_GOLDEN_DIR "/statistics")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

class GoldenStatistics : public ::testing::TestWithParam<QString> {};

TEST_P(GoldenStatistics, RewrittenFileMatches)
{
    const QString folder = QStringLiteral(KV_GOLDEN_DIR "/statistics/") + GetParam();
    // The words are scrambled with the last 12 characters of the path: the file's name.
    const QString path = QStringLiteral("/profiles/KVEditor.DTA");
    TUserStatistics stats;
    QString why;
    ASSERT_EQ(stats.Load(kvtest::ReadBytes(folder + QStringLiteral("/input.DTA")), path, true, &why),
              IUserStatistics::LoadResult::Loaded)
        << why.toStdString();
    const QByteArray saved = *stats.Save(path, true, 0);
    const QString expected = folder + QStringLiteral("/expected.DTA");
    if (qEnvironmentVariableIntValue("KV_GOLDEN_UPDATE") == 1)
        kvtest::WriteBytes(expected, saved);
    EXPECT_EQ(saved, kvtest::ReadBytes(expected));
}

INSTANTIATE_TEST_SUITE_P(Folders, GoldenStatistics, ::testing::ValuesIn(Cases()),
                         [](const auto &info) { return QString(info.param).replace(u'-', u'_').toStdString(); });

}  // namespace
