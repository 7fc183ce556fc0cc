// Load a course from any bytes, save, load the saved file, save again. Always: nothing
// crashes and a saved course reads again. With the fixed-point check on (KV_FUZZ_FIXED_POINT
// set to anything but 0 in the environment), also: both saves are the same bytes but for the
// "Created by" line, and the file saved reads back to the same lesson minutes, exercise
// minutes and drill seconds as the course it was saved from.
#include "Contents.h"
#include "CourseFuzz.h"
#include "FuzzSupport.h"

#include <QDir>

namespace {

bool FixedPointCheck()
{
    static const bool on = qEnvironmentVariableIntValue("KV_FUZZ_FIXED_POINT") != 0 ||
                           qEnvironmentVariable("KV_FUZZ_FIXED_POINT").compare(QLatin1String("on"), Qt::CaseInsensitive) == 0;
    return on;
}

// The file without its "Created by" line (it holds the date and time of the save).
QByteArray WithoutCreatedBy(const QByteArray &file)
{
    QByteArray out;
    for (const QByteArray &line : file.split('\n'))
        if (!line.contains("Created by"))
            out += line + '\n';
    return out;
}

// Every duration of the course, one line per lesson, exercise and drill.
QString Durations(const kv::TContents &c)
{
    QString s;
    for (const auto &l : c.Chapters) {
        s += QStringLiteral("lesson %1: %2 min\n").arg(l->ChapterNumber).arg(l->VDuration);
        for (const auto &e : l->Exercises) {
            s += QStringLiteral("  exercise %1: %2 min\n").arg(e->ExerciseNumber).arg(e->VDuration);
            for (const auto &d : e->EventLoaders)
                s += QStringLiteral("    drill %1: %2 s\n").arg(d->EventNumber).arg(d->VDuration);
        }
    }
    return s;
}

// The first line where two texts differ, for the report.
QString FirstDifference(const QString &a, const QString &b)
{
    const QStringList la = a.split(u'\n'), lb = b.split(u'\n');
    for (qsizetype i = 0; i < std::max(la.size(), lb.size()); ++i)
        if (la.value(i) != lb.value(i))
            return QStringLiteral("line %1:\n  first:  %2\n  second: %3").arg(i + 1).arg(la.value(i), lb.value(i));
    return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kvfuzz::InputScope scope;
    kvfuzz::CourseEnvironment env;
    const QDir dir(kvfuzz::FreshDir());
    const QString in = kvfuzz::WriteInput(dir.path(), QStringLiteral("fz.cnt"), data, size);

    int status = 0;
    auto first = kv::TContents::CreateFromFile(in, 0, -1, &status);
    if (!first || status != 0)
        return 0;
    const QString saved1 = dir.filePath(QStringLiteral("save1.cnt"));
    KVFUZZ_CHECK(first->SaveToFile(saved1) == 0, first->LastSaveError);

    auto second = kv::TContents::CreateFromFile(saved1, 0, -1, &status);
    KVFUZZ_CHECK(second && status == 0, saved1);
    const QString saved2 = dir.filePath(QStringLiteral("save2.cnt"));
    KVFUZZ_CHECK(second->SaveToFile(saved2) == 0, second->LastSaveError);

    if (!FixedPointCheck())
        return 0;
    const QString d1 = Durations(*first), d2 = Durations(*second);
    KVFUZZ_CHECK(d1 == d2, QStringLiteral("durations read back differ, ") + FirstDifference(d1, d2));
    const QByteArray f1 = WithoutCreatedBy(kvfuzz::ReadFile(saved1));
    const QByteArray f2 = WithoutCreatedBy(kvfuzz::ReadFile(saved2));
    KVFUZZ_CHECK(f1 == f2, QStringLiteral("the second save differs, ") +
                               FirstDifference(QString::fromLatin1(f1), QString::fromLatin1(f2)));
    return 0;
}
