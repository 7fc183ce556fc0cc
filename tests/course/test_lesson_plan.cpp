// Lesson plans: tests/golden/lesson-plan/<case>/input.cnt gives expected.txt and expected.html
// (KV_REGENERATE_GOLDEN=1 writes them from what the code makes); the bundled course, the
// encoding decision and a failed write.
#include "CourseTestSupport.h"
#include "LessonPlan.h"
#include "Services.h"
#include "TextCodec.h"

#include <QDir>
#include <QFile>

namespace {

// A fixed day goes into every plan, so the text and HTML stay byte for byte the same whatever day
// the tests run and can be compared with the golden files.
const QDate kDay(2026, 12, 13);

// The texts a plan uses, as the English language file has them.
class PlanTest : public kvtest::CourseTest {
protected:
    // Each test in this fixture gets a text source that answers only numbers 1 and 372 and gives
    // an empty string for every other number.
    PlanTest()
    {
        kv::SetTextSource([](int n) {
            return n == 1 ? QStringLiteral("Kestrova") : n == 372 ? QStringLiteral(" min.") : QString();
        });
    }
    // The source is cleared again so that later tests, which do not use this fixture, never read
    // these texts.
    ~PlanTest() override { kv::SetTextSource(nullptr); }

    // Loads a course file, requires it to read without error and builds its plan for the C locale.
    // The identifier follows the file's name in upper case (input.cnt gives INPUT, en_qwerty.cnt
    // gives EN_QWERTY). It is then set to T, which fixes the names of the written files as "T
    // lesson plan.txt" and "T lesson plan.html".
    kv::LessonPlan PlanOf(const QString &path)
    {
        auto c = LoadFile(path);
        EXPECT_TRUE(c && c->LoadStatus == 0) << path.toStdString();
        // If loading failed, an empty plan is returned and the test carries on; the expectation
        // above has already reported the failure.
        kv::LessonPlan plan = c ? kv::MakeLessonPlan(*c, kDay, QLocale::c()) : kv::LessonPlan{};
        EXPECT_EQ(plan.courseId, QStringLiteral("INPUT"));
        plan.courseId = QStringLiteral("T");
        return plan;
    }
};

class LessonPlanGolden : public PlanTest, public ::testing::WithParamInterface<QString> {};

TEST_P(LessonPlanGolden, WritesTextAndHtmlAsExpected)
{
    const QString folder = kvtest::GoldenPath(QStringLiteral("lesson-plan/") + GetParam());
    const kv::LessonPlan plan = PlanOf(folder + QStringLiteral("/input.cnt"));
    const QByteArray text = kv::LessonPlanTextBytes(plan);
    const QByteArray html = kv::LessonPlanHtml(plan).toUtf8();
    // GoldenExpected is handed the produced bytes as well, which it writes as the expected file
    // when KV_REGENERATE_GOLDEN=1.
    EXPECT_EQ(text.toStdString(), kvtest::GoldenExpected(folder + QStringLiteral("/expected.txt"), text).toStdString());
    EXPECT_EQ(html.toStdString(), kvtest::GoldenExpected(folder + QStringLiteral("/expected.html"), html).toStdString());
    // Every line ends in CR LF, none in a bare LF.
    EXPECT_TRUE(text.endsWith("\r\n"));
    // Equal counts mean every LF comes right after a CR. A three-line text, for example, has 3 of
    // each.
    EXPECT_EQ(text.count("\n"), text.count("\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Folders, LessonPlanGolden,
                         ::testing::ValuesIn(kvtest::GoldenCases(QStringLiteral("lesson-plan"))),
                         [](const auto &info) { return kvtest::GoldenTestName(info.param); });

// Each lesson shows its own minutes (the tree's), and the lessons add up to the course line.
TEST_F(PlanTest, LessonMinutesAreTheLessonsOwnAndAddUp)
{
    struct Case {
        const char *golden;
        std::vector<int> lessons;
        const char *courseLine;
    };
    // Relative: 50 % of 35 minutes is 17.5, shown as 17, and 258 % of 35 is 90.3, shown as 90;
    // together 107 minutes, which is 1 h 47 min.
    const Case cases[] = {
        {"relative", {17, 90}, "Duration: 1 h 47 min."},  // 50 % of 35, and 258 %
        {"static", {90}, "Duration: 1 h 30 min."},        // drills of 60 and 30 minutes
    };
    for (const Case &k : cases) {
        const kv::LessonPlan plan =
            PlanOf(kvtest::GoldenPath(QStringLiteral("lesson-plan/%1/input.cnt").arg(QLatin1String(k.golden))));
        std::vector<int> got;
        int sum = 0;
        for (const auto &l : plan.lessons) {
            got.push_back(l.minutes);
            sum += l.minutes;
        }
        EXPECT_EQ(got, k.lessons) << k.golden;
        EXPECT_EQ(sum, plan.minutes) << k.golden;
        // The fourth line of the text is the course duration; value() gives an empty string if the
        // text has fewer lines.
        EXPECT_EQ(kv::LessonPlanText(plan).split(QStringLiteral("\r\n")).value(3), QLatin1String(k.courseLine))
            << k.golden;
    }
}

TEST_F(PlanTest, BundledCourseAddsUpToItsTotal)
{
    auto c = LoadFile(kvtest::DataPath(QStringLiteral("lessons/en_qwerty.cnt")));
    ASSERT_TRUE(c);
    // The bundled course's 16 lessons must add up to 560 minutes, which is the 9 h 20 min. of its
    // duration line.
    const kv::LessonPlan plan = kv::MakeLessonPlan(*c, kDay, QLocale::c());
    EXPECT_EQ(plan.courseId, QStringLiteral("EN_QWERTY"));
    const QStringList lines = kv::LessonPlanText(plan).split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(2), QStringLiteral("COURSE: English Touch Typing (US QWERTY)"));
    EXPECT_EQ(lines.value(3), QStringLiteral("Duration: 9 h 20 min."));
    int sum = 0;
    for (const auto &l : plan.lessons)
        sum += l.minutes;
    EXPECT_EQ(sum, 9 * 60 + 20);
    EXPECT_EQ(plan.lessons.size(), 16u);
}

// One character beyond the code page makes the whole file UTF-8 with a mark; nothing becomes "?".
TEST_F(PlanTest, TextEncodingIsDecidedForTheWholeFile)
{
    kv::LessonPlan plan = PlanOf(kvtest::GoldenPath(QStringLiteral("lesson-plan/relative/input.cnt")));
    // é is in the code page, so the file stays one byte per character (E9) and has no UTF-8 mark.
    plan.name = QStringLiteral("Caf\u00e9");  // in the code page
    QByteArray bytes = kv::LessonPlanTextBytes(plan);
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains("COURSE: Caf\xE9\r\n"));

    // ł is not in the code page, so the whole file switches to UTF-8 with the EF BB BF mark, and é
    // earlier in the file becomes C3 A9 as well.
    plan.lessons[1].title = QStringLiteral("Litera \u0142");
    bytes = kv::LessonPlanTextBytes(plan);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains("COURSE: Caf\xC3\xA9\r\n"));
    EXPECT_TRUE(bytes.contains("LESSON 2: Litera \xC5\x82\r\n"));
    EXPECT_FALSE(bytes.contains('?'));
    // With the 3-byte mark removed, the bytes decode back to exactly the plan's text.
    EXPECT_EQ(kv::DecodeText(bytes.mid(3), kv::TextEncoding::Utf8), kv::LessonPlanText(plan));
}

TEST_F(PlanTest, WritesBothFilesAndReplacesThem)
{
    kv::LessonPlan plan = PlanOf(kvtest::GoldenPath(QStringLiteral("lesson-plan/relative/input.cnt")));
    const QString folder = dir.filePath(QStringLiteral("LessonPlans"));
    QString text, failed, why;
    // On success, text receives the path of the text file that was written.
    ASSERT_TRUE(kv::WriteLessonPlan(plan, folder, &text, &failed, &why)) << why.toStdString();
    EXPECT_EQ(text, folder + QStringLiteral("/T lesson plan.txt"));
    EXPECT_EQ(kvtest::ReadBytes(text), kv::LessonPlanTextBytes(plan));
    EXPECT_EQ(kvtest::ReadBytes(folder + QStringLiteral("/T lesson plan.html")), kv::LessonPlanHtml(plan).toUtf8());

    // Writing again with a new name replaces both files in place; the folder still holds exactly
    // two.
    plan.name = QStringLiteral("Renamed");
    ASSERT_TRUE(kv::WriteLessonPlan(plan, folder, &text, &failed, &why));
    EXPECT_TRUE(kvtest::ReadBytes(text).contains("COURSE: Renamed\r\n"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);

    // An identifier with separators stays in the folder.
    EXPECT_EQ(kv::LessonPlanBasePath(folder, QStringLiteral("../x/y")), folder + QStringLiteral("/.._x_y lesson plan"));
}

TEST_F(PlanTest, FolderAtTheTargetFailsAndNamesTheFile)
{
    const kv::LessonPlan plan = PlanOf(kvtest::GoldenPath(QStringLiteral("lesson-plan/relative/input.cnt")));
    const QString folder = dir.filePath(QStringLiteral("LessonPlans"));
    // A folder with something inside it sits where the text file goes, so writing the text file
    // fails. The HTML file is then never written, and the folder is left as it was.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/T lesson plan.txt/inside")));
    QString text, failed, why;
    EXPECT_FALSE(kv::WriteLessonPlan(plan, folder, &text, &failed, &why));
    EXPECT_EQ(failed, folder + QStringLiteral("/T lesson plan.txt"));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/T lesson plan.html")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/T lesson plan.txt/inside")));
}

}  // namespace
