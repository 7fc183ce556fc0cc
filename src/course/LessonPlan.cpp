/*
 * Builds a teacher's lesson plan from a loaded course and writes it out as CR LF text and as HTML.
 * MakeLessonPlan copies titles, new keys, notes and durations into plain structs, taking lesson
 * and course minutes from LessonMinutes and CourseMinutes so the lesson figures add up to the
 * course figure. LessonPlanText and LessonPlanHtml then render only those structs and never touch
 * the model. WriteLessonPlan makes the folder when it is missing, then writes the text file and
 * after it the HTML file, stopping at the first one that fails.
 */
#include "LessonPlan.h"

#include "AtomicFile.h"
#include "Chapter.h"
#include "Contents.h"
#include "EventLdr.h"
#include "Exercise.h"
#include "Services.h"
#include "TextCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>

namespace kv {

// 150 gives "2 h " + "30" + text 372, while 45 gives "45" + text 372: under 60 there is no hours
// part.
QString FormatMinutes(int minutes)
{
    QString out;
    if (minutes >= 60)
        out = QCoreApplication::translate("DetailPages", "%1 h ").arg(minutes / 60);
    return out + QString::number(minutes % 60) + T(372);
}

int LessonMinutes(const TChapter &lesson)
{
    // Outside the static system the lesson's stored VDuration is used as it is.
    if (!lesson.staticdurationsystem)
        return lesson.VDuration;
    // Minutes of the active drills that take time, as the lesson adds them up.
    qint64 total = 0;
    // Adds VDurationRatio for every drill that has a positive VDuration and is not nonactive; the
    // 64-bit sum is clamped so that a large total saturates instead of wrapping in int.
    for (const auto &ex : lesson.Exercises)
        for (const auto &e : ex->EventLoaders)
            if (e->VDuration > 0 && !e->nonactive)
                total += e->VDurationRatio;
    return int(std::clamp<qint64>(total, INT_MIN, INT_MAX));
}

// The sum of LessonMinutes over all lessons, clamped the same way.
int CourseMinutes(const TContents &course)
{
    qint64 total = 0;
    for (const auto &lesson : course.Chapters)
        total += LessonMinutes(*lesson);
    return int(std::clamp<qint64>(total, INT_MIN, INT_MAX));
}

LessonPlan MakeLessonPlan(const TContents &course, const QDate &date, const QLocale &locale)
{
    LessonPlan plan;
    plan.program = T(1);
    plan.date = locale.toString(date, QLocale::ShortFormat);
    plan.courseId = course.VCourseID;
    plan.name = course.Name;
    plan.description = course.Description;
    // Each lesson as the tree shows it, so the lessons add up to the course line.
    plan.minutes = CourseMinutes(course);
    for (const auto &ch : course.Chapters) {
        LessonPlanLesson lesson;
        lesson.title = ch->Title;
        lesson.minutes = LessonMinutes(*ch);
        lesson.keys = ch->mynewkeys;
        for (const auto &ex : ch->Exercises)
            lesson.exercises.push_back({ex->ExerciseType, ex->VDuration, ex->Notes});
        plan.lessons.push_back(std::move(lesson));
    }
    return plan;
}

namespace {

// A value that may hold line breaks becomes lines of the CR LF text.
QString TextLines(const QString &value)
{
    // CR LF and lone CR first become LF and every LF then becomes CR LF, so "a\rb\r\nc" gives
    // "a\r\nb\r\nc" without doubling any CR.
    QString s = value;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    return s.replace(u'\n', QLatin1String("\r\n"));
}

QString Html(const QString &value)
{
    // Escaping comes first, so the <br> tags inserted afterwards stay markup.
    QString s = value.toHtmlEscaped();
    s.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    return s.replace(u'\n', QLatin1String("<br>"));
}

}  // namespace

// Multi-line descriptions and notes already carry CR LF from TextLines, so they stay within one
// entry; exercises are numbered lesson.exercise, for example "  2.3: ".
QString LessonPlanText(const LessonPlan &plan)
{
    QStringList lines;
    lines << plan.program + QStringLiteral(" - LESSON PLAN ") + plan.date << QString()
          << QStringLiteral("COURSE: ") + plan.name << QStringLiteral("Duration: ") + FormatMinutes(plan.minutes)
          << QString() << QStringLiteral("DESCRIPTION:") << TextLines(plan.description) << QString();
    for (size_t i = 0; i < plan.lessons.size(); ++i) {
        const LessonPlanLesson &lesson = plan.lessons[i];
        const QString n = QString::number(i + 1);
        lines << QString() << QStringLiteral("LESSON ") + n + QStringLiteral(": ") + lesson.title
              << QStringLiteral(" Duration: ") + FormatMinutes(lesson.minutes) << QString()
              << QStringLiteral(" EXERCISES:");
        for (size_t j = 0; j < lesson.exercises.size(); ++j) {
            const LessonPlanExercise &ex = lesson.exercises[j];
            lines << QStringLiteral("  ") + n + u'.' + QString::number(j + 1) + QStringLiteral(": ") + ex.title
                  << QStringLiteral("    Duration ") + FormatMinutes(ex.minutes);
            if (!ex.notes.isEmpty())
                lines << QStringLiteral("    Notes: ") + TextLines(ex.notes);
        }
    }
    return lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n");
}

QByteArray LessonPlanTextBytes(const LessonPlan &plan)
{
    // Decided for the whole file: one character beyond the code page makes it UTF-8.
    return EncodeForWrite(LessonPlanText(plan), TextEncoding::CodePage, false).bytes;
}

QString LessonPlanHtml(const LessonPlan &plan)
{
    // Only what QTextDocument renders: tables with a header row, h1-h2, simple CSS.
    QString h;
    h += QStringLiteral(
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n<style>\n"
        "body { font-family: 'DejaVu Sans', sans-serif; font-size: 10pt; }\n"
        "h1 { font-size: 16pt; }\n"
        "h2 { font-size: 12pt; margin-top: 14pt; margin-bottom: 4pt; }\n"
        "table { border-collapse: collapse; margin-bottom: 6pt; }\n"
        "th, td { border: 1px solid #808080; padding: 3px 6px; text-align: left; vertical-align: top; }\n"
        "th { background-color: #e6e6e6; }\n"
        "</style>\n</head>\n<body>\n")
             .arg(Html(plan.name + QStringLiteral(" - Lesson plan")));
    h += QStringLiteral("<h1>%1 - Lesson plan</h1>\n").arg(Html(plan.program));
    h += QStringLiteral("<p>%1</p>\n").arg(Html(plan.date));
    h += QStringLiteral("<p><b>Course:</b> %1<br>\n<b>Duration:</b> %2</p>\n")
             .arg(Html(plan.name), Html(FormatMinutes(plan.minutes)));
    // An empty description leaves out the paragraph, whereas the text version always prints its
    // DESCRIPTION heading.
    if (!plan.description.isEmpty())
        h += QStringLiteral("<p><b>Description:</b><br>\n%1</p>\n").arg(Html(plan.description));
    for (size_t i = 0; i < plan.lessons.size(); ++i) {
        const LessonPlanLesson &lesson = plan.lessons[i];
        const QString n = QString::number(i + 1);
        h += QStringLiteral("<h2>Lesson %1: %2</h2>\n<p>Duration: %3")
                 .arg(n, Html(lesson.title), Html(FormatMinutes(lesson.minutes)));
        if (!lesson.keys.isEmpty())
            h += QStringLiteral("<br>\nNew keys: %1").arg(Html(lesson.keys));
        h += QStringLiteral("</p>\n");
        // A lesson without exercises gets no table.
        if (lesson.exercises.empty())
            continue;
        h += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\">\n"
                            "<thead><tr><th width=\"8%\">No.</th><th width=\"42%\">Exercise</th>"
                            "<th width=\"15%\">Duration</th><th>Notes</th></tr></thead>\n<tbody>\n");
        for (size_t j = 0; j < lesson.exercises.size(); ++j) {
            const LessonPlanExercise &ex = lesson.exercises[j];
            // The multi-argument arg fills %1 to %5 in a single pass, so a title that contains
            // "%2" is not substituted a second time.
            h += QStringLiteral("<tr><td>%1.%2</td><td>%3</td><td>%4</td><td>%5</td></tr>\n")
                     .arg(n, QString::number(j + 1), Html(ex.title), Html(FormatMinutes(ex.minutes)),
                          Html(ex.notes));
        }
        h += QStringLiteral("</tbody>\n</table>\n");
    }
    h += QStringLiteral("</body>\n</html>\n");
    return h;
}

QString LessonPlanFolder(const QString &installFolder)
{
    return QDir(installFolder).filePath(QStringLiteral("LessonPlans"));
}

QString LessonPlanBasePath(const QString &folder, const QString &courseId)
{
    QString id = courseId;
    // Slashes, backslashes and NUL become underscores, so "a/b" gives "a_b lesson plan" directly
    // inside folder.
    id.replace(u'/', u'_').replace(u'\\', u'_').replace(QChar(0), u'_');
    return QDir(folder).filePath(id + QStringLiteral(" lesson plan"));
}

bool WriteLessonPlan(const LessonPlan &plan, const QString &folder, QString *textFile, QString *failedFile,
                     QString *error)
{
    const QString base = LessonPlanBasePath(folder, plan.courseId);
    const QString text = base + QStringLiteral(".txt");
    const QString html = base + QStringLiteral(".html");
    // *textFile is set before any writing, so the caller has the path even after a failure.
    if (textFile)
        *textFile = text;
    // Sets whichever of the optional outputs were given and returns false.
    auto fail = [&](const QString &file, const QString &why) {
        if (failedFile)
            *failedFile = file;
        if (error)
            *error = why;
        return false;
    };
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return fail(text, QStringLiteral("the folder %1 cannot be made").arg(QDir::toNativeSeparators(folder)));
    QString why;
    // The text file is written first; if the HTML file then fails, the text file stays.
    if (!AtomicWriter::WriteFile(text, LessonPlanTextBytes(plan), &why))
        return fail(text, why);
    // The HTML goes out as UTF-8, the charset its meta element names.
    if (!AtomicWriter::WriteFile(html, LessonPlanHtml(plan).toUtf8(), &why))
        return fail(html, why);
    return true;
}

}  // namespace kv
