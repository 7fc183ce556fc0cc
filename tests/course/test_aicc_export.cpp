// The course files for learning-management systems: bytes, numbering, and sets that are
// replaced whole or not at all.
#include "AiccExport.h"
#include "AtomicFile.h"
#include "CourseTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <map>

namespace {

using kvtest::ReadBytes;
using kvtest::WriteBytes;

// These four table files are written by every export in these tests. Companions are added only
// when Options(true) is passed.
const QStringList kTables{QStringLiteral(".crs"), QStringLiteral(".cst"), QStringLiteral(".au"),
                          QStringLiteral(".des")};
// With companions on, an export writes seven files, the four tables plus these three.
const QStringList kCompanions{QStringLiteral(".1.base"), QStringLiteral(".1.def"), QStringLiteral(".2.def")};

class AiccExport : public kvtest::CourseTest {
protected:
    // The write fault is cleared here as well, so a test that ends early on a failed ASSERT does
    // not leave the fault for the next test.
    ~AiccExport() override { kv::WriteFault::Set(nullptr); }

    // Version, build and date are fixed so the output bytes can be compared with the golden files.
    // The policy lambda reads the fixture's map only when it is called, so changes made after
    // Options() are still seen. A name absent from the map gives an empty string.
    kv::AiccOptions Options(bool companions = false)
    {
        kv::AiccOptions o;
        o.version = QStringLiteral("2.0");
        o.build = QStringLiteral("77");
        o.dateText = QStringLiteral("13.12.2026");
        o.policyText = [this](const QString &name) {
            const auto it = policy.find(name);
            return it == policy.end() ? QString() : it->second;
        };
        o.companions = companions;
        return o;
    }

    // A course of n lessons named file in the temporary folder.
    std::unique_ptr<kv::TContents> Course(int lessons, const QString &file = QStringLiteral("t.cnt"))
    {
        QString body;
        for (int i = 0; i < lessons; ++i)
            body += kvtest::LessonText(kvtest::ExerciseText({QStringLiteral("EVENT=TEXT;1;asdf")}));
        return LoadFile(WriteCourse(kvtest::CourseText(body), file));
    }

    std::map<QString, QString> policy{{QStringLiteral("keyboardlayout"), QStringLiteral("qwerty.kbd")}};
};

TEST_F(AiccExport, WritesTheFixtureAsExpected)
{
    const QString folder = kvtest::GoldenPath(QStringLiteral("aicc/two-lessons"));
    // The file name contains a space and "&". The output files are named after VCourseID rather
    // than after the file.
    const QString path = dir.filePath(QStringLiteral("da kursus&1.cnt"));
    ASSERT_TRUE(QFile::copy(folder + QStringLiteral("/input.cnt"), path));
    auto course = LoadFile(path);
    ASSERT_EQ(course->Chapters.size(), 2u);
    const QString base = dir.filePath(course->VCourseID);
    const kv::AiccResult r = kv::SaveAICCFile(*course, base, Options(true));
    ASSERT_TRUE(r.ok()) << r.errors.join(u'\n').toStdString();
    EXPECT_FALSE(r.lossy);
    EXPECT_EQ(r.courseId, QStringLiteral("KVQN3-dan-1001"));
    EXPECT_EQ(r.written.size(), 7);
    for (const QString &suffix : kTables + kCompanions) {
        const QByteArray produced = ReadBytes(base + suffix);
        const QByteArray expected = kvtest::GoldenExpected(folder + QStringLiteral("/expected") + suffix, produced);
        EXPECT_EQ(produced.toStdString(), expected.toStdString()) << suffix.toStdString();
        EXPECT_TRUE(produced.endsWith("\r\n")) << suffix.toStdString();
        // The count of "\n" must equal the count of "\r\n", which means no line ends in a bare LF.
        EXPECT_EQ(produced.count("\n"), produced.count("\r\n")) << suffix.toStdString();
    }
}

TEST_F(AiccExport, CourseNumbersAndLanguageCodes)
{
    struct Case {
        QString id, want;
    };
    for (const Case &c : std::vector<Case>{{QStringLiteral("EN01"), QStringLiteral("0308")},
                                           {QStringLiteral("EN_QWERTY"), QStringLiteral("0990")},
                                           // 67081: four digits however far above 9999 the sum is
                                           {QStringLiteral("课程"), QStringLiteral("4081")},
                                           {QStringLiteral("DEMO"), QStringLiteral("0015")}}) {
        policy[QStringLiteral("OstrelID15")] = QStringLiteral("tests,demo");
        // Only the policy lookup is taken from the options. The policy entry is set again before
        // each case, so every case sees it.
        EXPECT_EQ(kv::AiccCourseNumber(c.id, Options().policyText), c.want) << c.id.toStdString();
    }
    // ENG and an empty code both give "uk". A code outside the table, such as "Dan", is simply
    // lowercased to "dan".
    for (const auto &[lang, want] :
         std::vector<std::pair<QString, QString>>{{QStringLiteral("ENG"), QStringLiteral("uk")},
                                                  {QString(), QStringLiteral("uk")},
                                                  {QStringLiteral("spa"), QStringLiteral("es")},
                                                  {QStringLiteral("ne"), QStringLiteral("nl")},
                                                  {QStringLiteral("Dan"), QStringLiteral("dan")}})
        EXPECT_EQ(kv::AiccLanguageCode(lang), want) << lang.toStdString();
}

// A single lesson yields one member row and no trailing comma. The course table declares two
// fields and one unit, and no companions are built while the option is off.
TEST_F(AiccExport, OneLessonTableHasNoTrailingComma)
{
    auto course = Course(1);
    const kv::AiccTexts t = kv::BuildAiccTexts(*course, Options());
    EXPECT_EQ(t.tables[1].bytes, QByteArray("\"block\",\"member\"\r\n\"root\",\"B1\"\r\n\"B1\",\"A001\"\r\n"));
    EXPECT_TRUE(t.tables[0].bytes.contains("\r\nmax_fields_cst=2\r\ntotal_aus=1\r\n"));
    EXPECT_TRUE(t.companions.empty());
}

TEST_F(AiccExport, QuotedValuesLoseTheirQuotesAndTheLaunchAddressIsEncoded)
{
    // The launch address is taken from this policy entry, with its quotes removed.
    policy[QStringLiteral("AUrl")] = QStringLiteral("http://lms/\"x\".html");
    auto course = Course(1, QStringLiteral("a b#c.cnt"));
    course->Name = QStringLiteral("Say \"hi\"\nnow");
    course->Chapters[0]->Title = QStringLiteral("\"T\"");
    course->Chapters[0]->mynewkeys = QStringLiteral("a\"sdf");
    const kv::AiccTexts t = kv::BuildAiccTexts(*course, Options());
    // The launch parameters percent-encode the file name, turning a space into %20 and "#" into
    // %23. The lesson index starts at 0, and quotes vanish from the new keys.
    EXPECT_EQ(t.tables[2].bytes.split('\n').value(1),
              QByteArray("\"A001\",\"Lesson\",\"\",\"\",\"\",\"http://lms/x.html\",\"\",\"\",\"\",\"\","
                         "\"course=a%20b%23c.cnt&lesson=0&lang=eng\",\"\",\"asdf\"\r"));
    EXPECT_EQ(t.tables[3].bytes.split('\n').value(1), QByteArray("\"B1\",\"a b#c.cnt\",\"Say hi now\",\"\"\r"));
    // The lesson's id in this table is the file name followed by the zero-based lesson index, here
    // "a b#c.cnt0".
    EXPECT_EQ(t.tables[3].bytes.split('\n').value(2), QByteArray("\"A001\",\"a b#c.cnt0\",\"T\",\"\"\r"));
    // Here, unlike in the quoted tables, the title keeps its quotes. Only the line break becomes a
    // space.
    EXPECT_TRUE(t.tables[0].bytes.contains("\r\ncourse_title=Say \"hi\" now\r\n"));

    policy.erase(QStringLiteral("AUrl"));
    EXPECT_TRUE(kv::BuildAiccTexts(*course, Options())
                    .tables[2]
                    .bytes.contains("\"" + kv::kDefaultAiccLaunchUrl.toLatin1() + "\""));
}

TEST_F(AiccExport, CharactersTheCodePageLacksBecomeQuestionMarks)
{
    auto course = Course(1);
    course->Name = QStringLiteral("课程 æ");
    const kv::AiccTexts t = kv::BuildAiccTexts(*course, Options());
    EXPECT_TRUE(t.lossy);
    EXPECT_TRUE(t.tables[0].bytes.contains("course_title=?? \xe6\r\n"));
    EXPECT_FALSE(kv::BuildAiccTexts(*Course(1), Options()).lossy);
}

// A companion that already exists is left alone. The regular file keeps its bytes, and the link to
// a missing target stays a link without its target being created. Both are listed in kept. Only
// .1.def is newly written, with its placeholder header, so five files are written: four tables and
// one companion.
TEST_F(AiccExport, ExistingCompanionsAreNeverReplaced)
{
    auto course = Course(2);
    const QString base = dir.filePath(QStringLiteral("T"));
    WriteBytes(base + QStringLiteral(".1.base"), "mine\r\n");
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("nowhere")), base + QStringLiteral(".2.def")));
    const kv::AiccResult r = kv::SaveAICCFile(*course, base, Options(true));
    ASSERT_TRUE(r.ok()) << r.errors.join(u'\n').toStdString();
    EXPECT_EQ(ReadBytes(base + QStringLiteral(".1.base")), QByteArray("mine\r\n"));
    EXPECT_TRUE(QFileInfo(base + QStringLiteral(".2.def")).isSymLink());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("nowhere"))));
    EXPECT_EQ(r.kept, (QStringList{base + QStringLiteral(".1.base"), base + QStringLiteral(".2.def")}));
    EXPECT_TRUE(ReadBytes(base + QStringLiteral(".1.def")).startsWith("####empty file created by KVEditor."));
    EXPECT_EQ(r.written.size(), 5);
}

// A set of old and new tables describes no course: one failing table keeps all four old.
TEST_F(AiccExport, AFailingTableKeepsTheWholeOldSet)
{
    auto course = Course(2);
    struct Fault {
        const char *what;
        std::function<void(const QString &base)> make;
    };
    // In the first fault a folder stands where base.au would go. In the second, WriteFault makes
    // only the .au commit fail.
    const std::vector<Fault> faults{
        {"folder in the way", [](const QString &base) { WriteBytes(base + QStringLiteral(".au/x"), "x"); }},
        {"commit fails", [](const QString &) {
             kv::WriteFault::Set([](const QString &p) { return p.endsWith(QStringLiteral(".au")); });
         }}};
    for (const Fault &f : faults) {
        QTemporaryDir folder;
        const QString base = folder.filePath(QStringLiteral("T"));
        // The fault is made first, so the exists check below writes no old file over the folder.
        f.make(base);
        for (const QString &s : kTables)
            if (!QFileInfo::exists(base + s))
                WriteBytes(base + s, "old " + s.toLatin1());
        const kv::AiccResult r = kv::SaveAICCFile(*course, base, Options());
        // The fault is reset right after the export, so the checks below read files normally.
        kv::WriteFault::Set(nullptr);
        EXPECT_FALSE(r.ok()) << f.what;
        ASSERT_FALSE(r.errors.isEmpty()) << f.what;
        EXPECT_TRUE(r.errors.join(u'\n').contains(base + QStringLiteral(".au"))) << r.errors.join(u'\n').toStdString();
        for (const QString &s : kTables)
            if (QFileInfo(base + s).isFile()) {
                EXPECT_EQ(ReadBytes(base + s), "old " + s.toLatin1()) << f.what << s.toStdString();
            }
        // No temporary file is left behind.
        for (const QString &name : QDir(folder.path()).entryList(QDir::Files))
            EXPECT_TRUE(kTables.contains(name.mid(1))) << f.what << " " << name.toStdString();
    }
}

TEST_F(AiccExport, AFullDiskIsAFailure)
{
    auto course = Course(3);
    // The old tables are written while the 16 KiB disk still has room. Fill then takes the rest,
    // so exporting three lessons fails, and all four old files must still hold "old".
    kvtest::FullDisk disk(16 * 1024);
    const QString base = disk.FilePath(QStringLiteral("T"));
    for (const QString &s : kTables)
        WriteBytes(base + s, "old");
    disk.Fill();
    const kv::AiccResult r = kv::SaveAICCFile(*course, base, Options());
    EXPECT_FALSE(r.ok());
    for (const QString &s : kTables)
        EXPECT_EQ(ReadBytes(base + s), QByteArray("old")) << s.toStdString();
}

// Names the code page cannot hold stay apart: each course keeps its own set.
TEST_F(AiccExport, FileNamesAreKeptAsTheyAre)
{
    // The two names differ only in a letter the code page lacks, and both turn into "za?" inside
    // the .des text. The files themselves are named by VCourseID, which keeps the letters, and no
    // ZA? set appears.
    for (const QString &file : {QStringLiteral("zał.cnt"), QStringLiteral("zaś.cnt")}) {
        auto course = Course(1, file);
        ASSERT_TRUE(kv::SaveAICCFile(*course, dir.filePath(course->VCourseID), Options()).ok());
    }
    for (const QString &id : {QStringLiteral("ZAŁ"), QStringLiteral("ZAŚ")}) {
        const QByteArray des = ReadBytes(dir.filePath(id + QStringLiteral(".des")));
        EXPECT_TRUE(des.contains(",\"za?.cnt\",")) << id.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("ZA?.crs"))));
}

TEST_F(AiccExport, AMissingFolderIsReportedAndNotMade)
{
    auto course = Course(1);
    const QString folder = dir.filePath(QStringLiteral("aicc"));
    // With companions on, the whole export is refused. The one error names the missing folder, and
    // the folder is not created.
    const kv::AiccResult r = kv::SaveAICCFile(*course, folder + QStringLiteral("/T"), Options(true));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.errors, QStringList{QStringLiteral("The folder \"%1\" does not exist").arg(folder)});
    EXPECT_FALSE(QFileInfo::exists(folder));
}

} // namespace
