#include "VerifyCommand.h"

#include "Catalogue.h"
#include "KeyDataLevels.h"
#include "ToolSupport.h"
#include "Verifier.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <iterator>

namespace {

const char kUsage[] =
    "usage: kvtool verify [--home DIR] [--layout NAME.kbd] [--format tsv|log|json] [--untypable] [COURSE]\n";

QString SeverityName(kv::TVerifyEntry::Severity s)
{
    return s == kv::TVerifyEntry::Error ? QStringLiteral("error") : QStringLiteral("warning");
}

// Appends s as a TSV cell: tabs and line breaks would break the row. One pass, no copy of s,
// as a flagged installation writes millions of rows.
void AppendCell(QString &row, QStringView s)
{
    // Cells rarely hold any: a quick look, four units at a time, for a unit below 14.
    bool any = false;
    const char16_t *p = s.utf16();
    const char16_t *const end = p + s.size();
    constexpr quint64 kOnes = 0x0001000100010001ull, kHigh = 0x8000800080008000ull;
    for (; !any && end - p >= 4; p += 4) {
        quint64 x;
        std::memcpy(&x, p, sizeof x);
        any = ((x - 14 * kOnes) & ~x & kHigh) != 0;
    }
    for (; p != end; ++p)
        any |= *p < 14;
    const qsizetype at = row.size();
    row.append(s);
    if (!any)
        return;
    for (QChar *c = row.data() + at, *const end = row.data() + row.size(); c != end; ++c)
        if (c->unicode() == u'\t' || c->unicode() == u'\r' || c->unicode() == u'\n')
            *c = u' ';
}

void AppendNumber(QString &row, int n)
{
    char16_t digits[12];
    char16_t *at = std::end(digits);
    const bool negative = n < 0;
    unsigned u = negative ? 0u - unsigned(n) : unsigned(n);
    do {
        *--at = char16_t(u'0' + u % 10);
        u /= 10;
    } while (u);
    if (negative)
        *--at = u'-';
    row.append(reinterpret_cast<const QChar *>(at), std::end(digits) - at);
}

}  // namespace

int RunVerifyCommand(const QStringList &argsIn, QTextStream &out, QTextStream &err)
{
    QStringList args = argsIn;
    bool bad = false;
    const QString home = kvtool::TakeOption(args, QStringLiteral("--home"), &bad);
    const QString layout = kvtool::TakeOption(args, QStringLiteral("--layout"), &bad);
    QString format = kvtool::TakeOption(args, QStringLiteral("--format"), &bad);
    const bool untypable = args.removeAll(QStringLiteral("--untypable")) > 0;
    if (format.isEmpty())
        format = QStringLiteral("tsv");
    if (bad || args.size() > 1 || (format != u"tsv" && format != u"log" && format != u"json") ||
        (!args.isEmpty() && args[0].startsWith(u"--"))) {
        err << kUsage;
        return 2;
    }
    const kvtool::Installation inst = kvtool::InstallationFolders(kvtool::HomeFolder(home));
    if (const int r = kvtool::CheckInstallation(inst, err); r != kvtool::ExitOk)
        return r;
    if (!QFileInfo(inst.courses).isDir()) {
        err << "kvtool: the installation has no course folder " << inst.courses << "\n";
        return kvtool::ExitUsage;
    }
    kvtool::ToolEnvironment tool;
    if (const int r = tool.Setup(inst, layout, err); r != kvtool::ExitOk)
        return r;

    const QDir folder(inst.courses);
    QStringList courses;
    if (args.isEmpty()) {
        for (const QString &name : kv::TCourseCatalogue::CourseFiles(inst.courses))
            courses << folder.filePath(name);
    } else {
        QString path;
        if (const int r = kvtool::FindCourseArgument(inst, args[0], &path, err); r != kvtool::ExitOk)
            return r;
        courses << path;
    }

    kv::TVerifySetup setup;
    setup.courseFolder = inst.courses;
    setup.workFolder = inst.home;
    setup.layout = tool.KeyLevelKeyboard();
    setup.hasKeyData = tool.HasKeyData();
    setup.materialBase = tool.MaterialBase();
    setup.languageId = tool.KeyboardLanguageId();
    setup.keyboardFile = tool.keyboardFile;
    // A course that names its layout is checked against it; --layout stands for the others.
    kv::TTypableLayouts layouts(inst.keyboards);
    setup.courseLayout = [&layouts](const QString &file) -> std::optional<kv::TKeyLevelLayout> {
        if (auto data = layouts.Layout(file))
            return kv::KeyLevelLayout(data);
        return std::nullopt;
    };
    if (untypable)
        setup.canType = [&layouts](const QString &file, QChar c) { return layouts.CanType(file, c); };

    kvtool::Json::Array findings;
    kvtool::Json::Object courseLayouts;
    // Rows gather here and go out in large pieces: a stream write per cell cost more than the
    // verification itself.
    constexpr qsizetype kRowsOut = 1 << 16;
    QString rows;
    rows.reserve(kRowsOut + 4096);
    const auto flushRows = [&](qsizetype above) {
        if (rows.size() > above) {
            // Straight to the file as UTF-8 where there is one: the stream would copy the rows
            // into its own buffer first.
            if (QIODevice *device = out.device(); device && out.encoding() == QStringConverter::Utf8) {
                out.flush();
                device->write(rows.toUtf8());
            } else {
                out << rows;
            }
            rows.resize(0);  // keeps the room
        }
    };
    const QString errorCell = QStringLiteral("error\t"), warningCell = QStringLiteral("warning\t");
    kv::TVerifyEntry last;
    last.line = -1;
    QString head, tail;
    const bool logFormat = format == u"log", tsvFormat = format == u"tsv";  // asked once, not per row
    // Cells of the last row are shared with the finding's while they stay the same.
    const auto same = [](const QString &a, const QString &b) { return a.isSharedWith(b) || a == b; };
    kv::TVerifier verifier(setup, courses, [&](kv::TVerifyEntry &&e) {
        // A course's lines come together, its head line first.
        if (!e.course.isEmpty() && (courseLayouts.empty() || courseLayouts.back().first != e.course))
            courseLayouts.emplace_back(e.course, e.layout);
        if (logFormat) {
            rows += e.text;
            rows += u'\n';
            flushRows(kRowsOut);
            return;
        }
        if (e.severity == kv::TVerifyEntry::Info)
            return;
        if (tsvFormat) {
            // The cells before the message and the one after it repeat for every word of a
            // drill's line: made once, each row is three pieces.
            if (e.severity != last.severity || e.line != last.line || !same(e.led, last.led) ||
                !same(e.code, last.code) || !same(e.file, last.file) || !same(e.course, last.course)) {
                last.severity = e.severity;
                last.line = e.line;
                last.led = e.led;
                last.code = e.code;
                last.file = e.file;
                last.course = e.course;
                head.resize(0);
                head += e.severity == kv::TVerifyEntry::Error ? errorCell : warningCell;
                AppendCell(head, e.course);
                head += u'\t';
                head += e.led;
                head += u'\t';
                AppendCell(head, e.file);
                head += u'\t';
                AppendNumber(head, e.line);
                head += u'\t';
                head += e.code;
                head += u'\t';
            }
            if (!same(e.layout, last.layout) || tail.isEmpty()) {
                last.layout = e.layout;
                tail = QStringLiteral("\t");
                AppendCell(tail, e.layout);
                tail += u'\n';
            }
            rows += head;
            AppendCell(rows, e.text);
            rows += tail;
            flushRows(kRowsOut);
            return;
        }
        findings.emplace_back(kvtool::Json::Object{
            {QStringLiteral("severity"), SeverityName(e.severity)},
            {QStringLiteral("code"), e.code},
            {QStringLiteral("course"), e.course},
            {QStringLiteral("drill"), e.led},
            {QStringLiteral("file"), e.file},
            {QStringLiteral("line"), e.line},
            {QStringLiteral("word"), e.Word()},
            {QStringLiteral("message"), e.text},
            {QStringLiteral("layout"), e.layout},
        });
    });
    verifier.Run();
    flushRows(0);
    if (format == u"json") {
        out << kvtool::JsonText(kvtool::Json::Object{
            {QStringLiteral("courses"), int(courses.size())},
            {QStringLiteral("errors"), verifier.CriticalErrors()},
            {QStringLiteral("findings"), std::move(findings)},
            {QStringLiteral("layouts"), std::move(courseLayouts)},
        });
    }
    out.flush();
    return verifier.CriticalErrors() > 0 ? 1 : 0;
}

int RunVerifyCommand(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunVerifyCommand(args, out, err);
}
