#pragma once
// Program-wide services that the settings layer provides but lower layers need: the text table
// and the error reporter. The settings layer installs the real ones at start-up; until then
// texts read as "" and errors go to the dialogs interface with a plain "#code" caption.
#include <QString>
#include <functional>

namespace kv {

using TextSourceFn = std::function<QString(int number)>;
using ErrorReporterFn = std::function<int(int code, const QString &detail)>;
using ErrorCodeReporterFn = std::function<int(int code, int secondCode)>;

// Text number n of the loaded text table.
QString T(int number);
void SetTextSource(TextSourceFn fn);

// Shows the error box and appends to the error log; answers the code.
int ReportError(int code, const QString &detail);
int ReportErrorCode(int code, int secondCode);
void SetErrorReporter(ErrorReporterFn fn, ErrorCodeReporterFn codeFn);
// Appends to the error log without a box, for things corrected on the way (a layout's
// implausible number). Without a logger installed the line goes to the standard error.
using ErrorLoggerFn = std::function<void(int code, const QString &detail)>;
void LogError(int code, const QString &detail);
void SetErrorLogger(ErrorLoggerFn fn);
ErrorLoggerFn CurrentErrorLogger();
// The reporter installed now, so that a temporary one can put it back.
struct ErrorReporterHooks {
    ErrorReporterFn report;
    ErrorCodeReporterFn reportCode;
};
ErrorReporterHooks CurrentErrorReporter();

}  // namespace kv
