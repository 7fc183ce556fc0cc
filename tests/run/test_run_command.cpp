// kvtool run in-process on a copy of the shipped installation: what it prints, what --save
// writes, and the refusal while an editor holds the profile.
#include "PrgSetup.h"
#include "RunCommand.h"
#include "RunReplay.h"
#include "TestSupport.h"
#include "User.h"
#include "UserStatistics.h"
#include "UResults.h"
#include "UTypedTexts.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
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
    // Both exams are typed and their results kept in memory; the final test line runs nothing
    // and the exercise goes through.
    const Result r = Run("expect EXAM\nauto\nauto\nexpect EXAM\nauto\nauto\n");
    EXPECT_EQ(r.code, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("\"return\": 1")) << r.out.toStdString();
    EXPECT_EQ(r.out.count("\"unavailable\": true"), 0);
    EXPECT_EQ(r.out.count("\"runsNothing\": true"), 1);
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

// The installation's policy gives the exam its criteria, with or without a profile: an exam
// typed without a mistake passes a minimum accuracy of 90 and fails one above 100.
TEST_F(RunCommand, ExamCriteriaComeFromThePolicy)
{
    const QByteArray policy = kvtest::ReadBytes(home + "/policy.dyn");
    for (const auto &[accuracy, passed] : {std::pair{"90", true}, std::pair{"101", false}}) {
        for (const bool save : {false, true}) {
            SCOPED_TRACE(std::string(accuracy) + (save ? " with the profile" : " in memory"));
            QByteArray edited;
            for (const QByteArray &line : policy.split('\n'))
                if (!line.startsWith("EN_QWERTY.chapter_min_"))
                    edited += line + '\n';
            edited += QByteArray("EN_QWERTY.chapter_min_speed=0\r\nEN_QWERTY.chapter_min_accuracy=") + accuracy + "\r\n";
            kvtest::WriteBytes(home + "/policy.dyn", edited);
            kvtest::WriteBytes(keys, "gap 250\nexpect EXAM\nauto\nauto\n");
            Result r;
            QTextStream out(&r.out), err(&r.err);
            QStringList args{home + "/lessons/en_qwerty.cnt", "10.5.1", "--home", home, "--keys", keys};
            if (save)
                args << "--save";
            ASSERT_EQ(RunReplayCommand(args, out, err), 0) << r.err.toStdString() << r.out.toStdString();
            EXPECT_TRUE(r.out.contains("\"accuracy\": 100")) << r.out.toStdString();
            EXPECT_TRUE(r.out.contains(passed ? "\"passed\": true" : "\"passed\": false")) << r.out.toStdString();
        }
    }
}

// kvtool's typing goes into the key set the editor's previews feed.
TEST_F(RunCommand, SavedStrokesGoToTheEditorsKeySet)
{
    kvtest::WriteBytes(keys, "gap 250\nexpect EXAM\nauto typo=0.1 seed=4\nauto\n");
    Result r;
    QTextStream out(&r.out), err(&r.err);
    ASSERT_EQ(RunReplayCommand({home + "/lessons/en_qwerty.cnt", "10.5.1", "--home", home, "--keys", keys, "--save"},
                               out, err),
              0)
        << r.err.toStdString() << r.out.toStdString();
    kv::TProgramSettings settings(home);
    kv::TUserStatistics stats;
    kv::TUserContext ctx;
    ctx.DataPath = settings.DataPath.isEmpty() ? home + "/data" : settings.DataPath;
    ctx.RootPath = home;
    ctx.Statistics = &stats;
    auto profile = kv::TUser::FindUser(ctx, QStringLiteral("KVEditor"), false, -1, kv::TUser::LockReadOnly);
    ASSERT_TRUE(profile);
    auto hits = [](kv::TDifficultKeys &keys) {
        int n = 0;
        for (QChar c : QStringLiteral("abcdefghijklmnopqrstuvwxyz"))
            n += keys.Counters(c).TotalHits;
        return n;
    };
    EXPECT_GT(hits(stats.Set1()), 100);
    EXPECT_EQ(hits(stats.Set2()), 0);
}

// The plan builds the text a run builds: the second family's drills and exams repeat a file's
// text, the others take it once.
TEST_F(RunCommand, PlanRepeatsTheTextsTheRunRepeats)
{
    const struct {
        const char *drill, *type, *file;
        int copies;
    } cases[] = {
        {"16.2.1", "PARAGRAPH2", "l16_speed1.txt", 6}, {"16.2.2", "TEXT", "l16_speed2.txt", 1},
        {"16.2.3", "TEXT2", "l16_speed3.txt", 6},      {"7.5.1", "EASYEXAM", "l07_text.txt", 6},
        {"8.5.1", "EXAM2", "l08_text.txt", 6},          {"10.5.1", "EXAM", "l10_text.txt", 1},
        {"16.4.1", "EXAMINTERNAL", "l16_speed4.txt", 1},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.drill);
        Result r;
        QTextStream out(&r.out), err(&r.err);
        ASSERT_EQ(RunRunCommand({home + "/lessons/en_qwerty.cnt", k.drill, "--plan", "--home", home}, out, err), 0)
            << r.err.toStdString();
        const QJsonObject plan = QJsonDocument::fromJson(r.out.toUtf8()).object();
        EXPECT_EQ(plan.value("type").toString(), QLatin1String(k.type));
        const QString first = QString::fromUtf8(kvtest::ReadBytes(home + "/lessons/en/" + k.file)).section(u'\n', 0, 0).trimmed();
        ASSERT_FALSE(first.isEmpty());
        EXPECT_EQ(plan.value("text").toString().count(first), k.copies);
    }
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
