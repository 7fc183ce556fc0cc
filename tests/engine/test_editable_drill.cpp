// Making a generated or inline drill editable: the sample text written to a new file, field 4
// naming it as one undo step, and every failure leaving the drill and the folder as they were.
#include "AtomicFile.h"
#include "Builder.h"
#include "Clock.h"
#include "Contents.h"
#include "CourseDocument.h"
#include "CourseEnv.h"
#include "DrillEdit.h"
#include "DrillTextFile.h"
#include "EditableDrill.h"
#include "EngineTestSupport.h"
#include "EventLdr.h"
#include "Exercise.h"
#include "KeyDataExt.h"
#include "KeySequenceGenerator.h"
#include "Services.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Answers what the test set and records what it was asked.
class FakeGenerator : public kv::IKeySequenceGenerator {
public:
    // Logs the request in the same "seq keys level escaping length" form the test cases spell out,
    // then hands back whatever series the test set, even if it is empty.
    QStringList Generate(const QString &keys, int keyLevel, bool escaping, int length) override
    {
        asked << QStringLiteral("seq %1 %2 %3 %4").arg(keys).arg(keyLevel).arg(escaping).arg(length);
        return series;
    }
    QStringList FindWords(const QString &keys, int keyLevel, int count) override
    {
        // Logs "words keys level count" and returns the test's word list; an empty list is how a
        // test simulates that no words were found.
        asked << QStringLiteral("words %1 %2 %3").arg(keys).arg(keyLevel).arg(count);
        return words;
    }
    QStringList series, words, asked;
};

class EditableDrill : public ::testing::Test {
protected:
    // Installs a seeded random source and an error reporter that records "code text" and passes
    // the code through unchanged. The course file is copied into the temporary folder so that
    // every text file the drill writes lands there too. The status starts at 99 so that a load
    // which never sets it fails the check.
    void SetUp() override
    {
        kv::SetRandom(&random);
        old = kv::CurrentErrorReporter();
        kv::SetErrorReporter(
            [this](int code, const QString &text) {
                errors << QStringLiteral("%1 %2").arg(code).arg(text);
                return code;
            },
            [](int code, int) { return code; });
        courseEnv.hasKeyData = true;
        courseEnv.materialBase = QStringLiteral("qwerty");
        courseEnv.keyboardLanguageId = QStringLiteral("09");
        const QString file = dir.filePath(QStringLiteral("en_qwerty.cnt"));
        ASSERT_TRUE(QFile::copy(kvtest::DataPath(QStringLiteral("lessons/en_qwerty.cnt")), file));
        int status = 99;
        course = kv::TContents::CreateFromFile(file, 0, -1, &status);
        ASSERT_EQ(status, 0);
        ASSERT_EQ(layout.LoadFromFile(kvtest::DataPath(QStringLiteral("keyboards/qwerty.kbd"))), 1);
        env.crsPath = dir.path();
        env.keyData = &layout;
        ctx.installFolder = dir.path();
        ctx.courseFolder = dir.path();
        ctx.courseId = course->VCourseID;
        // A name counts as taken when some drill of the course already uses a text file of that
        // name. This lets the maker avoid any name already in use.
        ctx.nameTaken = [this](const QString &name) { return !kv::DrillsUsingTextFile(*course, name, nullptr).isEmpty(); };
        doc = std::make_unique<kv::CourseDocument>(*course);
    }
    void TearDown() override
    {
        // The write-fault hook is cleared first so that a failing-write hook set by one test
        // cannot leak into the next one.
        kv::WriteFault::Set(nullptr);
        kv::SetRandom(nullptr);
        kv::SetErrorReporter(old.report, old.reportCode);
    }
    // Drill 2.1.3 ("KEYBUILDER:e") made into the given type and field 4 before the document
    // sees it.
    kv::TEventLoader &Drill(const QString &type = QString(), const QString &field4 = QString())
    {
        // Empty arguments leave the drill's fields as loaded. The type goes into field 2 and the
        // text reference into field 4.
        kv::TEventLoader &d = *doc->DrillAt(kPath);
        if (!type.isEmpty())
            kv::SetDrillField(d, 2, type);
        if (!field4.isEmpty())
            kv::SetDrillField(d, 4, field4);
        return d;
    }
    kv::MadeEditable Make() { return kv::MakeDrillEditable(*doc, kPath, ctx, env, generator); }
    QStringList FileLines(const QString &name)
    {
        kv::app::DrillTextFile read;
        // The file must both read and exist; otherwise the returned line list would be empty and a
        // comparison against it would say little.
        EXPECT_TRUE(kv::app::ReadDrillText(dir.filePath(name), &read));
        EXPECT_TRUE(read.exists) << name.toStdString();
        return read.lines;
    }
    // Only *.txt files are listed, so the copied course file never shows up. The temporary folder
    // is both the install folder and the course folder.
    QStringList TextFiles() const { return QDir(dir.path()).entryList({QStringLiteral("*.txt")}, QDir::Files); }

    const kv::CoursePath kPath{1, 0, 2};
    kv::SeededRandom random{11};
    kv::ErrorReporterHooks old;
    QStringList errors;
    QTemporaryDir dir;
    kv::TSimpleCourseEnvironment courseEnv;
    kv::ScopedCourseEnvironment scope{&courseEnv};
    // The document holds a reference to the course and is declared after it, so it is destroyed
    // first.
    std::unique_ptr<kv::TContents> course;
    std::unique_ptr<kv::CourseDocument> doc;
    kv::TKeyDataExt layout;
    kvtest::FakeDrillEnv env;
    FakeGenerator generator;
    kv::DrillEditContext ctx;
};

// Each case starts from an empty undo stack and a folder without text files, so the single-file
// and single-undo-step checks at the end of the loop hold for that case alone.
TEST_F(EditableDrill, SampleTextGoesToANewFileNamedByField4)
{
    ASSERT_EQ(Drill().Field(4), QStringLiteral("KEYBUILDER:e"));
    const QString homeRow = layout.HomeRow;
    ASSERT_FALSE(homeRow.isEmpty());
    struct Case {
        QString type, field4;
        QStringList series, words;
        QStringList text;   // the file's lines; empty: only checked to be generated
        QString asked;      // the generator's one request (L: the drill's key level, H: the home row)
        bool bare = false;  // field 4 without "file:"
    };
    const Case cases[] = {
        // The builder's groups of four to six become fours; escaping off, length 8.
        {{}, QStringLiteral("KEYBUILDER:abc"), {QStringLiteral("abcab cabca bcabc ")}, {},
         {QStringLiteral("abca bcab cabc abc")}, QStringLiteral("seq abc L 0 8")},
        {{}, QStringLiteral("keybuilder:homerow"), {QStringLiteral("asdf")}, {}, {QStringLiteral("asdf")},
         QStringLiteral("seq H L 0 8")},
        {{}, QStringLiteral("TOUCHING:fj"), {}, {}, {QStringLiteral("fj")}, {}},
        {{}, QStringLiteral("TOUCHING:abcdefgh"), {}, {}, {QStringLiteral("abcdabcdefghefghabcdefghabcdefgh")}, {}},
        {{}, QStringLiteral("HOMEROW:HOMEROW"), {}, {}, {homeRow}, {}},
        {{}, QStringLiteral("PHYSGEN:fingers:4,5"), {}, {}, {}, {}},
        // A name inside inline text is no file of the drill's.
        {{}, QStringLiteral("Open readme.txt first"), {}, {}, {QStringLiteral("Open readme.txt first")}, {}},
        // Beyond the code page: nothing lost (the writer falls back to UTF-8).
        {{}, QStringLiteral("Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105"), {}, {},
         {QStringLiteral("Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105")}, {}},
        {QStringLiteral("WORDTRIS"), QStringLiteral("WORDBUILDER:fj"), {},
         {QStringLiteral("fjord jiff"), QStringLiteral("fiji")}, {QStringLiteral("fjord jiff"), QStringLiteral("fiji")},
         QStringLiteral("words fj L 6"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field4.toStdString());
        doc->UndoStack().clear();
        for (const QString &f : TextFiles())
            QFile::remove(dir.filePath(f));
        // Cases without a type of their own use KEY2. The Case field "bare" marks the WORDTRIS
        // case, whose field 4 becomes the plain file name with no "file:" prefix.
        kv::TEventLoader &d = Drill(c.type.isEmpty() ? QStringLiteral("KEY2") : c.type, c.field4);
        // The document is marked saved before each call, so IsChanged afterwards reflects only the
        // make-editable step.
        doc->SetSaved();
        generator.series = c.series;
        generator.words = c.words;
        generator.asked.clear();

        const kv::MadeEditable r = Make();
        ASSERT_TRUE(r.done) << errors.join(u'|').toStdString();
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
        EXPECT_EQ(r.oldField4, c.field4);
        EXPECT_EQ(d.Field(4), r.newField4);
        EXPECT_EQ(r.newField4, (c.bare ? QString() : QStringLiteral("file:")) + r.fileName);
        // The new name never equals the old field 4, even for inline text that happens to contain
        // a file name.
        EXPECT_NE(r.fileName, c.field4);
        EXPECT_EQ(TextFiles(), QStringList{r.fileName});
        const QStringList lines = FileLines(r.fileName);
        // An empty expected text (the PHYSGEN case) is checked only loosely: the file must have
        // some non-blank text and no colon, so the "type:parameters" form of field 4 was not
        // copied into it.
        if (!c.text.isEmpty())
            EXPECT_EQ(lines, c.text);
        else
            EXPECT_TRUE(!lines.isEmpty() && !lines.join(QString()).trimmed().isEmpty() &&
                        !lines.join(QString()).contains(u':'));
        QString asked = c.asked;
        // The placeholders L and H become the drill's key level and the layout's home row. For
        // example, "seq H L 0 8" with key level 3 becomes "seq <home row> 3 0 8".
        asked.replace(QStringLiteral(" L "), QStringLiteral(" %1 ").arg(d.KeyLevel)).replace(QStringLiteral(" H "), u' ' + homeRow + u' ');
        // An empty "asked" value means the generator must not be called at all, as in the
        // TOUCHING, HOMEROW and inline-text cases.
        EXPECT_EQ(generator.asked, asked.isEmpty() ? QStringList() : QStringList{asked});
        EXPECT_TRUE(doc->IsChanged());
        EXPECT_TRUE(course->EditorChanges);
        EXPECT_EQ(doc->UndoStack().count(), 1);
    }
}

TEST_F(EditableDrill, DrillsWithoutATextOfTheirOwnAreRefused)
{
    const struct {
        QString type, field4, why;
    } cases[] = {
        {QStringLiteral("KEY2"), QStringLiteral("NIL"), QStringLiteral("This drill has no text to make editable.")},
        {QStringLiteral("KEY2"), QStringLiteral("FILE:own.txt"), QStringLiteral("This drill has its own text file already.")},
        {QStringLiteral("CLOUDS"), QStringLiteral("words.txt"), QStringLiteral("This drill has its own text file already.")},
        {QStringLiteral("WORDTRIS"), QStringLiteral("keys"), QStringLiteral("This drill has no text to make editable.")},
    };
    for (const auto &c : cases) {
        kv::TEventLoader &d = Drill(c.type, c.field4);
        // The drill's written line is snapshotted before the attempt, so a refusal is shown to
        // change nothing in the drill.
        const QString line = d.WrittenLine();
        const kv::MadeEditable r = Make();
        EXPECT_FALSE(r.done) << c.field4.toStdString();
        EXPECT_EQ(r.error, c.why);
        EXPECT_EQ(d.WrittenLine(), line);
    }
    // The document was never marked saved here. IsChanged staying false therefore shows that the
    // refused calls pushed no undo step.
    EXPECT_TRUE(TextFiles().isEmpty());
    EXPECT_EQ(doc->UndoStack().count(), 0);
    EXPECT_FALSE(doc->IsChanged());
}

TEST_F(EditableDrill, FailuresLeaveTheDrillAndTheFolderAsTheyWere)
{
    // The original line is taken with field 4 set to "KEYBUILDER:e", and is compared once the loop
    // has restored that value.
    kv::TEventLoader &d = Drill();
    const QString line = d.WrittenLine();
    struct Case {
        QString field4;
        bool failWrite;
        QString error;
    };
    const Case cases[] = {
        // No key series: no empty file, the generator stays.
        {QStringLiteral("KEYBUILDER:e"), false, QStringLiteral("-501 Keybuilder: e no key sequence available")},
        {QStringLiteral("WORDBUILDER:fj"), false,
         QStringLiteral("-501 No words were found for keys: fj\rPlease update the Review Data first!")},
        {QStringLiteral("TOUCHING:fj"), true, QStringLiteral("-501 File ")},
    };
    for (const Case &c : cases) {
        errors.clear();
        kv::SetDrillField(d, 4, c.field4);
        const QString before = d.WrittenLine();
        // The hook answers the case's flag for every path, so in the first two cases no write is
        // ever refused.
        kv::WriteFault::Set([&c](const QString &) { return c.failWrite; });
        const kv::MadeEditable r = Make();
        EXPECT_FALSE(r.done);
        ASSERT_EQ(errors.size(), 1) << c.field4.toStdString();
        // startsWith is used because each error's text continues past the part the test spells
        // out, such as the file name after "File ".
        EXPECT_TRUE(errors[0].startsWith(c.error)) << errors[0].toStdString();
        EXPECT_EQ(d.WrittenLine(), before);
    }
    // Putting field 4 back reproduces the original line exactly, which shows no other field was
    // left changed.
    kv::SetDrillField(d, 4, QStringLiteral("KEYBUILDER:e"));
    EXPECT_EQ(d.WrittenLine(), line);
    EXPECT_TRUE(TextFiles().isEmpty());
    EXPECT_EQ(doc->UndoStack().count(), 0);
    EXPECT_FALSE(course->EditorChanges);
}

TEST_F(EditableDrill, ATakenNameIsNeverReplaced)
{
    Drill(QString(), QStringLiteral("TOUCHING:fj"));
    // The name the drill would get first, taken by a file; the next by another drill.
    const QString first = (course->VCourseID + QStringLiteral("02013key2.txt")).toLower();
    kvtest::WriteBytes(dir.filePath(first), "the author's own");
    const kv::MadeEditable r = Make();
    ASSERT_TRUE(r.done);
    // The comparison is case-insensitive, so a name differing only in letter case would also count
    // as a replacement.
    EXPECT_NE(r.fileName.compare(first, Qt::CaseInsensitive), 0);
    // chopped(4) drops ".txt", so the name chosen instead still starts with the first name's stem.
    EXPECT_TRUE(r.fileName.startsWith(first.chopped(4)));
    EXPECT_EQ(kvtest::ReadBytes(dir.filePath(first)), "the author's own");
    EXPECT_EQ(FileLines(r.fileName), QStringList{QStringLiteral("fj")});
}

TEST_F(EditableDrill, UndoPutsTheGeneratorBackAndRemovesOnlyItsUntouchedFile)
{
    kv::TEventLoader &d = Drill();
    const QString line = d.WrittenLine();
    generator.series = {QStringLiteral("eeee eee")};
    const kv::MadeEditable r = Make();
    ASSERT_TRUE(r.done);
    const QString made = d.WrittenLine();
    // The bytes are kept so the redo can be shown to rewrite exactly the same file content.
    const QByteArray bytes = kvtest::ReadBytes(r.path);

    doc->UndoStack().undo();
    EXPECT_EQ(d.WrittenLine(), line);
    EXPECT_FALSE(QFileInfo::exists(r.path));
    // The document was unchanged before the make, so undoing its one step brings it back to
    // unchanged.
    EXPECT_FALSE(doc->IsChanged());
    doc->UndoStack().redo();
    EXPECT_EQ(d.WrittenLine(), made);
    EXPECT_EQ(kvtest::ReadBytes(r.path), bytes);
    EXPECT_TRUE(doc->IsChanged());

    // The author's saved edit of the file outlives the undo.
    kvtest::WriteBytes(r.path, "eeee eeee edited\r\n");
    doc->UndoStack().undo();
    EXPECT_EQ(d.WrittenLine(), line);
    // The file now differs from what the step wrote, so undo restores the generator line and
    // leaves the file alone.
    EXPECT_EQ(kvtest::ReadBytes(r.path), "eeee eeee edited\r\n");
}

TEST_F(EditableDrill, TheReviewBuilderGivesUnescapedFoursAndWithoutDataNoWords)
{
    kv::TEventLoader &d = Drill(QString(), QStringLiteral("WORDBUILDER:fj"));
    // The real generator reads its source through the lambda: this layout, the temporary course
    // folder and the wizard name, with no review data present.
    kv::TRevisionKeySequenceGenerator real([this] {
        kv::TRevisionSource src;
        src.keyData = &layout;
        src.courseFolder = dir.path();
        src.courseWizard = QStringLiteral("en_qwerty");
        return src;
    });
    // No review data: the word finder answers none and the drill stays as it is.
    EXPECT_FALSE(kv::MakeDrillEditable(*doc, kPath, ctx, env, real).done);
    // Only the last recorded error is checked; its text begins with the word-finder failure.
    EXPECT_TRUE(errors.last().startsWith(QStringLiteral("-501 No words were found for keys: fj")));
    EXPECT_EQ(d.Field(4), QStringLiteral("WORDBUILDER:fj"));
    EXPECT_TRUE(TextFiles().isEmpty());

    kv::SetDrillField(d, 4, QStringLiteral("KEYBUILDER:HOMEROW"));
    errors.clear();
    const kv::MadeEditable r = kv::MakeDrillEditable(*doc, kPath, ctx, env, real);
    ASSERT_TRUE(r.done) << errors.join(u'|').toStdString();
    const QStringList lines = FileLines(r.fileName);
    ASSERT_FALSE(lines.isEmpty());
    const QString all = lines.join(u' ');
    EXPECT_FALSE(all.contains(u'%'));
    EXPECT_TRUE(all.contains(u';'));  // the home row's last key, as typed
    // Matches only groups of exactly four non-space characters joined by single spaces, with a
    // last group of one to four characters. For example, "asdf jkl;" matches and "asdfj kl" does
    // not.
    static const QRegularExpression fours(QStringLiteral("^(\\S{4} )*\\S{1,4}$"));
    for (const QString &l : lines)
        EXPECT_TRUE(fours.match(l).hasMatch()) << l.toStdString();
}

}  // namespace
