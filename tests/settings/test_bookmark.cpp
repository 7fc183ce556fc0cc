/*
 * Tests a course bookmark's derived progress figures and its round trip through a user profile,
 * where each field is saved as a Crs.<course>.<name> line. Saving and loading need a course id and
 * fail in RevisionMode 2 without touching the profile. Loading a course that has nothing stored
 * resets its fields to zero.
 */
#include "BookMark.h"
#include "SettingsTestUtil.h"
#include "User.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>

using namespace kv;
using kvtest::ReadBytes;

namespace {

// Percent is done/total as a percent rounded half to even, and 0 when total is 0. Time left is
// planned minus studied, floored at 0, up to 50 percent; beyond that it is
// studied*(100-percent)/percent, and 0 past 100. The last two rows show neither figure overflows:
// INT_MAX done keeps INT_MAX, and INT_MAX minus INT_MIN caps at INT_MAX.
TEST(BookMarkTest, CompletedPercentAndTimeLeft)
{
    // Each row gives done and total exercises, planned and studied time, then the expected percent
    // and time left.
    const struct {
        int done, total, planned, studied;
        int percent, left;
    } cases[] = {
        {1, 3, 0, 0, 33, 0},
        {0, 0, 500, 100, 0, 400},
        {1, 8, 100, 20, 12, 80},     // 12.5 rounds to even
        {3, 8, 100, 20, 38, 80},     // 37.5 rounds to even
        {2, 4, 100, 120, 50, 0},     // up to half way: the planned rest, not below 0
        {3, 5, 9999, 600, 60, 400},  // beyond: extrapolated from the pace
        {7, 8, 0, 700, 88, 95},      // 12 * 700 / 88 = 95.45
        {9, 3, 100, 600, 300, 0},    // more done than there is
        {INT_MAX, 1, 0, INT_MAX, INT_MAX, 0},
        {1, 2, INT_MAX, INT_MIN, 50, INT_MAX},
    };
    for (const auto &c : cases) {
        TBookMark b;
        b.CompletedExercises = c.done;
        b.TotalExercises = c.total;
        b.ContentsTotalTime = c.planned;
        b.TimeStudied = c.studied;
        EXPECT_EQ(b.CompletedPercent(), c.percent) << c.done << "/" << c.total;
        EXPECT_EQ(b.TimeLeft(), c.left) << c.done << "/" << c.total << " " << c.planned << " " << c.studied;
        // The getters also store their results in these fields, so the checks must follow the
        // calls.
        EXPECT_EQ(b.VCompletedPercent, c.percent);
        EXPECT_EQ(b.VTimeLeft, c.left);
    }
}

class BookMarkProfileTest : public ::testing::Test {
protected:
    // Data and root folders point at a fresh temporary folder and logged errors are dropped, so
    // each test starts with no profiles.
    void SetUp() override
    {
        ctx.DataPath = dir.path();
        ctx.RootPath = dir.path();
        ctx.LogError = [](int, const QString &) {};
    }
    QTemporaryDir dir;
    TUserContext ctx;
};

TEST_F(BookMarkProfileTest, SavedBookmarkLoadsAgain)
{
    TBookMark saved;
    saved.CourseID = QStringLiteral("EN01");
    saved.Chapter = 3;
    saved.Exercise = 2;
    saved.Event = 4;
    saved.CompletedExercises = 5;
    saved.TotalExercises = 20;
    saved.TimeStudied = 1234;
    saved.LessonDuration = 35;
    saved.DurationSet = true;
    {
        // The profile is saved and released inside this block, so the reopening below sees only
        // what reached the file.
        auto user = TUser::createNewUser(ctx, QStringLiteral("KVEditor"));
        // save() records this key level too: ReachedKeyLevel reads 6 afterwards and the file holds
        // KeyLevel=6.
        user->SetKeyLevelGoing(6);
        ASSERT_TRUE(saved.save(*user));
        EXPECT_EQ(user->ReachedKeyLevel, 6);
        ASSERT_TRUE(user->updateToDatabase());
    }
    // Lines end in CRLF; CompPrc=25 is derived on save from 5 of 20 exercises.
    const QByteArray file = ReadBytes(dir.filePath(QStringLiteral("KVEditor.usr")));
    for (const char *line : {"Crs.EN01.Chapter=3\r\n", "Crs.EN01.Exercise=2\r\n", "Crs.EN01.Event=4\r\n",
                             "Crs.EN01.CompExc=5\r\n", "Crs.EN01.TotalExc=20\r\n", "Crs.EN01.CompPrc=25\r\n",
                             "Crs.EN01.Time=1234\r\n", "Crs.EN01.Duration=35\r\n", "Crs.EN01.DurationSet=1\r\n",
                             "Crs.EN01.KeyLevel=6\r\n"})
        EXPECT_TRUE(file.contains(line)) << line;

    auto user = TUser::FindUser(ctx, QStringLiteral("KVEditor"), true, -1, TUser::LockShareRead);
    ASSERT_TRUE(user);
    TBookMark loaded;
    loaded.CourseID = QStringLiteral("EN01");
    loaded.VCompletedPercent = -7;  // derived values are not read back
    ASSERT_TRUE(loaded.load(*user));
    EXPECT_EQ(loaded.Chapter, 3);
    EXPECT_EQ(loaded.Exercise, 2);
    EXPECT_EQ(loaded.Event, 4);
    EXPECT_EQ(loaded.CompletedExercises, 5);
    EXPECT_EQ(loaded.TotalExercises, 20);
    EXPECT_EQ(loaded.TimeStudied, 1234);
    EXPECT_EQ(loaded.LessonDuration, 35);
    EXPECT_TRUE(loaded.DurationSet);
    EXPECT_EQ(loaded.VCompletedPercent, -7);
    // The percent is recomputed from the loaded counts, 5 of 20 giving 25, even though
    // VCompletedPercent was not read.
    EXPECT_EQ(loaded.CompletedPercent(), 25);

    // Another course has nothing stored: everything reads as 0.
    TBookMark other;
    other.CourseID = QStringLiteral("EN02");
    other.Chapter = 9;
    other.DurationSet = true;
    // Loading a course with no lines still succeeds and overwrites the preset Chapter and
    // DurationSet.
    ASSERT_TRUE(other.load(*user));
    EXPECT_EQ(other.Chapter, 0);
    EXPECT_FALSE(other.DurationSet);
}

TEST_F(BookMarkProfileTest, ReviewModeAndMissingCourseIdLeaveTheProfileAlone)
{
    // Two messages are expected, one for each call made without a course id.
    kvtest::ExpectDialogs dialogs;
    dialogs.ExpectMessage(QStringLiteral("Course data cannot be saved without course id."));
    dialogs.ExpectMessage(QStringLiteral("Course data cannot be loaded without course id."));

    auto user = TUser::createNewUser(ctx, QStringLiteral("KVEditor"));
    const QStringList before = user->DynamicFile->Lines();
    TBookMark review;
    review.CourseID = QStringLiteral("EN01");
    // In RevisionMode 2 save and load both answer false and leave the profile and the bookmark's
    // fields as they were.
    review.RevisionMode = 2;
    review.Chapter = 4;
    EXPECT_FALSE(review.save(*user));
    EXPECT_FALSE(review.load(*user));
    EXPECT_EQ(review.Chapter, 4);

    TBookMark noId;
    noId.Chapter = 2;
    EXPECT_FALSE(noId.save(*user));
    EXPECT_FALSE(noId.load(*user));
    EXPECT_EQ(noId.Chapter, 2);
    // Neither refused save added or changed a line in the profile's settings.
    EXPECT_EQ(user->DynamicFile->Lines(), before);

    // Clearing starts the course over but keeps which course it is.
    review.SaveResults = false;
    // SaveResults is set to false first, so the check below shows that ClearData sets it back to
    // true.
    review.ClearData();
    EXPECT_EQ(review.Chapter, 0);
    EXPECT_TRUE(review.SaveResults);
    EXPECT_EQ(review.CourseID, u"EN01");
    EXPECT_EQ(review.RevisionMode, 2);
}

}  // namespace
