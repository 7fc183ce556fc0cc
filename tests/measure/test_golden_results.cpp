// Golden folders of the results store: each tests/golden/results/<case>/ holds input.usr;
// loading and saving its results must give expected.usr byte for byte. With
// KV_REGENERATE_GOLDEN=1 in the environment the expected files are written instead.
#include "DynamicSettings.h"
#include "TestSupport.h"
#include "UResults.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv;

namespace {

class GoldenResults : public ::testing::TestWithParam<QString> {};

TEST_P(GoldenResults, SavedStoreMatches)
{
    const QString folder = kvtest::GoldenPath(QStringLiteral("results/") + GetParam());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KVEditor.usr"));
    kvtest::WriteBytes(path, kvtest::ReadBytes(folder + QStringLiteral("/input.usr")));
    {
        TDynamicSettings profile;
        ASSERT_EQ(profile.SetFileSettings(path, 1), 1);
        ASSERT_EQ(profile.LoadSetting(), 1);
        TResults results;
        results.Load(profile);
        results.Save(profile);
        ASSERT_EQ(profile.SaveSettings(), 1);
        results.Saved(profile, true);
    }
    const QByteArray saved = kvtest::ReadBytes(path);
    const QString expected = folder + QStringLiteral("/expected.usr");
    EXPECT_EQ(saved, kvtest::GoldenExpected(expected, saved));
}

INSTANTIATE_TEST_SUITE_P(Folders, GoldenResults, ::testing::ValuesIn(kvtest::GoldenCases(QStringLiteral("results"))),
                         [](const auto &info) { return kvtest::GoldenTestName(info.param); });

}  // namespace
