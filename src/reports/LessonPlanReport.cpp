/*
 * Builds a TReport from a LessonPlan. The report has a title that carries the plan's name when it
 * has one, the program as footer, and the date and description when they are set. It also has a
 * course and duration field block, then for each lesson a heading, a line with its duration and
 * new keys, and an exercise table when the lesson has exercises.
 */
#include "LessonPlanReport.h"

#include "LessonPlan.h"

#include <QCoreApplication>

namespace kv {

namespace {

const char *const kContext = "TLessonPlanReport";

} // namespace

TReport LessonPlanReport(const LessonPlan &plan)
{
    TReport rep;
    rep.Title = plan.name.isEmpty()
                    ? QCoreApplication::translate("TLessonPlanReport", "Lesson plan")
                    : QCoreApplication::translate("TLessonPlanReport", "Lesson plan: %1").arg(plan.name);
    rep.Footer = plan.program;
    if (!plan.date.isEmpty())
        rep.Add(TReportBlock::Paragraph, plan.date);
    rep.AddFields({{QCoreApplication::translate("TLessonPlanReport", "Course"), plan.name},
                   {QCoreApplication::translate("TLessonPlanReport", "Duration"), FormatMinutes(plan.minutes)}});
    if (!plan.description.isEmpty()) {
        rep.AddSpace(2);
        rep.Add(TReportBlock::Paragraph, plan.description);
    }
    for (size_t i = 0; i < plan.lessons.size(); ++i) {
        const LessonPlanLesson &lesson = plan.lessons[i];
        // Lessons are numbered from 1, and the same number prefixes each exercise, so the second
        // exercise of lesson 3 is "3.2".
        const QString n = QString::number(i + 1);
        rep.AddSpace(3);
        TReportBlock &h =
            rep.Add(TReportBlock::Heading,
                    QCoreApplication::translate("TLessonPlanReport", "Lesson %1: %2").arg(n, lesson.title));
        // Lesson headings are set smaller than the 14 points that Add gives headings.
        h.PointSize = 12.5;
        QString line =
            QCoreApplication::translate("TLessonPlanReport", "Duration: %1").arg(FormatMinutes(lesson.minutes));
        if (!lesson.keys.isEmpty())
            line += QStringLiteral("    ") +
                    QCoreApplication::translate("TLessonPlanReport", "New keys: %1").arg(lesson.keys);
        rep.Add(TReportBlock::Paragraph, line);
        // A lesson without exercises gets only its heading and line, with no empty table.
        if (lesson.exercises.empty())
            continue;
        TReportTable table;
        table.Header = QStringList{QCoreApplication::translate("TLessonPlanReport", "No."),
                                   QCoreApplication::translate("TLessonPlanReport", "Exercise"),
                                   QCoreApplication::translate("TLessonPlanReport", "Duration"),
                                   QCoreApplication::translate("TLessonPlanReport", "Notes")};
        // Relative widths, summing to 100, for No., Exercise, Duration and Notes.
        table.Widths = {8, 42, 15, 35};
        for (size_t j = 0; j < lesson.exercises.size(); ++j) {
            const LessonPlanExercise &ex = lesson.exercises[j];
            table.Rows.append(
                QStringList{n + u'.' + QString::number(j + 1), ex.title, FormatMinutes(ex.minutes), ex.notes});
        }
        rep.AddTable(table);
    }
    return rep;
}

} // namespace kv
