#include "PlanCommand.h"

#include "AtomicFile.h"
#include "Clock.h"
#include "Contents.h"
#include "LangRes.h"
#include "LessonPlan.h"
#include "ToolSupport.h"

#include <QBuffer>
#include <QDate>

#include <cmath>

using kvtool::Json;

namespace {

const char kUsage[] =
    "usage: kvtool plan COURSE [--home DIR] [--format text|html|pdf|png] [--out FILE] [--date YYYY-MM-DD]\n";

constexpr int kPictureWidth = 800;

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
    if (bad || args.size() != 1 || args[0].startsWith(u"--") || !date.isValid() ||
        (format != u"text" && format != u"html" && !picture) || (picture && outFile.isEmpty())) {
        err << kUsage;
        return kvtool::ExitUsage;
    }
    const kvtool::Installation inst = kvtool::InstallationFolders(kvtool::HomeFolder(home));
    if (const int r = kvtool::CheckInstallation(inst, err); r != kvtool::ExitOk)
        return r;
    kvtool::ToolEnvironment tool;
    if (const int r = tool.Setup(inst, QString(), err); r != kvtool::ExitOk)
        return r;
    QString path;
    if (const int r = kvtool::FindCourseArgument(inst, args[0], &path, err); r != kvtool::ExitOk)
        return r;
    std::unique_ptr<kv::TContents> course;
    if (const int r = kvtool::ReadCourseArgument(path, &course, err); r != kvtool::ExitOk)
        return r;
    // The program's name and the minutes unit come from the installation's language file.
    kv::TLocalize texts(inst.home);
    kvtool::LoadLanguageTexts(texts, inst.home);
    const kv::LessonPlan plan = kv::MakeLessonPlan(*course, date);

    if (outFile.isEmpty()) {
        out << (format == u"html" ? kv::LessonPlanHtml(plan) : kv::LessonPlanText(plan));
        out.flush();
        return kvtool::ExitOk;
    }
    QByteArray bytes;
    Json::Object o{{"course", path}, {"courseId", plan.courseId}, {"format", format}, {"file", outFile},
                   {"lessons", int(plan.lessons.size())}, {"minutes", plan.minutes}};
    if (format == u"text") {
        bytes = kv::LessonPlanTextBytes(plan);
        o.emplace_back(QStringLiteral("utf8"), bytes.startsWith("\xEF\xBB\xBF"));
    } else if (format == u"html") {
        bytes = kv::LessonPlanHtml(plan).toUtf8();
    } else if (format == u"pdf") {
        bytes = kv::LessonPlanPdf(plan);
    } else {
        const QImage img = kv::LessonPlanImage(plan, kPictureWidth);
        QBuffer buffer(&bytes);
        if (img.isNull() || !buffer.open(QIODevice::WriteOnly) || !img.save(&buffer, "PNG"))
            bytes.clear();
        o.emplace_back(QStringLiteral("width"), img.width());
        o.emplace_back(QStringLiteral("height"), img.height());
    }
    if (bytes.isEmpty()) {
        err << "kvtool: the plan of " << path << " cannot be drawn as " << format << "\n";
        return kvtool::ExitFindings;
    }
    QString why;
    if (!kv::AtomicWriter::WriteFile(outFile, bytes, &why))
        return kvtool::WriteFailed(outFile, why, err);
    o.emplace_back(QStringLiteral("bytes"), qint64(bytes.size()));
    out << kvtool::JsonText(Json(std::move(o)));
    out.flush();
    return kvtool::ExitOk;
}

int RunPlanCommand(const QStringList &args)
{
    QTextStream out(stdout);
    out.setEncoding(QStringConverter::Utf8);
    QTextStream err(stderr);
    return RunPlanCommand(args, out, err);
}
