// Golden folders of the statistics file: each tests/golden/statistics/<case>/ holds
// input.DTA; reading it as "KVEditor.DTA" and writing it again must give expected.DTA byte
// for byte. With KV_REGENERATE_GOLDEN=1 in the environment the expected files are written.
#include "TestSupport.h"
#include "UserStatistics.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {

class GoldenStatistics : public ::testing::TestWithParam<QString> {};

TEST_P(GoldenStatistics, RewrittenFileMatches)
{
    const QString folder = kvtest::GoldenPath(QStringLiteral("statistics/") + GetParam());
    // The words are scrambled with the last 12 characters of the path: the file's name.
    const QString path = QStringLiteral("/profiles/KVEditor.DTA");
    TUserStatistics stats;
    QString why;
    ASSERT_EQ(stats.Load(kvtest::ReadBytes(folder + QStringLiteral("/input.DTA")), path, true, &why),
              IUserStatistics::LoadResult::Loaded)
        << why.toStdString();
    const QByteArray saved = *stats.Save(path, true, 0);
    const QString expected = folder + QStringLiteral("/expected.DTA");
    EXPECT_EQ(saved, kvtest::GoldenExpected(expected, saved));
}

INSTANTIATE_TEST_SUITE_P(Folders, GoldenStatistics, ::testing::ValuesIn(kvtest::GoldenCases(QStringLiteral("statistics"))),
                         [](const auto &info) { return kvtest::GoldenTestName(info.param); });

}  // namespace
