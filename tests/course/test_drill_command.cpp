// kvtool drill: the drill page's edits on a course file, run as the scripts run it.
#include "CourseTestSupport.h"
#include "EventLdr.h"
#include "Exercise.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#ifdef KV_KVTOOL
using kvtest::CourseTest;

namespace {

// Fixture that runs the kvtool binary's drill subcommand against a private copy of the bundled
// English course, so edits and --save never touch the data folder.
class DrillCommand : public CourseTest {
protected:
    // Each test starts from a fresh copy under the fixture's dir, and a failed copy stops the test
    // before any run.
    void SetUp() override
    {
        course = dir.filePath(QStringLiteral("lessons/en_qwerty.cnt"));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("lessons"))));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KV_DATA_DIR "/lessons/en_qwerty.cnt"), course));
    }
    // Puts "drill" first and "--home" with the fixture's dir last, so every call reads the same
    // temporary home. It waits up to 60 s and keeps stdout and stderr in out and err for the
    // checks that follow. It answers the exit code. args is taken by value, so the prepend and the
    // append leave the caller's list unchanged.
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
    // course holds the copied course's path; out and err hold only the latest Run's output and are
    // overwritten by each call.
    QString course;
    QByteArray out, err;
};

}  // namespace

// Place "7.4.2" counts from one, hence indices 6, 3 and 1 here. RowList entries 10 to 14 are
// fields 11 to 15, the goals, which must survive a switch to EXAM in the file written by --save.
TEST_F(DrillCommand, ExamTypeKeepsTheGoals)
{
    auto before = LoadFile(course);
    // The goals are taken from an unedited read, before the tool runs.
    const QStringList goals = before->Chapters[6]->Exercises[3]->EventLoaders[1]->RowList().mid(10, 5);
    const QString saved = dir.filePath(QStringLiteral("out.cnt"));
    ASSERT_EQ(Run({course, QStringLiteral("7.4.2"), QStringLiteral("--type"), QStringLiteral("EXAM"),
                   QStringLiteral("--save"), saved}),
              0)
        << err.constData();
    // The JSON report is matched as raw bytes; its "after" value must start with the rewritten
    // line's type.
    EXPECT_TRUE(out.contains("\"after\": \"EVENT=EXAM;"));
    auto after = LoadFile(saved);
    const kv::TEventLoader &d = *after->Chapters[6]->Exercises[3]->EventLoaders[1];
    EXPECT_EQ(d.EventType, QStringLiteral("EXAM"));
    // The line keeps its 15 fields, so the goals cannot have shifted.
    EXPECT_EQ(d.FieldCount(), 15);
    EXPECT_EQ(d.RowList().mid(10, 5), goals);
}

// Exit statuses: 0 for an accepted edit, 1 when the drill refuses a value, and 2 for an unknown
// type, a place with only two parts, a lesson beyond the course or a course file that does not
// exist.
TEST_F(DrillCommand, ExitStatus)
{
    struct Case {
        QStringList args;
        int status;
    };
    // A short alias keeps the table rows readable.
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
    // Each failing case prints its arguments and the stderr of that same run.
    for (const Case &k : cases)
        EXPECT_EQ(Run(k.args), k.status) << k.args.join(u' ').toStdString() << "\n" << err.constData();
}

// With --intro keys=é;ł and --press, é and ';' are percent-coded and ł, which has no byte of its
// own, stays as its UTF-8 bytes. Field 6 then reads PRESS. The report's text state is "none".
TEST_F(DrillCommand, KeyIntroductionOptions)
{
    // Lesson 1, exercise 2 starts with a key introduction whose text is NIL.
    ASSERT_EQ(Run({course, u"1.2.1"_qs, u"--intro"_qs, u"keys=\u00E9;\u0142"_qs, u"--press"_qs}), 0) << err.constData();
    EXPECT_TRUE(out.contains("%E9%3B\xC5\x82;PRESS")) << out.constData();
    EXPECT_TRUE(out.contains("\"state\": \"none\""));
}
// --make-editable: the sample text and the name as JSON; written only with --save, beside OUT.
TEST_F(DrillCommand, MakeEditable)
{
    // oldField4 is field 4 before the edit. A non-empty text pins the exact sample, which here is
    // the home row.
    struct Case {
        QString place, oldField4;
        QString text;  // empty: only checked to be there
    };
    const Case cases[] = {
        {u"2.1.3"_qs, u"KEYBUILDER:e"_qs, {}},
        {u"1.2.3"_qs, u"PHYSGEN:fingers:4,5"_qs, {}},
        {u"1.6.1"_qs, u"HOMEROW:HOMEROW"_qs, u"asdfjkl;"_qs},
    };
    // The finger patterns and the home row come from the layout.
    kvtest::CopyTree(QStringLiteral(KV_DATA_DIR "/keyboards"), dir.filePath(u"keyboards"_qs));
    // A snapshot of lessons/ before the runs, used to show that no run without --save adds a file
    // there.
    const QStringList lessons = QDir(dir.filePath(u"lessons"_qs)).entryList(QDir::Files);
    // Seed 5 makes each drawn sample repeatable. Without --save, made is true and written is
    // false, and newField4 must be "file:" followed by the reported file name.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.place.toStdString());
        ASSERT_EQ(Run({course, c.place, u"--make-editable"_qs, u"--seed"_qs, u"5"_qs}), 0) << err.constData();
        const QJsonObject o = QJsonDocument::fromJson(out).object();
        EXPECT_TRUE(o[u"made"_qs].toBool());
        EXPECT_FALSE(o[u"written"_qs].toBool());
        EXPECT_EQ(o[u"oldField4"_qs].toString(), c.oldField4);
        EXPECT_EQ(o[u"newField4"_qs].toString(), u"file:"_qs + o[u"file"_qs].toString());
        const QString text = o[u"text"_qs].toString();
        if (!c.text.isEmpty()) {
            EXPECT_EQ(text, c.text);
        }
        EXPECT_FALSE(text.trimmed().isEmpty());
        // The sample must be non-blank and hold neither '%' nor ':'.
        EXPECT_FALSE(text.contains(u'%') || text.contains(u':')) << text.toStdString();
    }
    // The earlier runs lacked --save and wrote nothing.
    EXPECT_EQ(QDir(dir.filePath(u"lessons"_qs)).entryList(QDir::Files), lessons);

    // The same seed, the same sample; with --save the file lies beside the saved course.
    const QByteArray shown = out;
    ASSERT_EQ(Run({course, u"1.6.1"_qs, u"--make-editable"_qs, u"--seed"_qs, u"5"_qs}), 0);
    // The same place and seed give byte-identical output.
    EXPECT_EQ(out, shown);
    // The test creates saved/ itself before asking the tool to save there.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(u"saved"_qs)));
    const QString saved = dir.filePath(u"saved/out.cnt"_qs);
    ASSERT_EQ(Run({course, u"2.1.3"_qs, u"--make-editable"_qs, u"--seed"_qs, u"5"_qs, u"--save"_qs, saved}), 0)
        << err.constData();
    const QJsonObject o = QJsonDocument::fromJson(out).object();
    EXPECT_TRUE(o[u"written"_qs].toBool());
    // The text file lands in the folder of the saved course under the reported name, and its
    // trimmed Latin-1 content equals the reported sample.
    const QString file = dir.filePath(u"saved/"_qs + o[u"file"_qs].toString());
    EXPECT_EQ(QString::fromLatin1(kvtest::ReadBytes(file)).trimmed(), o[u"text"_qs].toString());
    auto after = LoadFile(saved);
    // Place 2.1.3 maps to indices 1, 0 and 2; the saved line's field 4 now names the new file.
    EXPECT_EQ(after->Chapters[1]->Exercises[0]->EventLoaders[2]->Field(4), o[u"newField4"_qs].toString());

    // Refusals: 1.1.1 is a page with no drill text and gives status 1. --type combined with
    // --make-editable, --seed without --make-editable and a non-numeric seed each give status 2.
    const struct {
        QStringList args;
        int status;
    } refused[] = {
        {{course, u"1.1.1"_qs, u"--make-editable"_qs}, 1},  // a page, no drill text
        {{course, u"2.1.3"_qs, u"--make-editable"_qs, u"--type"_qs, u"KEY1"_qs}, 2},
        {{course, u"2.1.3"_qs, u"--seed"_qs, u"5"_qs}, 2},
        {{course, u"2.1.3"_qs, u"--make-editable"_qs, u"--seed"_qs, u"x"_qs}, 2},
    };
    for (const auto &k : refused)
        EXPECT_EQ(Run(k.args), k.status) << k.args.join(u' ').toStdString() << "\n" << err.constData();
}
#endif
