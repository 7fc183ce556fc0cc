/*
 * Builds and runs a print preview for a report, trimming its toolbar to the ways an installation
 * allows. Show prepares a high-resolution printer with the renderer's page layout and lets the
 * preview repaint through the renderer. Equip then finds the toolbar's Print action and adds a
 * Save as PDF action. The static function objects Exec, AskPdfPath and ExecPrintDialog are the
 * only places the user is asked anything, so replacing them drives the whole path without windows.
 * LastPdf and LastError are shared static state that each PDF save overwrites.
 */
#include "ReportPreview.h"

#include "Dialogs.h"
#include "ReportRenderer.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QToolBar>

namespace kv {

// The default runs the dialog modally and hands back its result code.
std::function<int(QPrintPreviewDialog &)> TReportPreview::Exec = [](QPrintPreviewDialog &d) { return d.exec(); };
std::function<QString(QWidget *, const QString &)> TReportPreview::AskPdfPath = [](QWidget *, const QString &suggested) {
    return ChooseSaveFile(QCoreApplication::translate("TReportPreview", "Save as PDF"), suggested,
                          QCoreApplication::translate("TReportPreview", "PDF files (*.pdf)"));
};
std::function<int(QPrintDialog &)> TReportPreview::ExecPrintDialog = [](QPrintDialog &d) { return d.exec(); };
QString TReportPreview::LastPdf;
QString TReportPreview::LastError;

void TReportPreview::Equip(QPrintPreviewDialog &dialog, const TReport &report, const TReportWays &ways)
{
    // Without a toolbar nothing is changed: Print keeps its built-in behaviour and no PDF action
    // is added.
    auto *bar = dialog.findChild<QToolBar *>();
    if (!bar)
        return;
    // Print is the toolbar's last action.
    QAction *print = nullptr;
    // Separators are skipped, so print ends as the last real action; if there is none, nothing is
    // hidden or rewired.
    for (QAction *a : bar->actions())
        if (!a->isSeparator())
            print = a;
    if (print) {
        print->setObjectName(QStringLiteral("PrintAction"));
        print->setVisible(ways.Print);
        // Without PDF, printing must not offer the print dialog's "print to file" either.
        if (ways.Print && !ways.Pdf) {
            // Dropping every triggered connection removes the preview's own print handler, so only
            // the lambda below runs.
            QObject::disconnect(print, &QAction::triggered, nullptr, nullptr);
            QObject::connect(print, &QAction::triggered, &dialog, [&dialog, report] {
                QPrinter *printer = dialog.printer();
                QPrintDialog ask(printer, &dialog);
                ask.setOption(QAbstractPrintDialog::PrintToFile, false);
                // A refused dialog, or a printer still set to PDF output, ends without painting,
                // so a file cannot be made this way.
                if (ExecPrintDialog(ask) != QDialog::Accepted || printer->outputFormat() == QPrinter::PdfFormat)
                    return;
                // Full page matches the zero-margin layout Show prepared, so only the renderer's
                // own margins apply.
                printer->setFullPage(true);
                TReportRenderer::Paint(report, *printer);
                // Accepting closes the preview, so Show returns QDialog::Accepted.
                dialog.accept();
            });
        }
    }
    if (!ways.Pdf)
        return;
    // The toolbar is the parent and so owns the action.
    auto *pdf = new QAction(QCoreApplication::translate("TReportPreview", "Save as PDF..."), bar);
    pdf->setObjectName(QStringLiteral("SavePdfAction"));
    pdf->setToolTip(QCoreApplication::translate("TReportPreview", "Save as PDF..."));
    bar->addAction(pdf);
    if (QWidget *button = bar->widgetForAction(pdf))
        button->setObjectName(QStringLiteral("SavePdfButton"));
    QObject::connect(pdf, &QAction::triggered, &dialog, [&dialog, report] {
        QString name = report.Title;
        // Characters that file names commonly refuse become underscores, e.g. the title "A/B:
        // test" gives "A_B_ test".
        name.replace(QRegularExpression(QStringLiteral(R"([\\/:*?"<>|])")), QStringLiteral("_"));
        const QString path = AskPdfPath(&dialog, QDir::home().filePath(name + QStringLiteral(".pdf")));
        // An empty answer means the user cancelled.
        if (path.isEmpty())
            return;
        QString error;
        // On success the path is remembered and the old error cleared; on failure the error is
        // kept and shown, and the preview stays open either way.
        if (TReportRenderer::WritePdf(report, path, TReportRenderer::DefaultPageSize(), &error)) {
            LastPdf = path;
            LastError.clear();
        } else {
            LastError = error;
            Dialogs().Message(QCoreApplication::translate("TReportPreview", "Save as PDF"), error, DlgIcon::Error);
        }
    });
}

int TReportPreview::Show(const TReport &report, const TReportWays &ways, QWidget *parent)
{
    // With neither way allowed no dialog appears and 0 is returned.
    if (!ways.Any())
        return 0;
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    TReportRenderer::Prepare(report, printer, TReportRenderer::DefaultPageSize());
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(report.Title);
    // The report is captured by reference; it outlives the dialog because Exec runs modally inside
    // this call.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&report](QPrinter *p) {
        p->setFullPage(true);
        TReportRenderer::Paint(report, *p);
    });
    // The toolbar is changed before Exec, so the user never sees the unequipped version.
    Equip(dialog, report, ways);
    return Exec(dialog);
}

}  // namespace kv
