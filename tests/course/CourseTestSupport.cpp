/*
 * These are the course-test helpers. They write course text into the fixture's temporary folder as
 * CR LF lines in the code page, load it through TContents, save it and read it back. Load writes
 * through WriteCourse and WriteCourseBytes and then hands the path to LoadFile. RoundTrip is Save
 * to a fixed name followed by LoadFile of that name. The free functions build course text from a
 * header, lessons and exercise blocks, and they check that a course saved, reloaded and saved
 * again gives the same bytes apart from the "Created by" line and the same durations.
 */
#include "CourseTestSupport.h"

#include "CodePage.h"

namespace kvtest {

QString CourseTest::WriteCourse(const QString &text, const QString &name)
{
    QString crlf = text;
    // Turning CR LF into LF before turning LF into CR LF keeps text that already has CR LF from
    // getting a doubled CR. For example, "a\r\nb\n" becomes "a\nb\n" and then "a\r\nb\r\n".
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
    return WriteCourseBytes(kv::EncodeCodePage(crlf), name);
}

QString CourseTest::WriteCourseBytes(const QByteArray &bytes, const QString &name)
{
    const QString path = dir.filePath(name);
    WriteBytes(path, bytes);
    return path;
}

std::unique_ptr<kv::TContents> CourseTest::Load(const QString &text, bool listOnly)
{
    return LoadFile(WriteCourse(text), listOnly);
}

std::unique_ptr<kv::TContents> CourseTest::LoadFile(const QString &path, bool listOnly)
{
    // The status starts at a non-zero value, so a load that never sets it fails the check instead
    // of passing as 0.
    int status = 99;
    auto c = listOnly ? kv::TContents::CreateForListing(path, &status)
                      : kv::TContents::CreateFromFile(path, 0, -1, &status);
    // This is EXPECT, not ASSERT, so a failed status is reported with the path and the course is
    // still returned to the caller.
    EXPECT_EQ(status, 0) << path.toStdString();
    return c;
}

QByteArray CourseTest::Save(kv::TContents &c, const QString &name)
{
    const QString path = dir.filePath(name);
    // The bytes are read back even after a failed save, and the failure message carries
    // LastSaveError.
    EXPECT_EQ(c.SaveToFile(path), 0) << c.LastSaveError.toStdString();
    return ReadBytes(path);
}

std::unique_ptr<kv::TContents> CourseTest::RoundTrip(kv::TContents &c)
{
    // The fixed name means each round trip overwrites the file of the one before.
    Save(c, QStringLiteral("roundtrip.cnt"));
    return LoadFile(dir.filePath(QStringLiteral("roundtrip.cnt")));
}

QByteArray DropCreatedLine(const QByteArray &bytes)
{
    QByteArrayList out;
    // Splitting on LF alone leaves each CR on its line, and the join puts the LFs back. The result
    // is therefore the input byte for byte, minus the lines that start with "'Created by".
    for (const QByteArray &l : bytes.split('\n'))
        if (!l.startsWith("'Created by"))
            out.append(l);
    return out.join('\n');
}

void ExpectSameDurations(const kv::TContents &a, const kv::TContents &b)
{
    // The size checks use ASSERT, so a count mismatch stops the walk before it can index past the
    // shorter list. Positions are reported counting from 1.
    ASSERT_EQ(a.Chapters.size(), b.Chapters.size());
    for (size_t l = 0; l < a.Chapters.size(); ++l) {
        const kv::TChapter &la = *a.Chapters[l], &lb = *b.Chapters[l];
        EXPECT_EQ(la.VDuration, lb.VDuration) << "lesson " << l + 1;
        ASSERT_EQ(la.Exercises.size(), lb.Exercises.size()) << "lesson " << l + 1;
        for (size_t e = 0; e < la.Exercises.size(); ++e) {
            const kv::TExercise &ea = *la.Exercises[e], &eb = *lb.Exercises[e];
            EXPECT_EQ(ea.VDuration, eb.VDuration) << "exercise " << l + 1 << '.' << e + 1;
            ASSERT_EQ(ea.EventLoaders.size(), eb.EventLoaders.size()) << "exercise " << l + 1 << '.' << e + 1;
            for (size_t d = 0; d < ea.EventLoaders.size(); ++d)
                EXPECT_EQ(ea.EventLoaders[d]->VDuration, eb.EventLoaders[d]->VDuration)
                    << "drill " << l + 1 << '.' << e + 1 << '.' << d + 1;
        }
    }
}

SavedTwice SaveTwice(kv::TContents &c, const QString &folder)
{
    SavedTwice out;
    out.firstPath = folder + QStringLiteral("/first.cnt");
    const QString second = folder + QStringLiteral("/second.cnt");
    EXPECT_EQ(c.SaveToFile(out.firstPath), 0) << c.LastSaveError.toStdString();
    out.first = ReadBytes(out.firstPath);
    // The reloaded course must last exactly as long as c, at every level from lesson down to
    // drill.
    auto again = kv::TContents::CreateFromFile(out.firstPath, 0, -1);
    ExpectSameDurations(c, *again);
    EXPECT_EQ(again->SaveToFile(second), 0) << again->LastSaveError.toStdString();
    out.second = ReadBytes(second);
    // Both saves are compared without their "Created by" lines, which hold the time of saving and
    // so differ between saves.
    EXPECT_EQ(DropCreatedLine(out.first), DropCreatedLine(out.second));
    return out;
}

QString CourseText(const QString &body)
{
    // The header sets the language to eng, and a blank line separates it from the body.
    return QStringLiteral("$description=Test\n$language=eng\n\n") + body + u'\n';
}

QString LessonText(const QString &inner, const QString &extra)
{
    // durationpercent=100 gives the lesson the course's default length. The extra lines come
    // before the exercise blocks.
    return QStringLiteral("begin chapter\n chapter name=1;L\n durationpercent=100\n") + extra + inner +
           QStringLiteral("end chapter\n");
}

QString ExerciseText(const QStringList &drills, int ratio, const QString &title)
{
    // The ratio is written as the exercise's duration weight, and each drill line is indented by
    // four spaces.
    QString s = QStringLiteral(" begin exercise\n   type=") + title + QStringLiteral("\n   duration=") +
                QString::number(ratio) + u'\n';
    for (const QString &d : drills)
        s += QStringLiteral("    ") + d + u'\n';
    return s + QStringLiteral(" end exercise\n");
}

}  // namespace kvtest
