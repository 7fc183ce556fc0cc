/*
 * Holds process-wide hooks for text lookup, error reporting and error logging. Each function uses
 * its hook when one is set and otherwise falls back to an empty string, a message dialog or
 * stderr.
 */
#include "Services.h"

#include "Dialogs.h"

#include <cstdio>

namespace kv {
namespace {
TextSourceFn g_text;
ErrorReporterFn g_report;
ErrorCodeReporterFn g_reportCode;
ErrorLoggerFn g_log;
}  // namespace

QString T(int number)
{
    // Without a text source, every text number gives an empty string.
    return g_text ? g_text(number) : QString();
}

void SetTextSource(TextSourceFn fn)
{
    g_text = std::move(fn);
}

int ReportError(int code, const QString &detail)
{
    if (g_report)
        return g_report(code, detail);
    Dialogs().Message(QStringLiteral("Error"), QStringLiteral("#%1\n%2").arg(code).arg(detail), DlgIcon::Error);
    return code;
}

int ReportErrorCode(int code, int secondCode)
{
    if (g_reportCode)
        return g_reportCode(code, secondCode);
    // Without a code reporter, the second code is passed as "#n" detail to ReportError, which may
    // still use the other reporter hook.
    return ReportError(code, QStringLiteral("#%1").arg(secondCode));
}

void SetErrorReporter(ErrorReporterFn fn, ErrorCodeReporterFn codeFn)
{
    g_report = std::move(fn);
    g_reportCode = std::move(codeFn);
}

void LogError(int code, const QString &detail)
{
    if (g_log)
        g_log(code, detail);
    else
        std::fprintf(stderr, "#%d %s\n", code, qPrintable(detail));
}

void SetErrorLogger(ErrorLoggerFn fn)
{
    g_log = std::move(fn);
}

ErrorLoggerFn CurrentErrorLogger()
{
    return g_log;
}

// Returns both reporter hooks together in the shape SetErrorReporter takes, so they can be set
// again later.
ErrorReporterHooks CurrentErrorReporter()
{
    return {g_report, g_reportCode};
}

}  // namespace kv
