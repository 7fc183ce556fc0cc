/*
 * Builds a course's lesson plan for one day and writes it as text, HTML, PDF or PNG. Arguments are
 * parsed and checked first. Then the installation is checked, the tool environment set up, the
 * course opened and the language texts loaded; only after that does MakeLessonPlan run. Text and
 * HTML without --out go straight to the output stream. With --out the result goes to the file and
 * a JSON summary is printed instead, holding the course, id, format, lesson count, minutes and
 * size details. PDF and PNG are drawn from a report built from the plan and always need --out.
 */
#include "PlanCommand.h"

#include "AtomicFile.h"
#include "Clock.h"
#include "Contents.h"
#include "LangRes.h"
#include "LessonPlan.h"
#include "LessonPlanReport.h"
#include "ReportRenderer.h"
#include "ToolSupport.h"

#include <QDate>
#include <QFileInfo>
#include <QImageReader>

#include <cmath>

using kvtool::Json;

namespace {

const char kUsage[] =
    "usage: kvtool plan COURSE [--home DIR] [--format text|html|pdf|png] [--out FILE] [--date YYYY-MM-DD]\n";

// The resolution passed to the renderer for PNG, also echoed as "dpi" in the summary.
constexpr int kPngDpi = 96;  // as kvtool report draws its pictures

}  // namespace

int RunPlanCommand(const QStringList &argsIn, QTextStream &out, QTextStream &err)
{
    QStringList args = argsIn;
    bool bad = false;
    const QString home = kvtool::TakeOption(args, QStringLiteral("--home"), &bad);
    QString format = kvtool::TakeOption(args, QStringLiteral("--format"), &bad);
    const QString outFile = kvtool::TakeOption(args, QStringLiteral("--out"), &bad);
    const QString dateText = kvtool::TakeOption(args, QStringLiteral("--date"), &bad);
    if (format.isEmpty())
        format = QStringLiteral("text");
    const bool picture = format == u"pdf" || format == u"png";
    // Today by the program's clock, as the editor dates its plans.
    const QDate date = dateText.isEmpty() ? QDate(1899, 12, 30).addDays(qint64(std::floor(kv::Clock().Now())))
                                          : QDate::fromString(dateText, Qt::ISODate);
    // PDF and PNG cannot go to the text stream, so they are refused without --out.
    if (bad || args.size() != 1 || args[0].startsWith(u"--") || !date.isValid() ||
        (format != u"text" && format != u"html" && !picture) || (picture && outFile.isEmpty())) {
        err << kUsage;
        return kvtool::ExitUsage;
    }
    const kvtool::Installation inst = kvtool::InstallationFolders(kvtool::HomeFolder(home));
    if (const int r = kvtool::CheckInstallation(inst, err); r != kvtool::ExitOk)
        return r;
    kvtool::ToolEnvironment tool;
    // No layout name is passed here, unlike review build and review make.
    if (const int r = tool.Setup(inst, QString(), err); r != kvtool::ExitOk)
        return r;
    QString path;
    std::unique_ptr<kv::TContents> course;
    if (const int r = kvtool::OpenCourseArgument(inst, args[0], &path, &course, err); r != kvtool::ExitOk)
        return r;
    // The program's name and the minutes unit come from the installation's language file.
    kv::TLocalize texts(inst.home);
    kvtool::LoadLanguageTexts(texts, inst.home);
    const kv::LessonPlan plan = kv::MakeLessonPlan(*course, date);

    if (outFile.isEmpty()) {
        // Without --out no summary is printed, only the plan itself.
        out << (format == u"html" ? kv::LessonPlanHtml(plan) : kv::LessonPlanText(plan));
        out.flush();
        return kvtool::ExitOk;
    }
    Json::Object o{{"course", path}, {"courseId", plan.courseId}, {"format", format}, {"file", outFile},
                   {"lessons", int(plan.lessons.size())}, {"minutes", plan.minutes}};
    QString why;
    if (picture) {
        // Drawn by the report renderer, as the editor prints and previews it.
        const kv::TReport report = kv::LessonPlanReport(plan);
        const QPageSize size = kv::TReportRenderer::DefaultPageSize();
        const bool ok = format == u"pdf" ? kv::TReportRenderer::WritePdf(report, outFile, size, &why)
                                         : kv::TReportRenderer::WritePng(report, outFile, size, kPngDpi, &why);
        if (!ok)
            return kvtool::WriteFailed(outFile, why, err);
        if (format == u"png") {
            // The pixel size is read back from the written file. QImageReader gives an invalid
            // size of -1 by -1 if the file cannot be read as an image.
            const QSize pixels = QImageReader(outFile).size();
            o.emplace_back(QStringLiteral("dpi"), kPngDpi);
            o.emplace_back(QStringLiteral("width"), pixels.width());
            o.emplace_back(QStringLiteral("height"), pixels.height());
        }
        // "bytes" is the written file's size on disk, read after writing.
        o.emplace_back(QStringLiteral("bytes"), qint64(QFileInfo(outFile).size()));
        out << kvtool::JsonText(Json(std::move(o)));
        out.flush();
        return kvtool::ExitOk;
    }
    QByteArray bytes;
    if (format == u"text") {
        // The file gets LessonPlanTextBytes, while standard output gets LessonPlanText. The "utf8"
        // field is true only when these bytes begin with the three-byte prefix tested.
        bytes = kv::LessonPlanTextBytes(plan);
        o.emplace_back(QStringLiteral("utf8"), bytes.startsWith("\xEF\xBB\xBF"));
    } else {
        bytes = kv::LessonPlanHtml(plan).toUtf8();
    }
    if (!kv::AtomicWriter::WriteFile(outFile, bytes, &why))
        return kvtool::WriteFailed(outFile, why, err);
    // Here "bytes" is the length held in memory and written, not a fresh read of the file.
    o.emplace_back(QStringLiteral("bytes"), qint64(bytes.size()));
    out << kvtool::JsonText(Json(std::move(o)));
    out.flush();
    return kvtool::ExitOk;
}

int RunPlanCommand(const QStringList &args)
{
    QTextStream out(stdout);
    // Standard output is set to UTF-8 only in this overload; callers of the stream overload choose
    // their own encoding.
    out.setEncoding(QStringConverter::Utf8);
    QTextStream err(stderr);
    return RunPlanCommand(args, out, err);
}
