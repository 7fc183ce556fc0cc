#pragma once
// A course's lesson plan for teachers: lessons, exercises, durations and notes, as CR LF text
// and as HTML for a browser (printing goes through the report renderer: LessonPlanReport).
#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <vector>

namespace kv {

class TContents;
class TChapter;

// Minutes as "[hours h ]minutes" + text 372: 150 gives "2 h 30" + text 372.
QString FormatMinutes(int minutes);

// A lesson's practice time and a course's total, worked out without touching the model (in
// the static system the lesson's own reckoning stores what it adds up).
int LessonMinutes(const TChapter &lesson);
int CourseMinutes(const TContents &course);

struct LessonPlanExercise {
    QString title;
    int minutes = 0;
    QString notes;
};

struct LessonPlanLesson {
    QString title;
    int minutes = 0;
    QString keys;  // the keys the lesson introduces
    std::vector<LessonPlanExercise> exercises;
};

struct LessonPlan {
    QString program;  // text 1
    QString date;     // the day it was made, in the short date format
    QString courseId;
    QString name;
    QString description;
    int minutes = 0;
    std::vector<LessonPlanLesson> lessons;
};

LessonPlan MakeLessonPlan(const TContents &course, const QDate &date, const QLocale &locale = QLocale::system());

// The plan's lines, each ended by CR LF.
QString LessonPlanText(const LessonPlan &plan);
// The text in the code page, or as UTF-8 with a mark when a character does not fit.
QByteArray LessonPlanTextBytes(const LessonPlan &plan);
// A whole HTML page in UTF-8 (with its charset named).
QString LessonPlanHtml(const LessonPlan &plan);

// "<folder>/<ID> lesson plan" without extension; the identifier cannot leave the folder.
QString LessonPlanBasePath(const QString &folder, const QString &courseId);
// The plans' folder of an installation.
QString LessonPlanFolder(const QString &installFolder);

// Writes "<base>.txt" and "<base>.html" in folder (made when missing). False when one could
// not be written: *failedFile names it, *error says why; a file written before stays.
bool WriteLessonPlan(const LessonPlan &plan, const QString &folder, QString *textFile, QString *failedFile,
                     QString *error);

}  // namespace kv
