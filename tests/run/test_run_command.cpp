// kvtool run in-process on a copy of the shipped installation: what it prints, what --save
// writes, and the refusal while an editor holds the profile.
#include "PrgSetup.h"
#include "RunReplay.h"
#include "TestSupport.h"
#include "User.h"
#include "UResults.h"
#include "UTypedTexts.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Result {
    int code = 0;
    QString out, err;
};

void CopyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(path, target);
    }
}

class RunCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        home = dir.path() + "/home";
        CopyTree(QStringLiteral(KV_DATA_DIR), home);
        keys = dir.path() + "/keys.txt";
    }
    Result Run(const QString &script, QStringList extra = {})
    {
        kvtest::WriteBytes(keys, script.toUtf8());
        Result r;
        QTextStream out(&r.out), err(&r.err);
        QStringList args{home + "/lessons/en_qwerty.cnt", "16.4", "--home", home, "--keys", keys};
        r.code = RunReplayCommand(args + extra, out, err);
        return r;
    }
    QTemporaryDir dir;
    QString home, keys;
};

TEST_F(RunCommand, PagesAnsweredAndNothingWrittenWithoutSave)
{
    // Both exams are typed and their results kept in memory; the final test line shows its page.
    const Result r = Run("expect EXAM\nauto\nauto\nexpect EXAM\nauto\nauto\nexpect TUnavailableDrillView\nkey Escape\n");
    EXPECT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("\"return\": 2")) << r.out.toStdString();
    EXPECT_EQ(r.out.count("\"unavailable\": true"), 1);
    EXPECT_EQ(r.out.count("\"stored\": true"), 2) << r.out.toStdString();
    EXPECT_FALSE(QDir(home + "/data").exists() && !QDir(home + "/data").isEmpty());

    // An expectation that fails is a finding; the run still ends.
    const Result wrong = Run("expect TLessonDone\nclose\n");
    EXPECT_EQ(wrong.code, 1);
    EXPECT_TRUE(wrong.out.contains("expected TLessonDone")) << wrong.out.toStdString();
}

// A saved exam keeps its typed words in the profile's ".TT" file of its entry, and its
// lesson reaches the drill, so it counts as the lesson's exam.
TEST_F(RunCommand, SavedExamKeepsItsTypedWords)
{
    QStringList args{home + "/lessons/en_qwerty.cnt", "16.4.2", "--home", home, "--keys", keys, "--save"};
    kvtest::WriteBytes(keys, "auto typo=0.05 seed=9\nauto\n");
    Result r;
    QTextStream out(&r.out), err(&r.err);
    ASSERT_EQ(RunReplayCommand(args, out, err), 0) << r.err.toStdString() << r.out.toStdString();
    kv::TProgramSettings settings(home);
    const QString data = settings.DataPath.isEmpty() ? home + "/data" : settings.DataPath;
    kv::TTypedTexts texts;
    QString error;
    ASSERT_TRUE(texts.Load(data + "/KVEditor.TT0", &error)) << error.toStdString();
    ASSERT_GT(texts.WordList.size(), 20);
    EXPECT_EQ(texts.TextOutput(0)->okw, "Last");
    EXPECT_TRUE(r.out.contains("\"testName\": \"Final exam (16.4)\"")) << r.out.toStdString();
    // The lesson's exam values go to the profile's text settings.
    QFile profile(data + "/KVEditor.usr");
    ASSERT_TRUE(profile.open(QIODevice::ReadOnly));
    const QByteArray bytes = profile.readAll();
    EXPECT_TRUE(bytes.contains("kvlms.totalhits=")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("kvlms.exampassed=")) << bytes.toStdString();
}

TEST_F(RunCommand, UsageAndMissingInput)
{
    Result r;
    QTextStream out(&r.out), err(&r.err);
    EXPECT_EQ(RunReplayCommand({home + "/lessons/en_qwerty.cnt", "16.x"}, out, err), 2);
    EXPECT_EQ(RunReplayCommand({home + "/lessons/en_qwerty.cnt", "17"}, out, err), 2);
    EXPECT_EQ(RunReplayCommand({home + "/lessons/en_qwerty.cnt", "16.4.9", "--home", home}, out, err), 2);
    kvtest::WriteBytes(keys, "jump\n");
    EXPECT_EQ(RunReplayCommand({home + "/lessons/en_qwerty.cnt", "16", "--home", home, "--keys", keys}, out, err), 2);
    EXPECT_TRUE(r.err.contains("line 1")) << r.err.toStdString();
}

TEST_F(RunCommand, SaveIsRefusedWhileAnEditorHoldsTheProfile)
{
    // The first --save makes the profile; then an editor holds it as the editor does.
    ASSERT_EQ(Run("key Escape\n", {"--save"}).code, 0);
    kv::TProgramSettings settings(home);
    kv::TUserContext ctx;
    ctx.DataPath = settings.DataPath.isEmpty() ? home + "/data" : settings.DataPath;
    ctx.RootPath = home;
    std::unique_ptr<kv::TUser> editor =
        kv::TUser::CreateUser(ctx, QStringLiteral("KVEditor"), -1, kv::TUser::LockShareRead, true);
    ASSERT_TRUE(editor);
    const Result r = Run("key Escape\n", {"--save"});
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"another program holds it"_qs)) << r.err.toStdString();
    editor.reset();
    EXPECT_EQ(Run("key Escape\n", {"--save"}).code, 0);
}

}  // namespace
