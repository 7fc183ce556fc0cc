// Golden folders: tests/golden/course/<case>/input.cnt read and saved must give expected.cnt
// (but for the "Created by" line), and saving that again must give the same. A new case is a
// new folder; KV_REGENERATE_GOLDEN=1 writes expected.cnt from what the code saves instead.
#include "Contents.h"
#include "CourseTestSupport.h"

namespace {

class CourseGolden : public kvtest::CourseTest, public ::testing::WithParamInterface<QString> {};

TEST_P(CourseGolden, SavesAsExpected)
{
    const QString folder = kvtest::GoldenPath(QStringLiteral("course/") + GetParam());
    auto c = LoadFile(folder + QStringLiteral("/input.cnt"));
    const kvtest::SavedTwice saved = kvtest::SaveTwice(*c, dir.path());
    const QByteArray expected = kvtest::GoldenExpected(folder + QStringLiteral("/expected.cnt"), saved.first);
    EXPECT_EQ(kvtest::DropCreatedLine(saved.first).toStdString(), kvtest::DropCreatedLine(expected).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Folders, CourseGolden, ::testing::ValuesIn(kvtest::GoldenCases(QStringLiteral("course"))),
                         [](const auto &info) { return kvtest::GoldenTestName(info.param); });

}  // namespace
