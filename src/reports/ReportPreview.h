#pragma once
// Shows a report in the print preview window, with "Save as PDF..." beside Print. A way the
// installation switched off is left out.
#include "Report.h"
#include "ReportWays.h"

#include <functional>

class QPrintDialog;
class QPrintPreviewDialog;
class QWidget;

namespace kv {

class TReportPreview {
public:
    // Answers the dialog's result.
    static int Show(const TReport &report, const TReportWays &ways, QWidget *parent = nullptr);

    // Seams for tests: how the dialog runs and which PDF file the user picks (empty: none).
    static std::function<int(QPrintPreviewDialog &)> Exec;
    static std::function<QString(QWidget *parent, const QString &suggested)> AskPdfPath;
    // The print dialog Print opens when PDF is switched off (it then offers no file output).
    static std::function<int(QPrintDialog &)> ExecPrintDialog;
    // The last PDF written from a preview, or the error when writing failed.
    static QString LastPdf, LastError;

    // Puts the "Save as PDF..." action beside Print and hides what ways leave out.
    static void Equip(QPrintPreviewDialog &dialog, const TReport &report, const TReportWays &ways);
};

}  // namespace kv
