// kvtool drill: the drill page's edits on a course file, run as the scripts run it.
#include "CourseTestSupport.h"
#include "EventLdr.h"
#include "Exercise.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#ifdef KV_KVTOOL
using kvtest::CourseTest;

namespace {

class DrillCommand : public CourseTest {
protected:
    void SetUp() override
    {
        course = dir.filePath(QStringLiteral("lessons/en_qwerty.cnt"));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("lessons"))));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KV_DATA_DIR "/lessons/en_qwerty.cnt"), course));
    }
    int Run(QStringList args)
    {
        QProcess p;
        args.prepend(QStringLiteral("drill"));
        args << QStringLiteral("--home") << dir.path();
        p.start(QStringLiteral(KV_KVTOOL), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        out = p.readAllStandardOutput();
        err = p.readAllStandardError();
        return p.exitCode();
    }
    QString course;
    QByteArray out, err;
};

}  // namespace

TEST_F(DrillCommand, ExamTypeKeepsTheGoals)
{
    auto before = LoadFile(course);
    const QStringList goals = before->Chapters[6]->Exercises[3]->EventLoaders[1]->RowList().mid(10, 5);
    const QString saved = dir.filePath(QStringLiteral("out.cnt"));
    ASSERT_EQ(Run({course, QStringLiteral("7.4.2"), QStringLiteral("--type"), QStringLiteral("EXAM"),
                   QStringLiteral("--save"), saved}),
              0)
        << err.constData();
    EXPECT_TRUE(out.contains("\"after\": \"EVENT=EXAM;"));
    auto after = LoadFile(saved);
    const kv::TEventLoader &d = *after->Chapters[6]->Exercises[3]->EventLoaders[1];
    EXPECT_EQ(d.EventType, QStringLiteral("EXAM"));
    EXPECT_EQ(d.FieldCount(), 15);
    EXPECT_EQ(d.RowList().mid(10, 5), goals);
}

TEST_F(DrillCommand, ExitStatus)
{
    struct Case {
        QStringList args;
        int status;
    };
    const QString c = course;
    const Case cases[] = {
        {{c, u"1.6.4"_qs, u"--goal"_qs, u"12=55"_qs, u"--layout"_qs, u"event_none"_qs}, 0},
        {{c, u"1.6.4"_qs, u"--minutes"_qs, u"-3"_qs}, 1},
        {{c, u"1.6.4"_qs, u"--minutes"_qs, u"100000"_qs}, 1},
        {{c, u"1.6.4"_qs, u"--title"_qs, u"T"_qs}, 1},          // field 5 is the game's key set
        {{c, u"1.6.4"_qs, u"--intro"_qs, u"space"_qs}, 1},      // not a key introduction
        {{c, u"1.6.4"_qs, u"--goal"_qs, u"9=1"_qs}, 1},
        {{c, u"1.6.4"_qs, u"--type"_qs, u"FINALTEST"_qs}, 2},
        {{c, u"1.6"_qs}, 2},
        {{c, u"99.1.1"_qs}, 2},
        {{dir.filePath(u"none.cnt"_qs), u"1.1.1"_qs}, 2},
    };
    for (const Case &k : cases)
        EXPECT_EQ(Run(k.args), k.status) << k.args.join(u' ').toStdString() << "\n" << err.constData();
}

TEST_F(DrillCommand, KeyIntroductionOptions)
{
    // Lesson 1, exercise 2 starts with a key introduction whose text is NIL.
    ASSERT_EQ(Run({course, u"1.2.1"_qs, u"--intro"_qs, u"keys=\u00E9;\u0142"_qs, u"--press"_qs}), 0) << err.constData();
    EXPECT_TRUE(out.contains("%E9%3B\xC5\x82;PRESS")) << out.constData();
    EXPECT_TRUE(out.contains("\"state\": \"none\""));
}
#endif
