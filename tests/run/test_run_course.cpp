// A course read from its file and run: key levels laid out with the run's layout, the policy's
// course criteria and lesson lock for an ungrouped profile, lines that make no drill, and Num
// Lock for number-pad courses.
#include "CourseEnv.h"
#include "CourseKeyboard.h"
#include "DrillFamilies.h"
#include "DynamicSettings.h"
#include "EventRun.h"
#include "LessonRun.h"
#include "ProfileRunUser.h"
#include "RunMeasure.h"
#include "RunTestSupport.h"
#include "SystemKeyboard.h"
#include "TestSupport.h"
#include "User.h"
#include "UserStatistics.h"

#include <QTemporaryDir>

using namespace kv;

namespace {

// Lesson 1 of the German course: F J, then A with Ö for QWERTZ only, then G H.
const char *const kGermanLesson =
    "$description=Grundreihe\r\nkeyboard=qwertz.kbd\r\n"
    "begin chapter\r\n chapter name=1;Grundreihe\r\n durationpercent=100\r\n new keys=fj\r\n"
    " begin exercise\r\n   type=F und J\r\n   duration=1\r\n    EVENT=KEYINTRO;1;NIL;newkeys;PRESS\r\n end exercise\r\n"
    " new keys=a\r\n new keys_qwertz=\xf6\r\n"
    " begin exercise\r\n   type=A\r\n   duration=1\r\n    EVENT=KEYINTRO;1;NIL;newkeys;PRESS\r\n end exercise\r\n"
    " new keys=gh\r\n"
    " begin exercise\r\n   type=G und H\r\n   duration=1\r\n    EVENT=KEYINTRO;1;NIL;newkeys;PRESS\r\n end exercise\r\n"
    "end chapter\r\n";

class RunCourse : public kvtest::RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        RegisterAllDrills(registry);
        runEnv.user = &user;
        runEnv.keyData = ctx.keyData;
        ctx.env = &runEnv;
        read.hasUser = true;
        read.hasKeyData = true;
    }
    // The course read with the editor's layout of this material base.
    std::unique_ptr<TContents> Read(const char *text, const QString &readBase)
    {
        read.materialBase = readBase;
        const QString path = dir.filePath(QStringLiteral("de.cnt"));
        kvtest::WriteBytes(path, QByteArray(text));
        ScopedCourseEnvironment scope(&read);
        int status = -1;
        auto c = TContents::CreateFromFile(path, 0, 35, &status);
        EXPECT_EQ(status, 0);
        return c;
    }
    // The run's layout has this material base; its levels go to the learner and the context.
    void LayOut(const TContents &c, const QString &runBase)
    {
        auto keys = std::make_shared<TKeyDataExt>();
        keys->materialBase = runBase;
        ctx.keyData = runEnv.keyData = keys;
        const CourseKeyLevels levels = RunKeyLevels(c, keys);
        user.keyLevels = levels.levels;
        ctx.exerciseLevels = levels.exercises;
    }

    RunDrillEnvironment runEnv;
    TSimpleCourseEnvironment read;
    QTemporaryDir dir;
};

}  // namespace

// The key introduction of G und H presents G and H whichever layout the course was read with,
// and Ö is studied exactly when the run's layout is a QWERTZ one.
TEST_F(RunCourse, KeyLevelsComeFromTheRunsLayout)
{
    const struct {
        const char *readBase, *runBase;
        int level;
        bool studiesUmlaut;
    } cases[] = {{"qwertz", "qwertz", 4, true}, {"qwerty", "qwertz", 4, true}, {"qwertz", "qwerty", 3, false}};
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.readBase) + " read, " + k.runBase + " run");
        auto c = Read(kGermanLesson, QString::fromUtf8(k.readBase));
        ASSERT_TRUE(c);
        LayOut(*c, QString::fromUtf8(k.runBase));
        TExercise &gh = *c->Chapters[0]->Exercises[2];
        const int level = ctx.KeyLevelOf(&gh, -1);
        EXPECT_EQ(level, k.level);
        EXPECT_EQ(user.NewKeys(level), u"gh");
        EXPECT_EQ(user.StudiedKeys(level).contains(u'\u00f6'), k.studiesUmlaut) << user.StudiedKeys(level).toStdString();

        TEventLoader &intro = *gh.EventLoaders[0];
        PrepareLoader(intro, ctx, 0);
        const int r = Play("expect KEYINTRO\ntype g\ntype h\nwait 1500", [&] { return ExecuteEvent(intro, ctx); });
        EXPECT_EQ(r, crDone) << player->failures.join("; ").toStdString();
    }
}

// "FINALTEST" and a word that names no drill run nothing: the line answers 1 at once, and the
// unknown word is logged.
TEST_F(RunCourse, LinesThatMakeNoDrillPassAtOnce)
{
    QStringList logged;
    ctx.log = [&](const QString &text) { logged << text; };
    TChapter *lesson = AddLesson("L", {{"EVENT=FINALTEST;1;NIL", "EVENT=NOSUCH;1;abc"}});
    TExercise &ex = *lesson->Exercises.front();
    for (const auto &l : ex.EventLoaders) {
        PrepareLoader(*l, ctx, 0);
        // No script: a page would stay until the player closes the window (answer 0).
        EXPECT_EQ(Play("", [&] { return ExecuteEvent(*l, ctx); }), crNext) << l->EventType.toStdString();
        EXPECT_TRUE(reports.back().none);
        EXPECT_FALSE(reports.back().hasResult);
        EXPECT_TRUE(player->viewsSeen.isEmpty()) << player->viewsSeen.join(", ").toStdString();
    }
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.front().contains("NOSUCH")) << logged.front().toStdString();
    EXPECT_TRUE(user.results.ResultList.empty());

    // An exercise of such lines goes through.
    bookmark.Event = 1;
    bool completed = false;
    EXPECT_EQ(Play("", [&] { return ExecuteExercise(ex, ctx, completed); }), 1);
    EXPECT_TRUE(completed);
}

// Number-pad courses switch Num Lock on; where the desktop does not allow it the log says so.
TEST_F(RunCourse, NumLockForNumberPadCourses)
{
    const struct {
        const char *layout;
        bool switchable;
        NumLockState state;
        int requests, notes;
    } cases[] = {{"numpad.kbd", true, NumLockState::On, 1, 0},
                 {"NumPad_de.kbd", false, NumLockState::LeftAlone, 1, 1},
                 {"qwerty.kbd", true, NumLockState::NotNeeded, 0, 0}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.layout);
        FakeSystemKeyboard keyboard;
        keyboard.NumLockSwitchable = k.switchable;
        ScopedSystemKeyboard installed(&keyboard);
        QStringList logged;
        ctx.log = [&](const QString &text) { logged << text; };
        course.vKeyboardLayout = QString::fromUtf8(k.layout);
        EXPECT_EQ(SwitchOnNumLock(course, ctx), k.state);
        EXPECT_EQ(keyboard.NumLockRequests.size(), k.requests);
        EXPECT_EQ(keyboard.NumLockOn, k.state == NumLockState::On);
        EXPECT_EQ(logged.size(), k.notes);
    }
}

namespace {

// The editor's profile (no group) over an installation policy.
class PolicyRun : public RunCourse {
protected:
    void SetUp() override
    {
        RunCourse::SetUp();
        ASSERT_TRUE(profileDir.isValid());
        kvtest::WriteBytes(profileDir.filePath("policy.dyn"),
                           "T6.chapter_min_accuracy=95\r\nT6.chapter_lock=1\r\nT6.chapter_min_speed=0\r\n");
        ASSERT_EQ(policy.SetFileSettings(profileDir.filePath("policy.dyn"), -3), 1);
        policy.LoadSetting();
        ctx_.DataPath = profileDir.path() + u'/';
        ctx_.RootPath = profileDir.path() + u'/';
        ctx_.PolicySettings = &policy;
        ctx_.Statistics = &stats;
        ctx_.MakeResults = [] { return std::make_unique<TResults>(); };
        profile = TUser::createNewUser(ctx_, QStringLiteral("KVEditor"));
        ASSERT_EQ(profile->GroupSettings(), nullptr);
        runUser = std::make_unique<ProfileRunUser>(*profile);
        runEnv.user = runUser.get();
        ctx.user = runUser.get();
        bookmark.CourseID = QStringLiteral("T6");
    }
    QTemporaryDir profileDir;
    TDynamicSettings policy;
    TUserStatistics stats;
    TUserContext ctx_;
    std::unique_ptr<TUser> profile;
    std::unique_ptr<ProfileRunUser> runUser;
};

}  // namespace

TEST_F(PolicyRun, CourseCriteriaAndLockComeFromThePolicy)
{
    EXPECT_EQ(runEnv.Setting("T6.chapter_min_accuracy", 0), 95);
    EXPECT_EQ(runEnv.Setting("T6.chapter_lock", 0), 1);
    // The profile's own value stands before the policy's.
    profile->SetSetting(QStringLiteral("T6.chapter_min_accuracy"), 80);
    EXPECT_EQ(runEnv.Setting("T6.chapter_min_accuracy", 0), 80);

    // With the lock on, a lesson with an exercise not passed stays closed.
    TChapter *lesson = AddLesson("L", {{"EVENT=TEXT;1;a"}, {"EVENT=TEXT;1;b"}});
    lesson->ChapterNumber = 1;
    EXPECT_TRUE(LessonLockedForRun(*lesson, ctx));
    profile->SetSetting(QStringLiteral("bypass_chapter_lock"), 1);
    EXPECT_FALSE(LessonLockedForRun(*lesson, ctx));

    // kvtool's learner without a profile reads the same policy.
    MemoryRunUser memory;
    memory.policy = &policy;
    EXPECT_EQ(memory.Setting("T6.chapter_min_accuracy", 0), 95);
    EXPECT_EQ(memory.Setting("T6.nothing", 7), 7);
}
