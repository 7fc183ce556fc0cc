// Files that are not courses, courses cut short, and values a save must give back.
#include "CodePage.h"
#include "Contents.h"
#include "CourseTestSupport.h"
#include "TextCodec.h"

#include <QDir>
#include <QFile>

using namespace kv;
using kvtest::CourseTest;
using kvtest::CourseText;
using kvtest::ExerciseText;

namespace {

QByteArray Utf16Le(const QString &text)
{
    QString crlf = text;
    crlf.replace(u"\n"_qs, u"\r\n"_qs);
    return QByteArray(reinterpret_cast<const char *>(crlf.utf16()), crlf.size() * 2);
}

}  // namespace

// Nothing course-like in it: not a course, so nobody saves an empty skeleton over it.
TEST_F(CourseTest, FilesThatHoldNoCourseAreNotRead)
{
    QByteArray random(700, '\0');
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);
    QFile passwd(u"/etc/passwd"_qs);
    const QByteArray passwdBytes = passwd.open(QIODevice::ReadOnly) ? passwd.readAll() : QByteArray("root:x:0:0::/root:/bin/sh\n");
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"picture", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20)},
        {"random bytes", random},
        {"another text", passwdBytes},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        int status = 0;
        auto c = TContents::CreateFromFile(WriteCourseBytes(k.bytes), 0, -1, &status);
        EXPECT_EQ(status, -2);
        EXPECT_EQ(c->LoadStatus, -2);
        EXPECT_TRUE(c->Chapters.empty());
    }
}

// UTF-16 written without a mark is told by its zero bytes and read whole.
TEST_F(CourseTest, Utf16WithoutMarkReadsAndSavesWithAMark)
{
    const QString text = CourseText(kvtest::LessonText(ExerciseText({u"EVENT=TEXT;1;Grüße"_qs})) +
                                    kvtest::LessonText(ExerciseText({u"EVENT=TEXT;1;zwei"_qs})));
    for (const bool bigEndian : {false, true}) {
        QByteArray bytes = Utf16Le(text);
        if (bigEndian)
            for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
                std::swap(bytes[i], bytes[i + 1]);
        auto c = LoadFile(WriteCourseBytes(bytes));
        ASSERT_EQ(c->Chapters.size(), 2u) << bigEndian;
        EXPECT_EQ(c->FileEncoding, bigEndian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE);
        EXPECT_EQ(c->Chapters[0]->Exercises[0]->EventLoaders[0]->RowList().value(3), u"Grüße"_qs);
        const QByteArray saved = Save(*c);
        EXPECT_TRUE(saved.startsWith(BomBytes(c->FileEncoding)));
    }
}

// A lesson with no end: the reader says so, and the course counts as read with errors.
TEST_F(CourseTest, CutShortCourseCountsItsReaderErrors)
{
    dialogs.ExpectMessage(u"t.cnt: Exercise"_qs).ExpectMessage(u"t.cnt: Chapter object: eof"_qs);
    auto c = LoadFile(WriteCourse(CourseText(u"begin chapter\n title=1;One\n begin exercise\n"_qs)));
    EXPECT_GT(c->ReadErrors, 0);
    auto whole = Load(CourseText(kvtest::LessonText(ExerciseText({u"EVENT=TEXT;1;a"_qs}))));
    EXPECT_EQ(whole->ReadErrors, 0);
}

// Every value read is written back, in either duration system.
TEST_F(CourseTest, RelativeCourseKeepsTheStaticSystemsValues)
{
    auto c = Load(CourseText(u"eventdurationmargin=7\ndynamicdurationmargin=50\ndefaultduration=2\n"
                             "lessondurations=20,30,40\n"_qs +
                             kvtest::LessonText(ExerciseText({u"EVENT=TEXT;1;a"_qs}))));
    ASSERT_FALSE(c->staticDurationsystem);
    auto back = RoundTrip(*c);
    EXPECT_EQ(back->EventDurationMargin, 7);
    EXPECT_EQ(back->DynamicDurationMargin, 50);
    EXPECT_EQ(back->staticDefaultduration, 2);
    EXPECT_EQ(back->DurationChoices, (QStringList{u"20"_qs, u"30"_qs, u"40"_qs}));
    kvtest::ExpectSameDurations(*c, *back);
    // Switched to the static system later, the course finds them.
    back->staticDurationsystem = true;
    auto statics = RoundTrip(*back);
    EXPECT_EQ(statics->EventDurationMargin, 7);
    EXPECT_EQ(statics->DefaultDuration, 40);
}

// Key lines with "%", "=" and ";" in their name read back as they were read.
TEST_F(CourseTest, OddNewKeysLinesAreAFixedPoint)
{
    const QStringList lines = {u" new keys_%%%=;%;"_qs, u" new keys=f%;j"_qs,
                               u" new keys_%;b=%=k"_qs, u" new keys_q%="_qs + u";v "_qs};
    for (const QString &line : lines) {
        SCOPED_TRACE(line.toStdString());
        auto c = Load(CourseText(u"begin chapter\n title=1;One\n"_qs + line + u"\n begin exercise\n title=E\n duration=1\n"
                                 "EVENT=TEXT;1;a\n end exercise\nend chapter\n"_qs));
        ASSERT_EQ(c->Chapters.size(), 1u);
        const QStringList read = c->Chapters[0]->KeyLevelDataList;
        ASSERT_EQ(read.size(), 1);
        auto back = RoundTrip(*c);
        EXPECT_EQ(back->Chapters[0]->KeyLevelDataList, read);
        auto again = RoundTrip(*back);
        EXPECT_EQ(again->Chapters[0]->KeyLevelDataList, read);
    }
}

// The shipped courses are in the form the editor writes: saving one untouched changes nothing
// but the "Created by" line, so authors who keep courses in version control see no diff.
TEST_F(CourseTest, ShippedCoursesSaveUnchanged)
{
    for (const QString &name : QDir(kvtest::DataPath(u"lessons"_qs)).entryList({u"*.cnt"_qs}, QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        const QString path = kvtest::DataPath(u"lessons/"_qs + name);
        auto c = LoadFile(path);
        const QString saved = QString::fromLatin1(kvtest::DropCreatedLine(Save(*c)));
        const QString shipped = QString::fromLatin1(kvtest::DropCreatedLine(kvtest::ReadBytes(path)));
        const QStringList a = saved.split(u'\n'), b = shipped.split(u'\n');
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
            if (a.value(i) != b.value(i)) {
                ADD_FAILURE() << "line " << i + 1 << ": saved \"" << a.value(i).trimmed().toStdString()
                              << "\", shipped \"" << b.value(i).trimmed().toStdString() << '"';
                break;
            }
    }
}
