#include "CourseTestSupport.h"

#include "CodePage.h"

namespace kvtest {

QString CourseTest::WriteCourse(const QString &text, const QString &name)
{
    QString crlf = text;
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
    int status = 99;
    auto c = listOnly ? kv::TContents::CreateForListing(path, &status)
                      : kv::TContents::CreateFromFile(path, 0, -1, &status);
    EXPECT_EQ(status, 0) << path.toStdString();
    return c;
}

QByteArray CourseTest::Save(kv::TContents &c, const QString &name)
{
    const QString path = dir.filePath(name);
    EXPECT_EQ(c.SaveToFile(path), 0) << c.LastSaveError.toStdString();
    return ReadBytes(path);
}

std::unique_ptr<kv::TContents> CourseTest::RoundTrip(kv::TContents &c)
{
    Save(c, QStringLiteral("roundtrip.cnt"));
    return LoadFile(dir.filePath(QStringLiteral("roundtrip.cnt")));
}

QString CourseText(const QString &body)
{
    return QStringLiteral("$description=Test\n$language=eng\n\n") + body + u'\n';
}

QString LessonText(const QString &inner, const QString &extra)
{
    return QStringLiteral("begin chapter\n chapter name=1;L\n durationpercent=100\n") + extra + inner +
           QStringLiteral("end chapter\n");
}

QString ExerciseText(const QStringList &drills, int ratio, const QString &title)
{
    QString s = QStringLiteral(" begin exercise\n   type=") + title + QStringLiteral("\n   duration=") +
                QString::number(ratio) + u'\n';
    for (const QString &d : drills)
        s += QStringLiteral("    ") + d + u'\n';
    return s + QStringLiteral(" end exercise\n");
}

}  // namespace kvtest
