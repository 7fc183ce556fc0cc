// kvtool's writers on a full disk: each command fails with 1, says why, and the file that was
// there stays as it was (nothing new is left behind).
#include "CourseCommands.h"
#include "DrillCommand.h"
#include "ImportCommand.h"
#include "RunCommand.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

namespace {

using Command = int (*)(const QStringList &, QTextStream &, QTextStream &);
// Plain function pointers, so one table below can hold commands with the same stream signature.
const Command kCourse = RunCourseCommand, kDrill = RunDrillCommand, kImport = RunImportCommand, kRun = RunRunCommand;

struct Outcome {
    int code;
    QString out, err;
};

// Both streams are flushed before the strings are copied out, so buffered text is not lost.
Outcome Call(Command command, const QStringList &args)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    const int code = command(args, o, e);
    o.flush();
    e.flush();
    return {code, out, err};
}


}  // namespace

TEST(KvtoolFullDisk, WritersFailAndKeepTheOldFiles)
{
    // Room for the installation copied below (its tile sets are 3.8 MB) before it is filled.
    kvtest::FullDisk disk(12 * 1024 * 1024);
    // home is on the tmpfs, so the copy and the first profile save use its room before Fill().
    const QString home = disk.Path() + QStringLiteral("/home");
    kvtest::CopyTree(kvtest::DataPath(), home);
    const QString course = home + QStringLiteral("/lessons/en_qwerty.cnt");
    const QString numpad = home + QStringLiteral("/lessons/numpad.cnt");
    const QByteArray courseBytes = kvtest::ReadBytes(course);
    const QString keys = disk.Path() + QStringLiteral("/keys.txt");
    // The input script for run --keys, one entry per line.
    kvtest::WriteBytes(keys, "auto\nclose\n");
    const QString ktouch = disk.Path() + QStringLiteral("/in.xml");
    kvtest::WriteBytes(ktouch, "<?xml version=\"1.0\"?><course><id>x</id><title>T</title><keyboardLayout>us</keyboardLayout>"
                               "<lessons><lesson><id>1</id><title>L</title><newCharacters>fj</newCharacters>"
                               "<text>fff jjj</text></lesson></lessons></course>");

    // A run with --save while there is room writes the profile; on the full disk it must not.
    int argc = 1;
    char name[] = "tests";
    // argc and argv are declared before app and so outlive it, as QApplication requires.
    char *argv[] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    // Another test may already have made an application object; only when none exists is one made
    // here, and it is destroyed at the end of the test.
    if (!QCoreApplication::instance())
        app = std::make_unique<QApplication>(argc, argv);
    const QStringList runArgs = {course, QStringLiteral("1.6.3"), QStringLiteral("--keys"), keys,
                                 QStringLiteral("--save"), QStringLiteral("--home"), home};
    // This run, before the disk is full, must succeed and write the profile whose bytes are the
    // baseline checked at the end.
    const Outcome first = Call(kRun, runArgs);
    ASSERT_EQ(first.code, 0) << first.err.toStdString() << first.out.toStdString();
    const QString profile = home + QStringLiteral("/KVEditor.usr");
    const QByteArray profileBytes = kvtest::ReadBytes(profile);
    ASSERT_FALSE(profileBytes.isEmpty());

    // From here every write in the disk folder fails, on either kind of FullDisk.
    disk.Fill();
    const struct {
        const char *name;
        Command command;
        QStringList args;
    } cases[] = {
        {"course save", kCourse, {u"save"_qs, numpad, disk.Path() + u"/new.cnt"_qs, u"--home"_qs, home}},
        {"course edit in place", kCourse, {u"edit"_qs, course, course, u"--home"_qs, home, u"delete"_qs, u"1"_qs}},
        {"drill save", kDrill,
         {course, u"1.6.3"_qs, u"--minutes"_qs, u"5"_qs, u"--save"_qs, course, u"--home"_qs, home}},
        {"import", kImport, {u"ktouch"_qs, ktouch, home + u"/lessons/imported.cnt"_qs, u"--home"_qs, home}},
        {"profile", kRun, runArgs},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        const Outcome r = Call(k.command, k.args);
        EXPECT_EQ(r.code, 1) << r.err.toStdString() << r.out.toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        // A JSON saved flag in stdout would mean the command claimed a write that could not have
        // happened.
        EXPECT_FALSE(r.out.contains(u"\"saved\": true"_qs)) << r.out.toStdString();
    }
    // The in-place edit and the drill save both target course, so its bytes must be unchanged
    // after all cases.
    EXPECT_EQ(kvtest::ReadBytes(course), courseBytes);
    EXPECT_EQ(kvtest::ReadBytes(profile), profileBytes);
    EXPECT_FALSE(QFileInfo::exists(disk.Path() + u"/new.cnt"_qs));
    EXPECT_FALSE(QFileInfo::exists(home + u"/lessons/imported.cnt"_qs));
}
