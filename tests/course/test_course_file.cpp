// Line access to course files: encodings, header, crypting, field cutting and value escaping.
#include "CourseFile.h"
#include "CourseTestSupport.h"
#include "FileObj.h"
#include "StrUtils.h"

#include <gtest/gtest.h>

using namespace kv;
using kvtest::CourseTest;

namespace {

// The bytes as a course file of their own, opened for reading.
struct BytesFile {
    // The bytes are written to r.cnt in a temporary directory and opened at once. Open's result is
    // kept for the test to assert, where 1 means opened.
    explicit BytesFile(const QByteArray &bytes)
    {
        const QString path = dir.filePath(QStringLiteral("r.cnt"));
        kvtest::WriteBytes(path, bytes);
        status = file.Open(path);
    }
    // Members are destroyed in reverse order, so file is closed before dir removes the file.
    QTemporaryDir dir;
    TStreamFile file;
    int status = -1;
};

}  // namespace

// CourseValue puts "%" before each "=" and ";" and turns CR LF, LF or CR into one space. A "%"
// before any other character is left alone, as in "50% off". For example, "a=b;c=d" becomes
// "a%=b%;c%=d". Read back after "key=", it splits into {"key", "a=b;c=d"}.
TEST(CourseValue, SurvivesTheReaderAndFlattensLineBreaks)
{
    struct Case {
        QString value;
        QString written;
        QString readBack;
    };
    const Case cases[] = {
        {u"Typing; basics"_qs, u"Typing%; basics"_qs, u"Typing; basics"_qs},
        {u"speed=40"_qs, u"speed%=40"_qs, u"speed=40"_qs},
        {u"a=b;c=d"_qs, u"a%=b%;c%=d"_qs, u"a=b;c=d"_qs},
        {u"one\r\ntwo\nthree\rfour"_qs, u"one two three four"_qs, u"one two three four"_qs},
        {u"50% off"_qs, u"50% off"_qs, u"50% off"_qs},
    };
    for (const Case &c : cases) {
        const QString written = CourseValue(c.value);
        EXPECT_EQ(written, c.written);
        // Exactly two fields proves no escaped separator in the value split it.
        const QStringList f = SplitFields(u"key="_qs + written, u"=;");
        ASSERT_EQ(f.size(), 2) << written.toStdString();
        EXPECT_EQ(f[1], c.readBack);
    }
}

// The lines cover leading, trailing and doubled separators, a trailing "%", "%%" and an empty
// line. The one-argument TLineFields must cut each exactly as SplitFields does with "=;".
TEST(LineFields, CutLikeSplitFields)
{
    for (const QString &line : {u"KeyBoard=us.kbd"_qs, u"keyboard;us.kbd"_qs, u"==x=;y;;"_qs, u"a%=b=c"_qs,
                                u"begin chapter"_qs, u"EVENT_QWERTZ=TEXT;2;a%;b;%"_qs, u";;"_qs, QString(), u"a%;;b"_qs,
                                u"%;x;%"_qs, u"a%%;b"_qs, u"x%;%;y=z%"_qs}) {
        const TLineFields f(line);
        EXPECT_EQ(f.ToList(), SplitFields(line, u"=;")) << line.toStdString();
    }
    EXPECT_EQ(TLineFields(u"90,95;97"_qs, u",;").ToList(), (QStringList{u"90"_qs, u"95"_qs, u"97"_qs}));
    // The first fields only: the rest of the line is left alone.
    EXPECT_EQ(TLineFields(u"EVENT=TEXT;2;a%;b;c;d"_qs, u"=;", 3).ToList(), (QStringList{u"EVENT"_qs, u"TEXT"_qs, u"2"_qs}));
    // The empty fields before "a" are not returned, so the one field is "a;b" with its escape
    // undone.
    EXPECT_EQ(TLineFields(u";;a%;b;c;d"_qs, u"=;", 1).ToList(), QStringList{u"a;b"_qs});
    // A cap above the field count returns just the fields there are.
    EXPECT_EQ(TLineFields(u"x;y"_qs, u"=;", 4).ToList(), (QStringList{u"x"_qs, u"y"_qs}));
    EXPECT_EQ(CourseInt(u"42"_qs), 42);
    // A leading space and a sign are accepted; text that is not a number gives 0.
    EXPECT_EQ(CourseInt(u" -7"_qs), -7);
    EXPECT_EQ(CourseInt(u"x1"_qs), 0);
}

// Each case gives the raw bytes, the encoding and byte-order mark the reader should report, the
// header description and the lines NextLine returns.
TEST(CourseFileReader, EncodingsAndLineEnds)
{
    struct Case {
        const char *what;
        QByteArray bytes;
        TextEncoding encoding;
        bool bom;
        QString description;
        QStringList lines;
    };
    // Its letters fall outside Latin-1, so the reader cannot take these bytes as code page text.
    const QString utf8Text = u"$description=Łódź\nx=привет"_qs;
    const Case cases[] = {
        {"code page", QByteArray("$description=Caf\xE9\r\nx=\x80"), TextEncoding::CodePage, false, u"Café"_qs,
         {u"$description=Café"_qs, u"x=€"_qs}},
        {"utf-8 guessed", utf8Text.toUtf8(), TextEncoding::Utf8, false, u"Łódź"_qs,
         {u"$description=Łódź"_qs, u"x=привет"_qs}},
        {"utf-8 mark", "\xEF\xBB\xBF" + utf8Text.toUtf8(), TextEncoding::Utf8, true, u"Łódź"_qs,
         {u"$description=Łódź"_qs, u"x=привет"_qs}},
        {"utf-16 mark", BomBytes(TextEncoding::Utf16LE) + EncodeText(utf8Text, TextEncoding::Utf16LE),
         TextEncoding::Utf16LE, true, u"Łódź"_qs, {u"$description=Łódź"_qs, u"x=привет"_qs}},
        // The header's name beats the guess: these bytes are valid UTF-8.
        {"named ansi", QByteArray("$encode=ANSI\r\n$description=Caf\xC3\xA9"), TextEncoding::CodePage, false,
         u"CafÃ©"_qs, {u"$encode=ANSI"_qs, u"$description=CafÃ©"_qs}},
        {"mixed line ends", QByteArray("a\rb\nc\r\n\r\nd"), TextEncoding::CodePage, false, QString(),
         {u"a"_qs, u"b"_qs, u"c"_qs, QString(), u"d"_qs}},
    };
    // Header lines such as "$description=…" still come back from NextLine, so the header is read
    // without being consumed. In the mixed case, CR, LF and CR LF each end one line, and
    // "\r\n\r\n" yields one empty line.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BytesFile b(c.bytes);
        ASSERT_EQ(b.status, 1);
        TStreamFile &r = b.file;
        EXPECT_EQ(r.Encoding(), c.encoding);
        EXPECT_EQ(r.HadBom(), c.bom);
        // The mixed line ends case has no header, so its description is not checked.
        if (!c.description.isEmpty()) {
            EXPECT_EQ(r.VDescription, c.description);
        }
        QStringList lines;
        QString l;
        // NextLine returns 1 for each line read and anything else at the end.
        while (r.NextLine(l) == 1)
            lines.append(l);
        EXPECT_EQ(lines, c.lines);
    }
}

// A header ends at "$END", at the first line not starting with "$", or at an empty line. Each case
// puts "$longdesc" after that end, so it must stay empty.
TEST(CourseFileReader, HeaderEndsAtEndMarkOrFirstPlainLine)
{
    const QByteArray cases[] = {
        "$description=A\r\n$END\r\n$longdesc=B",
        "$description=A\r\nx=1\r\n$longdesc=B",
        "$description=A\r\n\r\n$longdesc=B",
    };
    for (const QByteArray &bytes : cases) {
        BytesFile b(bytes);
        EXPECT_EQ(b.file.VDescription, u"A"_qs);
        EXPECT_TRUE(b.file.VLongDesc.isEmpty()) << bytes.constData();
    }
    // The language value is cut at ";" and upper-cased, "eng;x" giving "ENG". "$longdesc" with no
    // "=" must not disturb the rest.
    BytesFile b("$language=eng;x\r\n$description=Typing%; basics\r\n$longdesc");
    EXPECT_EQ(b.file.VLanguage, u"ENG"_qs);
    EXPECT_EQ(b.file.VDescription, u"Typing; basics"_qs);
}

namespace {

// Header lines plain up to and including "$fileformat=crypted", every later line combined
// with the key; lines end in CR LF.
QByteArray Crypt(const QStringList &plainHeader, const QStringList &secret)
{
    QByteArray out;
    for (const QString &l : plainHeader)
        out += l.toLatin1() + "\r\n";
    for (const QString &l : secret) {
        QByteArray b = l.toLatin1();
        // Each byte is XORed with the same key byte, so applying this twice gives back the text.
        for (char &c : b)
            c = char(static_cast<unsigned char>(c) ^ 0x5D);
        // CR LF is added after crypting, so the reader must split lines before undoing the key.
        out += b + "\r\n";
    }
    return out;
}

}  // namespace

// The title and event text are full of "P" and "W", so the reader must not break lines inside
// crypted text.
TEST_F(CourseTest, CryptedCourseReads)
{
    // "P" and "W" come out as CR and LF bytes once crypted (only "PW" itself cannot be told
    // from a line end).
    const QByteArray bytes = Crypt({u"$fileformat=crypted"_qs},
                                   {u"$description=Power Words"_qs, u"$longdesc=Plain"_qs, u"wordloop=4"_qs,
                                    u"begin chapter"_qs, u" chapter name=1;Pupils at Work"_qs,
                                    u" durationpercent=100"_qs, u" begin exercise"_qs, u"   type=WP"_qs,
                                    u"    EVENT=WORD2;1;Wow Pop WP"_qs, u" end exercise"_qs, u"end chapter"_qs});
    // WriteCourseBytes writes the bytes as a course file; LoadFile parses it as a whole course.
    auto c = LoadFile(WriteCourseBytes(bytes));
    EXPECT_TRUE(c->FileCrypted);
    EXPECT_EQ(c->Name, u"Power Words"_qs);
    EXPECT_EQ(c->Description, u"Plain"_qs);
    EXPECT_EQ(c->wordloop, 4);
    ASSERT_EQ(c->Chapters.size(), 1u);
    EXPECT_EQ(c->Chapters[0]->Title, u"Pupils at Work"_qs);
    ASSERT_EQ(c->Chapters[0]->ExerciseItems(), 1);
    const TExercise &e = *c->Chapters[0]->Exercises[0];
    EXPECT_EQ(e.ExerciseType, u"WP"_qs);
    ASSERT_EQ(e.NumberOfEvents(), 1);
    EXPECT_EQ(e.EventLoaders[0]->Field(4), u"Wow Pop WP"_qs);

    // Saved plain: it reads the same without the crypting.
    const QByteArray saved = Save(*c);
    EXPECT_FALSE(saved.contains("crypted"));
    EXPECT_TRUE(saved.contains("chapter name=1;Pupils at Work"));
}
