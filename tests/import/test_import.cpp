// Importing other tutors' courses: what arrives in the course, what the report names, the
// encodings of what is written, and that nothing already there is replaced.
#include "CourseImport.h"
#include "CourseTestSupport.h"
#include "ImportCommand.h"
#include "TextCodec.h"
#include "VerifyCommand.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <iostream>
#include <sys/time.h>

using namespace kv;
using namespace kvtest;

namespace {

// The keyboard table passed to every import; LayoutFileForXkb uses it to turn a source's layout
// name into a layout file.
QString Keyb()
{
    return DataPath(QStringLiteral("KVKeyb.ini"));
}

// Chapter titles in course order, for comparison with a list of expected titles.
QStringList Titles(const TContents &c)
{
    QStringList out;
    for (const auto &ch : c.Chapters)
        out << ch->Title;
    return out;
}

// The text file of a drill as lines, and whether it was written in the code page.
struct TextFile {
    QStringList lines;
    bool codePage = false;
};
// BomEncoding reports the encoding of a leading byte-order mark and its length in bom. With no
// mark, the text is taken to be in the code page. The text after the mark must end in CRLF. That
// CRLF is dropped before splitting, so "a\r\nb\r\n" gives {"a", "b"} with no trailing empty line.
TextFile ReadText(const QString &path)
{
    const QByteArray bytes = ReadBytes(path);
    int bom = 0;
    const auto enc = BomEncoding(bytes, &bom);
    TextFile t;
    t.codePage = !enc;
    QString text = DecodeText(QByteArrayView(bytes).sliced(bom), enc.value_or(TextEncoding::CodePage));
    // An EXPECT in a helper fails the test that called it.
    EXPECT_TRUE(text.endsWith(u"\r\n"));
    text.chop(2);
    t.lines = text.split(QStringLiteral("\r\n"));
    return t;
}

// A course file without its line of the save time, to compare two saves.
QByteArray WithoutSaveTime(QByteArray bytes)
{
    // Static, so it is compiled once. It removes the line starting "'Created by" together with its
    // CRLF, because that line holds the save time and differs between two saves.
    static const QRegularExpression created(QStringLiteral("'Created by[^\r]*\r\n"));
    return QString::fromUtf8(bytes).remove(created).toUtf8();
}

// The folder dir comes from CourseTest, and Out names the course file inside it.
class ImportTest : public CourseTest {
protected:
    QString Out(const QString &name = QStringLiteral("imported.cnt")) { return dir.filePath(name); }
};

// mixed.xml has four lessons and names the layout ch(fr), which must map to swissfrench.kbd. The
// report names the picture that was dropped and the lesson with no text. Titles keep ";" and "%".
// The text files go into a folder named after the course file, as imported/l001_1.txt.
TEST_F(ImportTest, KTouchLessonsTitlesKeysAndLayout)
{
    const ImportResult r = ImportCourse(ImportFormat::KTouch, FixturePath(QStringLiteral("import/mixed.xml")), Out(), Keyb(), false);
    ASSERT_EQ(r.status, ImportResult::Written) << r.error.toStdString();
    EXPECT_EQ(r.lessons, 4);
    EXPECT_EQ(r.layoutFile, QStringLiteral("swissfrench.kbd"));  // ch(fr), not the German Swiss file
    EXPECT_EQ(r.unmapped, QStringList({QStringLiteral("<picture>: 1 element(s) not carried over"),
                                       QStringLiteral("1 lesson(s) without text: imported without a drill")}));

    const auto c = LoadFile(Out());
    EXPECT_EQ(c->Name, QStringLiteral("Three alphabets"));
    EXPECT_EQ(c->Description, QStringLiteral("Latin, Cyrillic and Greek lessons"));
    EXPECT_EQ(c->vKeyboardLayout, QStringLiteral("swissfrench.kbd"));
    EXPECT_EQ(Titles(*c), QStringList({QStringLiteral("Café; 50% = half"), QStringLiteral("Урок 2"),
                                       QStringLiteral("Μάθημα 3"), QStringLiteral("Empty")}));
    // The introduced keys reach the key levels, ";" and "=" included.
    EXPECT_EQ(env.keyLevels, QStringList({QStringLiteral("é;="), QStringLiteral("ол"), QStringLiteral("αβ")}));
    // The first lesson becomes one exercise: a KEYINTRO for its new keys, then a TEXT2 drill on
    // its text.
    ASSERT_EQ(c->Chapters[0]->Exercises.size(), 1u);
    const auto &drills = c->Chapters[0]->Exercises[0]->EventLoaders;
    ASSERT_EQ(drills.size(), 2u);
    EXPECT_EQ(drills[0]->EventType, QStringLiteral("KEYINTRO"));
    EXPECT_EQ(drills[1]->EventType, QStringLiteral("TEXT2"));
    EXPECT_EQ(drills[1]->DataFileName, QStringLiteral("imported/l001_1.txt"));
    // The lesson without text keeps its chapter but gets no exercise.
    EXPECT_TRUE(c->Chapters[3]->Exercises.empty());
}

// Every text keeps every character: the code page where it holds them, else UTF-8 with a mark.
TEST_F(ImportTest, TextsKeepEveryCharacterInTheCourseEncoding)
{
    // The Latin text fits the code page, so it is written without a mark. Cyrillic and Greek texts
    // do not fit, so they are written in UTF-8 with a mark.
    ASSERT_EQ(ImportCourse(ImportFormat::KTouch, FixturePath(QStringLiteral("import/mixed.xml")), Out(), Keyb(), false).status,
              ImportResult::Written);
    const struct {
        const char *file;
        QStringList lines;
        bool codePage;
    } cases[] = {
        {"l001_1.txt", {QStringLiteral("café déjà vu; a=b"), QStringLiteral("50% off")}, true},
        {"l002_1.txt", {QStringLiteral("лоло олл"), QStringLiteral("ёжик в тумане")}, false},
        {"l003_1.txt", {QStringLiteral("αβγ άέή ΣΩ")}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const TextFile t = ReadText(dir.filePath(QStringLiteral("imported/") + QString::fromLatin1(c.file)));
        EXPECT_EQ(t.lines, c.lines);
        EXPECT_EQ(t.codePage, c.codePage);
    }
    // Cyrillic and Greek titles: the course file itself goes out as UTF-8 with a mark.
    EXPECT_TRUE(ReadBytes(Out()).startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(LoadFile(Out())->FileEncoding, TextEncoding::Utf8);
}

// Loading the imported course and saving it again must give the same bytes, apart from the
// save-time line.
TEST_F(ImportTest, ImportedCourseIsWhatASaveKeeps)
{
    ASSERT_EQ(ImportCourse(ImportFormat::Gtypist, FixturePath(QStringLiteral("import/script.typ")), Out(), Keyb(), false).status,
              ImportResult::Written);
    const QByteArray first = ReadBytes(Out());
    auto c = LoadFile(Out());
    EXPECT_EQ(WithoutSaveTime(Save(*c)), WithoutSaveTime(first));
}

TEST_F(ImportTest, GtypistBannersMakeLessonsAndTheFlowIsReported)
{
    ImportSource s;
    QString error;
    // The script's title is its file's base name, and no keyboard layout is set. Each banner
    // followed by something to type becomes a lesson; the menu's banner is followed by nothing to
    // type, so it makes none.
    ASSERT_TRUE(ReadGtypistScript(FixturePath(QStringLiteral("import/script.typ")), &s, &error)) << error.toStdString();
    EXPECT_EQ(s.title, QStringLiteral("script"));
    EXPECT_TRUE(s.xkbLayout.isEmpty());
    ASSERT_EQ(s.lessons.size(), 2u);  // the menu's banner has no drill
    EXPECT_EQ(s.lessons[0].title, QStringLiteral("Lesson one"));
    EXPECT_EQ(s.lessons[1].title, QStringLiteral("Урок два"));

    const struct {
        size_t lesson, part;
        ImportPart::Kind kind;
        QString caption;
        QStringList lines;
    } parts[] = {
        {0, 0, ImportPart::Page, {}, {QStringLiteral("Welcome."), {}, QStringLiteral("\tPlace your fingers on the home row.")}},
        {0, 1, ImportPart::Drill, QStringLiteral("(1) Type this:"), {QStringLiteral("asdf jkl;"), QStringLiteral("fdsa ;lkj")}},
        {0, 2, ImportPart::Test, QStringLiteral("Speed:"), {QStringLiteral("the quick brown fox")}},
        {0, 3, ImportPart::Drill, {}, {QStringLiteral("practice only")}},
        {1, 0, ImportPart::Drill, {}, {QStringLiteral("олол лоло")}},
        {1, 1, ImportPart::Test, {}, {QStringLiteral("Καλημέρα κόσμε")}},
    };
    EXPECT_EQ(s.lessons[0].parts.size(), 4u);
    EXPECT_EQ(s.lessons[1].parts.size(), 2u);
    for (const auto &p : parts) {
        SCOPED_TRACE(testing::Message() << p.lesson << "/" << p.part);
        // Checked first, so that a short parts list fails the test instead of being indexed out of
        // range.
        ASSERT_LT(p.part, s.lessons[p.lesson].parts.size());
        const ImportPart &got = s.lessons[p.lesson].parts[p.part];
        EXPECT_EQ(got.kind, p.kind);
        EXPECT_EQ(got.caption, p.caption);
        EXPECT_EQ(got.lines, p.lines);
    }
    // Each command that is not carried over is counted once by kind. Practice-only drills are
    // counted but still imported.
    EXPECT_EQ(s.unmapped, QStringList({
                              QStringLiteral("4 labels (*:): not carried over"),
                              QStringLiteral("1 error limits (E:): not carried over"),
                              QStringLiteral("1 jumps on failure (F:): not carried over"),
                              QStringLiteral("1 jumps (G:): not carried over"),
                              QStringLiteral("1 key bindings (K:): not carried over"),
                              QStringLiteral("1 menus (M:): not carried over"),
                              QStringLiteral("1 jumps on no (N:): not carried over"),
                              QStringLiteral("1 questions (Q:): not carried over"),
                              QStringLiteral("1 exits (X:): not carried over"),
                              QStringLiteral("1 jumps on yes (Y:): not carried over"),
                              QStringLiteral("2 practice-only drills (d:, s:): imported as ordinary drills"),
                              QStringLiteral("1 banner(s) without drills (menus, titles): no lesson made"),
                          }));
}

// A page becomes a MESSAGE exercise called "Introduction". A drill becomes TEXT2 and a test
// becomes EXAM2. Either one takes its caption as the exercise type, or "Drill" and "Speed test"
// when it has none. Text files are named by lesson and part, so the second part of lesson 2 is
// l002_2.txt.
TEST_F(ImportTest, GtypistPartsBecomeExercisesWithTheirDrillKinds)
{
    const ImportResult r = ImportCourse(ImportFormat::Gtypist, FixturePath(QStringLiteral("import/script.typ")), Out(), Keyb(), false);
    ASSERT_EQ(r.status, ImportResult::Written) << r.error.toStdString();
    EXPECT_TRUE(r.layoutFile.isEmpty());
    EXPECT_TRUE(r.unmapped.contains(QStringLiteral("keyboard layout: the source names none; the course is for any layout")));
    const auto c = LoadFile(Out());
    ASSERT_EQ(c->Chapters.size(), 2u);
    QStringList kinds, types;
    for (const auto &ch : c->Chapters)
        for (const auto &ex : ch->Exercises) {
            types << ex->ExerciseType;
            for (const auto &d : ex->EventLoaders)
                kinds << d->EventType;
        }
    EXPECT_EQ(kinds, QStringList({"MESSAGE", "TEXT2", "EXAM2", "TEXT2", "TEXT2", "EXAM2"}));
    EXPECT_EQ(types, QStringList({"Introduction", "(1) Type this:", "Speed:", "Drill", "Drill", "Speed test"}));
    EXPECT_EQ(ReadText(dir.filePath(QStringLiteral("imported/l002_2.txt"))).lines, QStringList({"Καλημέρα κόσμε"}));
}

// Only the first line begins with "$", so exactly one report names lesson 1, part 1, and the
// import still succeeds.
TEST_F(ImportTest, ATextThatATextFileWouldTakeForSettingsIsReported)
{
    const QString in = dir.filePath(QStringLiteral("dollar.typ"));
    WriteBytes(in, "B:Prices\nD:$5 a dozen\nD:eggs at $5\n");
    const ImportResult r = ImportCourse(ImportFormat::Gtypist, in, Out(), Keyb(), false);
    ASSERT_EQ(r.status, ImportResult::Written);
    EXPECT_EQ(r.unmapped.filter(QStringLiteral("starts with")),
              QStringList({QStringLiteral("lesson 1, part 1: the text starts with \"$\", which a text file takes for a setting line")}));
}

// The cases are: an XML file whose root is not a course; truncated XML and an empty file, whose
// parse error names a line; a script line that is no command; and a continuation before any
// command. Each one is BadInput, and no course file is made.
TEST_F(ImportTest, SourcesThatAreNotOfTheFormatAreRefused)
{
    const struct {
        ImportFormat format;
        QByteArray content;
        const char *errorPart;
    } cases[] = {
        {ImportFormat::KTouch, "<?xml version=\"1.0\"?><keyboard><title>x</title></keyboard>", "not a KTouch course"},
        {ImportFormat::KTouch, "<course><title>x</title><lessons><lesson>", "line"},
        {ImportFormat::KTouch, "", "line"},
        {ImportFormat::Gtypist, "B:ok\nthis is prose\n", "not a GNU Typist command"},
        {ImportFormat::Gtypist, " :continued\n", "continuation before any command"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.content.toStdString());
        const QString in = dir.filePath(QStringLiteral("in.src"));
        WriteBytes(in, c.content);
        const ImportResult r = ImportCourse(c.format, in, Out(), Keyb(), false);
        EXPECT_EQ(r.status, ImportResult::BadInput);
        EXPECT_TRUE(r.error.contains(QString::fromLatin1(c.errorPart))) << r.error.toStdString();
        EXPECT_FALSE(QFile::exists(Out()));
    }
}

// a.cnt already exists. b.cnt does not, but its text folder b already holds a text. Without force,
// both imports return Exists and leave everything as it was. With force, they write the whole
// four-chapter course.
TEST_F(ImportTest, NothingThereIsReplacedWithoutForce)
{
    const QString in = FixturePath(QStringLiteral("import/mixed.xml"));
    // An existing course file, or texts of another course in the folder beside it.
    WriteBytes(Out(QStringLiteral("a.cnt")), "$description=mine\r\n");
    QDir(dir.path()).mkpath(QStringLiteral("b"));
    WriteBytes(dir.filePath(QStringLiteral("b/l001_1.txt")), "mine\r\n");
    for (const char *name : {"a.cnt", "b.cnt"}) {
        SCOPED_TRACE(name);
        const QString out = Out(QString::fromLatin1(name));
        const QByteArray before = QFile::exists(out) ? ReadBytes(out) : QByteArray();
        EXPECT_EQ(ImportCourse(ImportFormat::KTouch, in, out, Keyb(), false).status, ImportResult::Exists);
        EXPECT_EQ(QFile::exists(out) ? ReadBytes(out) : QByteArray(), before);
        EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("b/l001_1.txt"))), QByteArray("mine\r\n"));
        EXPECT_EQ(ImportCourse(ImportFormat::KTouch, in, out, Keyb(), true).status, ImportResult::Written);
        EXPECT_EQ(LoadFile(out)->Chapters.size(), 4u);
    }
    // An empty text folder holds nothing to lose.
    QDir(dir.path()).mkpath(QStringLiteral("c"));
    EXPECT_EQ(ImportCourse(ImportFormat::KTouch, in, Out(QStringLiteral("c.cnt")), Keyb(), false).status, ImportResult::Written);
}

// A non-empty folder where the course file should go makes the write fail with a message. A file
// named "e" where the text folder should go fails too, and no e.cnt is left behind.
TEST_F(ImportTest, AFailedWriteIsReportedAsFailure)
{
    const QString in = FixturePath(QStringLiteral("import/mixed.xml"));
    // The course file's place is a folder that is not empty; then the texts' place is a file.
    QDir(dir.path()).mkpath(QStringLiteral("d.cnt/x"));
    ImportResult r = ImportCourse(ImportFormat::KTouch, in, Out(QStringLiteral("d.cnt")), Keyb(), true);
    EXPECT_EQ(r.status, ImportResult::WriteFailed);
    EXPECT_FALSE(r.error.isEmpty());
    WriteBytes(dir.filePath(QStringLiteral("e")), "a file");
    r = ImportCourse(ImportFormat::KTouch, in, Out(QStringLiteral("e.cnt")), Keyb(), true);
    EXPECT_EQ(r.status, ImportResult::WriteFailed);
    EXPECT_FALSE(QFile::exists(Out(QStringLiteral("e.cnt"))));
}

// A KTouch course of lessons whose texts are textSize characters each.
QString WriteKTouch(const QString &path, int lessons, int textSize)
{
    // Each lesson introduces "ab" and holds textSize copies of "a", and the layout is us. The path
    // is returned so the call can be used inline.
    QByteArray xml = "<?xml version=\"1.0\"?><course><title>Made</title><keyboardLayout>us</keyboardLayout><lessons>";
    for (int i = 1; i <= lessons; ++i)
        xml += "<lesson><title>L" + QByteArray::number(i) + "</title><newCharacters>ab</newCharacters><text>" +
               QByteArray(textSize, 'a') + "</text></lesson>";
    WriteBytes(path, xml + "</lessons></course>");
    return path;
}

// Every file and folder below root (hidden ones too) with its bytes.
QMap<QString, QByteArray> Snapshot(const QString &root)
{
    // Keys are paths relative to root. Folders map to "<folder>", so two snapshots are equal only
    // if the same files, folders and bytes are there, hidden work folders included.
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out[QDir(root).relativeFilePath(path)] = QFileInfo(path).isDir() ? QByteArray("<folder>") : ReadBytes(path);
    }
    return out;
}

// The targets are: no extension, a bare ".cnt", a wrong extension, and a parent folder that does
// not exist. Each gives BadTarget with an error naming the path or its folder, and the command
// exits with 2. The test folder must stay empty, so nothing is created before the check.
TEST_F(ImportTest, TheOutputNameIsCheckedBeforeAnythingIsWritten)
{
    const QString in = FixturePath(QStringLiteral("import/mixed.xml"));
    for (const QString &out : {dir.filePath(QStringLiteral("out")), dir.filePath(QStringLiteral(".cnt")),
                               dir.filePath(QStringLiteral("course.txt")), dir.filePath(QStringLiteral("no/such/c.cnt"))}) {
        SCOPED_TRACE(out.toStdString());
        const ImportResult r = ImportCourse(ImportFormat::KTouch, in, out, Keyb(), true);
        EXPECT_EQ(r.status, ImportResult::BadTarget);
        EXPECT_TRUE(r.error.contains(out) || r.error.contains(QFileInfo(out).absolutePath())) << r.error.toStdString();
        QString o, e;
        QTextStream os(&o), es(&e);
        EXPECT_EQ(RunImportCommand({QStringLiteral("ktouch"), in, out}, os, es), 2);
        EXPECT_TRUE(Snapshot(dir.path()).isEmpty()) << Snapshot(dir.path()).keys().join(u' ').toStdString();
    }
}

// Five lessons are imported first, then two are forced over them. Texts 3 to 5 of the first import
// must not remain.
TEST_F(ImportTest, AForcedImportReplacesTheEarlierOneWhole)
{
    const QString big = WriteKTouch(dir.filePath(QStringLiteral("src/big.xml")), 5, 10);
    const QString small = WriteKTouch(dir.filePath(QStringLiteral("src/small.xml")), 2, 10);
    ASSERT_EQ(ImportCourse(ImportFormat::KTouch, big, Out(QStringLiteral("c.cnt")), Keyb(), false).status, ImportResult::Written);
    // What an import killed an hour ago left behind goes too.
    const QString stale = dir.filePath(QStringLiteral(".c.import-AbCdEf"));
    WriteBytes(stale + QStringLiteral("/c/l001_1.txt"), "killed");
    const time_t hourAgo = ::time(nullptr) - 3600;
    // Access and modification times for utimes, both an hour back.
    const struct timeval old[2] = {{hourAgo, 0}, {hourAgo, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(stale).constData(), old), 0);
    const ImportResult r = ImportCourse(ImportFormat::KTouch, small, Out(QStringLiteral("c.cnt")), Keyb(), true);
    ASSERT_EQ(r.status, ImportResult::Written) << r.error.toStdString();
    EXPECT_EQ(r.textFiles, (QStringList{QStringLiteral("c/l001_1.txt"), QStringLiteral("c/l002_1.txt")}));
    // No text of the earlier import stays behind, and nothing of the work either.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("c"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("l001_1.txt"), QStringLiteral("l002_1.txt")}));
    // Only the course file, its text folder and the sources remain; no work folder is left.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("c"), QStringLiteral("c.cnt"), QStringLiteral("src")}));
    EXPECT_EQ(LoadFile(Out(QStringLiteral("c.cnt")))->Chapters.size(), 2u);
}

// On a disk that fills up half-way, an import leaves nothing of itself and an earlier import
// of the same name as it was.
TEST_F(ImportTest, AFailedImportLeavesNothingNewAndTheEarlierOneWhole)
{
    // A 64 KiB file system. The big course of 40 lessons of 2000 characters cannot fit, so its
    // write fails part-way. The test is skipped where no such file system can be made.
    FullDisk disk(64 * 1024);
    if (!disk.Real())
        GTEST_SKIP() << "no small file system here: " << disk.Why().toStdString();
    const QString small = WriteKTouch(dir.filePath(QStringLiteral("small.xml")), 2, 10);
    const QString big = WriteKTouch(dir.filePath(QStringLiteral("big.xml")), 40, 2000);
    ASSERT_EQ(ImportCourse(ImportFormat::KTouch, small, disk.FilePath(QStringLiteral("c.cnt")), Keyb(), false).status,
              ImportResult::Written);
    const QMap<QString, QByteArray> before = Snapshot(disk.Path());
    // The small import leaves c.cnt, the folder c and its two texts.
    ASSERT_EQ(before.size(), 4);  // c.cnt, c/, two texts
    // The big import is tried both as a forced replacement of c.cnt and as a new d.cnt. Either way
    // the tree must end exactly as before.
    for (const char *name : {"c.cnt", "d.cnt"}) {
        SCOPED_TRACE(name);
        const ImportResult r = ImportCourse(ImportFormat::KTouch, big, disk.FilePath(QString::fromLatin1(name)), Keyb(), true);
        EXPECT_EQ(r.status, ImportResult::WriteFailed);
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_EQ(Snapshot(disk.Path()), before);
    }
}

// Spaces around a name are ignored (" gr "). Variants and names the table does not list give an
// empty name, as does an empty name. An empty table path gives an empty result even for "us".
TEST(LayoutForXkb, EachNameFindsOnlyItsOwnFile)
{
    const struct {
        const char *xkb, *file;
    } cases[] = {
        {"us", "qwerty.kbd"},           {"us(dvorak)", "dvorak.kbd"}, {"ch", "swissgerman.kbd"},
        {"ch(fr)", "swissfrench.kbd"},  {"fi", "finnish.kbd"},        {"se", "nordic.kbd"},
        {" gr ", "greek.kbd"},          {"lt(std)", ""},              {"ru(legacy)", ""},
        {"ara", ""},                    {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LayoutFileForXkb(Keyb(), QString::fromLatin1(c.xkb)), QString::fromLatin1(c.file)) << c.xkb;
    EXPECT_EQ(LayoutFileForXkb(QString(), QStringLiteral("us")), QString());
}

// The texts of verified.xml use only keys already taught, so verification exits 0 without the
// "non-introduced" warning.
TEST_F(ImportTest, ACourseWhoseTextsUseTheKeysTaughtPassesVerification)
{
    const QString course = Out(QStringLiteral("homekeys.cnt"));
    QString o, e;
    QTextStream out(&o), err(&e);
    ASSERT_EQ(RunImportCommand({QStringLiteral("ktouch"), FixturePath(QStringLiteral("import/verified.xml")), course,
                                QStringLiteral("--home"), DataPath()},
                               out, err),
              0)
        << e.toStdString();
    o.clear();
    e.clear();
    EXPECT_EQ(RunVerifyCommand({QStringLiteral("--home"), DataPath(), course}, out, err), 0)
        << o.toStdString() << e.toStdString();
    // QTextStream buffers, so it is flushed before o is read.
    out.flush();
    EXPECT_FALSE(o.contains(QStringLiteral("non-introduced"))) << o.toStdString();

    // The same course with a key the first lesson does not teach yet.
    QByteArray xml = ReadBytes(FixturePath(QStringLiteral("import/verified.xml")));
    // Puts "x" into the first lesson's text before any lesson teaches it. Verification still exits
    // 0 but prints the warning.
    xml.replace("fjf jfj", "fjf jfx");
    const QString early = dir.filePath(QStringLiteral("early.xml"));
    QFile f(early);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml);
    f.close();
    const QString earlyCourse = Out(QStringLiteral("early.cnt"));
    ASSERT_EQ(RunImportCommand({QStringLiteral("ktouch"), early, earlyCourse, QStringLiteral("--home"), DataPath()},
                               out, err),
              0);
    o.clear();
    EXPECT_EQ(RunVerifyCommand({QStringLiteral("--home"), DataPath(), earlyCourse}, out, err), 0);  // a warning
    out.flush();
    EXPECT_TRUE(o.contains(QStringLiteral("has non-introduced keys: x"))) << o.toStdString();
}

// run adds --home with the data folder and can hand back what was printed. The codes are: 0 for a
// written course, whose report names the layout and the lesson count; 2 for an existing target
// without --force, a missing source, an unknown format or a missing output argument; and 1 when
// XML is read as a GNU Typist script.
TEST_F(ImportTest, KvtoolExitCodes)
{
    const QString in = FixturePath(QStringLiteral("import/mixed.xml"));
    const QString home = DataPath();
    auto run = [&](QStringList args, QString *outText = nullptr) {
        QString o, e;
        QTextStream out(&o), err(&e);
        const int code = RunImportCommand(args << QStringLiteral("--home") << home, out, err);
        if (outText)
            *outText = o;
        return code;
    };
    QString report;
    EXPECT_EQ(run({"ktouch", in, Out()}, &report), 0);
    EXPECT_TRUE(report.contains(QStringLiteral("\"layout\": \"swissfrench.kbd\""))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("\"lessons\": 4")));
    EXPECT_EQ(run({"ktouch", in, Out()}), 2);  // exists
    EXPECT_EQ(run({"ktouch", in, Out(), "--force"}), 0);
    EXPECT_EQ(run({"ktouch", dir.filePath(QStringLiteral("missing.xml")), Out(QStringLiteral("m.cnt"))}), 2);
    EXPECT_EQ(run({"typist", in, Out(QStringLiteral("m.cnt"))}), 2);
    EXPECT_EQ(run({"ktouch", in}), 2);
    EXPECT_EQ(run({"gtypist", in, Out(QStringLiteral("m.cnt"))}), 1);  // XML is no script
}

// ---- every course of the installed KTouch and GNU Typist packages ----

// The lesson titles, read straight from the XML.
QStringList KTouchTitles(const QString &path)
{
    // Only titles inside lesson elements are read, so the course's own title is skipped.
    // Whitespace is simplified as it is for chapter titles.
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    QStringList titles;
    bool inLesson = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"lesson")
            inLesson = true;
        else if (xml.isEndElement() && xml.name() == u"lesson")
            inLesson = false;
        else if (xml.isStartElement() && inLesson && xml.name() == u"title")
            titles << xml.readElementText().simplified();
    }
    return titles;
}

// The banners that are followed by something to type or read before the next banner.
QStringList GtypistTitles(const QString &path)
{
    // Reads titles the way the import decides them. A banner counts only if a T:, D:, d:, S: or s:
    // line follows it before the next banner. Text before any banner counts under the file's base
    // name. For example, "T:", "B:A", "D:", "B:M", "B:C", "S:" gives the base name, "A" and "C".
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList titles;
    QString banner;
    bool pending = false, first = true;
    for (const QByteArray &raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.startsWith(QStringLiteral("B:"))) {
            banner = line.mid(2).simplified();
            pending = true;
            first = false;
        } else if (QRegularExpression(QStringLiteral("^[TDdSs]:")).match(line).hasMatch()) {
            if (first) {
                titles << QFileInfo(path).completeBaseName();
                first = false;
            } else if (pending) {
                titles << banner;
            }
            pending = false;
        }
    }
    return titles;
}

// Imports every source that matches the pattern, without force. For each one it checks the titles
// against an independent reading of the source, and checks that a reload and a save reproduce the
// written file apart from its save time. The test is skipped when the folder holds none.
class InstalledCourses : public ImportTest {
protected:
    void ImportAll(ImportFormat format, const QString &folder, const QString &pattern,
                   QStringList (*sourceTitles)(const QString &))
    {
        const QStringList files = QDir(folder).entryList({pattern}, QDir::Files, QDir::Name);
        if (files.isEmpty())
            GTEST_SKIP() << "no courses in " << folder.toStdString() << " (package not installed)";
        int converted = 0;
        for (const QString &name : files) {
            SCOPED_TRACE(name.toStdString());
            const QString in = QDir(folder).filePath(name);
            const QString out = Out(QFileInfo(name).completeBaseName() + QStringLiteral(".cnt"));
            const ImportResult r = ImportCourse(format, in, out, Keyb(), false);
            ASSERT_EQ(r.status, ImportResult::Written) << r.error.toStdString();
            // Warnings that the loaded course raises about its own drills are let through.
            dialogs.AllowAnyMessages();  // a course's own drill warnings are not the question here
            auto c = LoadFile(out);
            EXPECT_EQ(Titles(*c), sourceTitles(in));
            const QByteArray written = ReadBytes(out);
            EXPECT_EQ(WithoutSaveTime(Save(*c, QStringLiteral("resaved.cnt"))), WithoutSaveTime(written));
            ++converted;
        }
        std::cout << "[ converted ] " << converted << " courses from " << folder.toStdString() << std::endl;
        // Puts the count into the test report as a property.
        RecordProperty("converted", converted);
    }
};

TEST_F(InstalledCourses, EveryKTouchCourse)
{
    // Reads each *.xml file of the system KTouch course folder, with the titles taken from its
    // lesson elements.
    ImportAll(ImportFormat::KTouch, QStringLiteral("/usr/share/ktouch/courses"), QStringLiteral("*.xml"), KTouchTitles);
}

TEST_F(InstalledCourses, EveryGtypistScript)
{
    // Reads each *.typ script of the system GNU Typist folder, with the titles taken from its
    // banners.
    ImportAll(ImportFormat::Gtypist, QStringLiteral("/usr/share/gtypist"), QStringLiteral("*.typ"), GtypistTitles);
}

}  // namespace
