// One exit-code rule for every command: 0 ok; 1 findings, unreadable or damaged input, failed
// write; 2 usage error or input that does not exist. kvtool runs as a process here.
#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A code of -1 stands for a run that timed out or did not exit normally.
struct ToolRun {
    int code = -1;
    QString err;
};

// Runs the built kvtool binary with KESTROVA_HOME, a fixed "us" XKB layout and the offscreen Qt
// platform set over the inherited environment.
ToolRun Kvtool(const QStringList &args, const QString &home)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KESTROVA_HOME"), home);
    env.insert(QStringLiteral("KESTROVA_XKB_LAYOUT"), QStringLiteral("us"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KV_KVTOOL), args);
    // After 120 seconds the default ToolRun comes back, code -1 and no stderr, which fails any
    // code expectation.
    if (!p.waitForFinished(120000))
        return {};
    // A crash also reports -1, never a code that could match.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardError())};
}


}  // namespace

TEST(KvtoolExitCodes, EveryCommandFollowsTheRule)
{
    QTemporaryDir tmp;
    const QString home = tmp.filePath(QStringLiteral("home"));
    kvtest::CopyTree(kvtest::DataPath(), home);
    const QString out = tmp.filePath(QStringLiteral("out.cnt"));
    const QString missing = tmp.filePath(QStringLiteral("missing.cnt"));
    // A folder where a file is named (root can read anything, but not a folder as a file).
    const QString folder = tmp.filePath(QStringLiteral("folder.cnt"));
    // Writing a file inside makes folder.cnt a directory.
    kvtest::WriteBytes(folder + QStringLiteral("/inside"), "x");
    const QString damaged = tmp.filePath(QStringLiteral("damaged.cnt"));
    kvtest::WriteBytes(damaged, "begin chapter\r\n title=1;One\r\n begin exercise\r\n");
    const QString picture = tmp.filePath(QStringLiteral("picture.cnt"));
    // The explicit length of 16 keeps the embedded NUL bytes, which a plain C string would cut
    // off.
    kvtest::WriteBytes(picture, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    const QString badLayout = tmp.filePath(QStringLiteral("bad.kbd"));
    kvtest::WriteBytes(badLayout, "$version=7\r\nshiftcontrolkey;1;zz\r\n");
    const QString badXml = tmp.filePath(QStringLiteral("bad.xml"));
    kvtest::WriteBytes(badXml, "<course><broken");
    const QString course = home + QStringLiteral("/lessons/en_qwerty.cnt");
    const QString png = tmp.filePath(QStringLiteral("k.png"));

    // Each command with "@" where the input file goes.
    const QList<QStringList> commands = {
        {u"course"_qs, u"dump"_qs, u"@"_qs},
        {u"course"_qs, u"save"_qs, u"@"_qs, out},
        {u"course"_qs, u"edit"_qs, u"@"_qs, out, u"insert-lesson"_qs, u"1"_qs},
        {u"drill"_qs, u"@"_qs, u"1.1.1"_qs},
        {u"run"_qs, u"@"_qs, u"1.1.1"_qs, u"--plan"_qs},
        {u"run"_qs, u"@"_qs, u"1"_qs},
        {u"verify"_qs, u"@"_qs},
        {u"plan"_qs, u"@"_qs},
    };
    struct Input {
        QString path;
        int code;
    } inputs[] = {{missing, 2}, {folder, 1}, {damaged, 1}, {picture, 1}};
    for (const QStringList &command : commands)
        for (const Input &in : inputs) {
            QStringList args = command;
            // Every argument containing "@" has it replaced by the input path.
            args.replaceInStrings(QStringLiteral("@"), in.path);
            // Failures are labelled with the full command line.
            SCOPED_TRACE(args.join(u' ').toStdString());
            const ToolRun r = Kvtool(args, home);
            EXPECT_EQ(r.code, in.code) << r.err.toStdString();
            // Every message names what it is about; none starts with an empty caption.
            EXPECT_FALSE(r.err.startsWith(u": "_qs)) << r.err.toStdString();
            if (in.code == 1 && in.path != damaged && command[0] != u"verify"_qs) {  // verify reports on stdout
                EXPECT_TRUE(r.err.contains(in.path)) << r.err.toStdString();
            }
        }
    // Every input fails, so none of the save or edit commands may have created out.
    EXPECT_FALSE(QFileInfo::exists(out));

    // Commands whose arguments do not fit the "@" template, each with its own expected code.
    const struct {
        QStringList args;
        int code;
    } others[] = {
        {{u"layout"_qs, missing}, 2},
        {{u"layout"_qs, folder}, 1},
        {{u"layout"_qs, badLayout}, 1},
        {{u"keyboard"_qs, missing, u"--png"_qs, png}, 2},
        {{u"keyboard"_qs, folder, u"--png"_qs, png}, 1},
        {{u"keyboard"_qs, badLayout, u"--png"_qs, png}, 1},
        {{u"results"_qs, missing}, 2},
        {{u"results"_qs, folder}, 1},
        {{u"import"_qs, u"ktouch"_qs, missing, out}, 2},
        {{u"import"_qs, u"ktouch"_qs, folder, out}, 1},
        {{u"import"_qs, u"ktouch"_qs, badXml, out}, 1},
        {{u"catalogue"_qs, u"--home"_qs, missing}, 2},
        {{u"verify"_qs, u"--home"_qs, missing}, 2},
        {{u"user"_qs, u"--home"_qs, missing}, 2},
        {{u"editor-settings"_qs, u"--home"_qs, missing}, 2},
        {{u"user"_qs, u"--name"_qs, u"nobody"_qs}, 2},
        {{u"tests"_qs, u"import"_qs, missing}, 2},
        {{u"tests"_qs, u"import"_qs, folder}, 1},
        {{u"tests"_qs, u"--home"_qs, missing}, 2},
        {{u"tests"_qs, u"list"_qs}, 2},
        {{u"run"_qs, course, u"1.1.1"_qs, u"--plan"_qs, u"--layout"_qs, u"nothere.kbd"_qs}, 2},
        {{u"course"_qs, u"dump"_qs, course, u"--layout"_qs, badLayout}, 1},
        // Usage errors.
        {{}, 2},
        {{u"nosuchcommand"_qs}, 2},
        {{u"course"_qs, u"dump"_qs}, 2},
        {{u"drill"_qs, course, u"x.y"_qs}, 2},
        {{u"run"_qs, course}, 2},
        {{u"verify"_qs, u"--format"_qs, u"xml"_qs}, 2},
        {{u"layout"_qs}, 2},
        // And all well.
        {{u"course"_qs, u"dump"_qs, course}, 0},
        {{u"--help"_qs}, 0},
    };
    for (const auto &k : others) {
        SCOPED_TRACE(k.args.join(u' ').toStdString());
        const ToolRun r = Kvtool(k.args, home);
        EXPECT_EQ(r.code, k.code) << r.err.toStdString();
        // Only the leading ": " is checked here, not whether the path is named.
        EXPECT_FALSE(r.err.startsWith(u": "_qs)) << r.err.toStdString();
    }
}
