// Golden folders: tests/golden/course/<case>/input.cnt read and saved must give expected.cnt
// (but for the "Created by" line), and saving that again must give the same. A new case is a
// new folder. KV_REGENERATE_GOLDEN=1 writes expected.cnt from what the code saves instead.
#include "Contents.h"
#include "CourseTestSupport.h"

#include <QDir>

namespace {

std::vector<std::string> GoldenCases()
{
    std::vector<std::string> out;
    const QDir root(kvtest::GoldenPath(QStringLiteral("course")));
    for (const QString &d : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        out.push_back(d.toStdString());
    return out;
}

class CourseGolden : public kvtest::CourseTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CourseGolden, SavesAsExpected)
{
    const QString folder = kvtest::GoldenPath(QStringLiteral("course/") + QString::fromStdString(GetParam()));
    auto c = LoadFile(folder + QStringLiteral("/input.cnt"));
    const kvtest::SavedTwice saved = kvtest::SaveTwice(*c, dir.path());
    const QString expected = folder + QStringLiteral("/expected.cnt");
    if (qEnvironmentVariableIntValue("KV_REGENERATE_GOLDEN") == 1)
        kvtest::WriteBytes(expected, saved.first);
    EXPECT_EQ(kvtest::DropCreatedLine(saved.first).toStdString(),
              kvtest::DropCreatedLine(kvtest::ReadBytes(expected)).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Folders, CourseGolden, ::testing::ValuesIn(GoldenCases()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

}  // namespace
