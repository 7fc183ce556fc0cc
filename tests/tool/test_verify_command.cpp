/*
 * Runs the verify command in-process against the shipped data tree and against small temporary
 * homes, checking its exit code, its report on the output stream and its error stream. The tests
 * show exit 0 for a clean run or one with warnings only, 1 when an error is found, and 2 for a
 * usage fault or a missing home, layout or course, with nothing on the output stream then. The
 * report comes as TSV rows, a log or JSON, chosen with --format; a TSV row has eight cells,
 * severity, course file, drill, file, line, code, message and layout. Verify gathers both streams
 * into strings, and tests that need their own home write a minimal course such as kOneDrillCourse
 * into its lessons folder.
 */
#include "TestSupport.h"
#include "VerifyCommand.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// A course of one drill whose keys are all introduced.
const QByteArray kOneDrillCourse = "$description=C\r\nbegin chapter\r\n chapter name=1;L\r\n new keys=ab\r\n"
                                  " begin exercise\r\n   type=E\r\n   duration=1\r\n    EVENT=WORD2;3;ab\r\n"
                                  " end exercise\r\nend chapter\r\n";

// The code field is left unset here because Verify always assigns it.
struct Result {
    int code;
    QString out;
    QString err;
};

Result Verify(QStringList args)
{
    Result r;
    QTextStream out(&r.out), err(&r.err);
    r.code = RunVerifyCommand(args, out, err);
    return r;
}

// The shipped data tree, named at build time by the KV_DATA_DIR macro and passed as --home.
const QString kData = QStringLiteral(KV_DATA_DIR);

TEST(VerifyCommand, ShippedInstallationHasNoErrors)
{
    kvtest::ExpectDialogs dialogs;
    const Result all = Verify({QStringLiteral("--home"), kData});
    EXPECT_EQ(all.code, 0) << all.out.toStdString() << all.err.toStdString();
    // A TSV error row holds "error" between tabs, so its absence means the shipped courses have no
    // error rows.
    EXPECT_THAT(all.out.toStdString(), Not(HasSubstr("\terror\t")));
    // The two course names are absent from the output altogether: neither course gives a row of
    // any severity.
    EXPECT_THAT(all.out.toStdString(), Not(HasSubstr("en_qwerty.cnt")));
    EXPECT_THAT(all.out.toStdString(), Not(HasSubstr("numpad.cnt")));
}

// The German course introduces "ö" only for its own layout, and is checked on it whatever
// layout the run was given; the output names the layout of each course.
TEST(VerifyCommand, EachCourseIsCheckedOnItsOwnLayout)
{
    kvtest::ExpectDialogs dialogs;
    // An empty layout means no --layout argument; the German course must come out the same on all
    // three runs.
    for (const QString &layout : {QString(), QStringLiteral("qwerty.kbd"), QStringLiteral("azerty.kbd")}) {
        QStringList args = {QStringLiteral("--home"), kData, QStringLiteral("DE_QWERTZ")};
        if (!layout.isEmpty())
            args << QStringLiteral("--layout") << layout;
        const Result tsv = Verify(args);
        EXPECT_EQ(tsv.code, 0) << layout.toStdString();
        // Empty TSV output means DE_QWERTZ raised neither warnings nor errors, whatever layout the
        // run was given.
        EXPECT_EQ(tsv.out, QString()) << layout.toStdString();
        // The operator<< call appends to args in place, so the log run keeps the layout of this
        // pass.
        const Result log = Verify(args << QStringLiteral("--format") << QStringLiteral("log"));
        EXPECT_THAT(log.out.toStdString(),
                    HasSubstr("+ Analyzing: Zehnfingerschreiben (Deutsch, QWERTZ) [de_qwertz] - layout qwertz.kbd "
                              "(the course's own)\n"));
        // The log also names the run's own layout: qwerty.kbd when none was given, else the one
        // passed.
        EXPECT_THAT(log.out.toStdString(), HasSubstr(" - layout " + (layout.isEmpty() ? std::string("qwerty.kbd")
                                                                                       : layout.toStdString()) +
                                                     ", or the one a course names\n"));
    }
    // The JSON report maps each course file to the layout it was checked on.
    const Result json = Verify({QStringLiteral("--home"), kData, QStringLiteral("--format"), QStringLiteral("json")});
    EXPECT_THAT(json.out.toStdString(), HasSubstr("\"de_qwertz.cnt\": \"qwertz.kbd\""));
    EXPECT_THAT(json.out.toStdString(), HasSubstr("\"numpad.cnt\": \"numpad.kbd\""));
}

TEST(VerifyCommand, MissingTextIsAnErrorLine)
{
    kvtest::ExpectDialogs dialogs;
    QTemporaryDir home;
    // Copies the data tree to a temporary home, making directories with mkpath and copying files,
    // so one text file can be removed without touching the shipped data.
    QDirIterator it(kData, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = home.filePath(QDir(kData).relativeFilePath(from));
        if (it.fileInfo().isDir())
            QDir().mkpath(to);
        else
            ASSERT_TRUE(QFile::copy(from, to));
    }
    // Removes the text file that drill 2.4.2 of en_qwerty reads.
    ASSERT_TRUE(QFile::remove(home.filePath(QStringLiteral("lessons/en/l02_text.txt"))));
    const Result r = Verify({QStringLiteral("--home"), home.path(), QStringLiteral("en_qwerty")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out.toStdString(), std::string("error\ten_qwerty.cnt\t2.4.2\ten_qwerty.cnt\t121\tmissing-text\t"
                                    "- Drill 2.4.2 FATAL ERROR: Missing Text FILE:en/l02_text.txt\tqwerty.kbd\n"));

    // The course is named here with a capital extension and found all the same, as en01 finds
    // EN01.CNT further down.
    const Result log = Verify({QStringLiteral("--home"), home.path(), QStringLiteral("--format"),
                               QStringLiteral("log"), QStringLiteral("en_qwerty.CNT")});
    // The log ends with a summary counting the critical errors.
    EXPECT_THAT(log.out.toStdString(), HasSubstr("Test Finished\nThere was 1 critical errors!\n"));
    const Result json = Verify({QStringLiteral("--home"), home.path(), QStringLiteral("--format"),
                                QStringLiteral("json"), QStringLiteral("en_qwerty")});
    EXPECT_THAT(json.out.toStdString(), HasSubstr("\"code\": \"missing-text\""));
    EXPECT_THAT(json.out.toStdString(), HasSubstr("\"layout\": \"qwerty.kbd\""));
}

TEST(VerifyCommand, UsageAndMissingThingsExitTwo)
{
    kvtest::ExpectDialogs dialogs;
    QTemporaryDir empty;
    // Each argument list must be refused with exit 2: an unknown format, two bare names, --home
    // with no value, a home with no data, an unknown layout and an unknown course.
    const QStringList cases[] = {
        {QStringLiteral("--format"), QStringLiteral("xml")},
        {QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("--home")},
        {QStringLiteral("--home"), empty.path()},
        {QStringLiteral("--home"), kData, QStringLiteral("--layout"), QStringLiteral("nosuch.kbd")},
        {QStringLiteral("--home"), kData, QStringLiteral("nosuch")},
    };
    for (const QStringList &args : cases) {
        const Result r = Verify(args);
        EXPECT_EQ(r.code, 2) << args.join(u' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        // A refusal writes only to the error stream, never a partial report.
        EXPECT_TRUE(r.out.isEmpty());
    }
}

// Course files are taken by their names as listed: capital extensions and dots inside stay whole.
TEST(VerifyCommand, CourseNamesAsListed)
{
    kvtest::ExpectDialogs dialogs;
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("lessons"));
    // One course written under a capitalised name and the same course under a name with a dot
    // inside it.
    kvtest::WriteBytes(home.filePath(QStringLiteral("lessons/EN01.CNT")), kOneDrillCourse);
    kvtest::WriteBytes(home.filePath(QStringLiteral("lessons/a.b.cnt")), kOneDrillCourse);
    const Result all = Verify({QStringLiteral("--home"), home.path(), QStringLiteral("--format"), QStringLiteral("log")});
    EXPECT_EQ(all.code, 0);
    const QStringList lines = all.out.split(u'\n');
    // The bracketed name is the file name minus its last extension only, so a.b stays whole and
    // EN01 keeps its case; the course names no keyboard, hence "for any layout".
    EXPECT_TRUE(lines.contains(QStringLiteral("+ Analyzing: C [a.b] - layout qwerty.kbd (the course is for any layout)")))
        << all.out.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("+ Analyzing: C [EN01] - layout qwerty.kbd (the course is for any layout)")))
        << all.out.toStdString();
    // The warning line names the full path of the capitalised file.
    EXPECT_TRUE(lines.contains(QStringLiteral("- WARNING: Contents filename not lowercase ") +
                               home.filePath(QStringLiteral("lessons/EN01.CNT"))))
        << all.out.toStdString();
    const Result one = Verify({QStringLiteral("--home"), home.path(), QStringLiteral("en01")});
    EXPECT_EQ(one.code, 0);
    EXPECT_THAT(one.out.toStdString(), HasSubstr("warning\tEN01.CNT\t\tEN01.CNT\t0\tcourse-name-case\t"));
}

// A tab or line break in a name would split a TSV row: each becomes a space in every cell.
TEST(VerifyCommand, TsvCellsKeepTheirRow)
{
    kvtest::ExpectDialogs dialogs;
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("lessons"));
    // The file name holds a tab, a line feed and a carriage return, and its capital T also draws
    // the name-case warning that gives a row to inspect.
    kvtest::WriteBytes(home.filePath(QStringLiteral("lessons/Tab\tand\nline\r.cnt")), kOneDrillCourse);
    const Result r = Verify({QStringLiteral("--home"), home.path()});
    EXPECT_EQ(r.code, 0);
    ASSERT_TRUE(r.out.endsWith(u'\n')) << r.out.toStdString();
    // Exactly one newline in all: the one ending the single row.
    EXPECT_EQ(r.out.count(u'\n'), 1) << r.out.toStdString();
    // chopped(1) drops the closing newline before the row is split into cells.
    const QStringList cells = r.out.chopped(1).split(u'\t');
    ASSERT_EQ(cells.size(), 8) << r.out.toStdString();
    // Each of the three characters became one space, in the course cell and in the file cell.
    EXPECT_EQ(cells[1], QStringLiteral("Tab and line .cnt"));
    EXPECT_EQ(cells[3], QStringLiteral("Tab and line .cnt"));
    EXPECT_EQ(cells[5], QStringLiteral("course-name-case"));
    // The message cell carries the path, with its characters replaced in the same way.
    EXPECT_TRUE(cells[6].endsWith(QStringLiteral("lessons/Tab and line .cnt"))) << cells[6].toStdString();
}

TEST(VerifyCommand, UntypableWordsOnTheCoursesOwnLayout)
{
    kvtest::ExpectDialogs dialogs;
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("lessons"));
    QDir(home.path()).mkpath(QStringLiteral("keyboards"));
    // Only qwerty.kbd is copied, and the course names it with its keyboard= line.
    QFile::copy(kData + QStringLiteral("/keyboards/qwerty.kbd"), home.filePath(QStringLiteral("keyboards/qwerty.kbd")));
    kvtest::WriteBytes(home.filePath(QStringLiteral("lessons/c.cnt")),
                       "$description=C\r\nkeyboard=qwerty.kbd\r\nbegin chapter\r\n chapter name=1;L\r\n"
                       " new keys=ab\xDF\r\n begin exercise\r\n   type=E\r\n   duration=1\r\n"
                       "    EVENT=WORD2;3;ab a\xDF\r\n end exercise\r\nend chapter\r\n");
    // Without --untypable, a word the layout cannot type does not fail the run.
    const Result plain = Verify({QStringLiteral("--home"), home.path()});
    EXPECT_EQ(plain.code, 0) << plain.out.toStdString();
    const Result strict = Verify({QStringLiteral("--home"), home.path(), QStringLiteral("--untypable")});
    EXPECT_EQ(strict.code, 1);
    // With --untypable the same word is an error row and the run exits 1; the message names the
    // word and the character qwerty.kbd lacks.
    EXPECT_THAT(strict.out.toStdString(), HasSubstr("\tuntypable\t- Drill 1.1.1 ERROR: Word \"aß\" cannot be typed on qwerty.kbd: ß"));
}

}  // namespace
