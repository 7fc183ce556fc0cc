#pragma once
// Lays a report out to pages at the target's resolution and draws it: to a printer or PDF
// writer (any paged device), to page images, to a PNG of the pages one below the other.
#include "Report.h"

#include <QLocale>
#include <QPageSize>

class QPagedPaintDevice;

namespace kv {

class TReportRenderer {
public:
    // A4, or Letter where the locale's country uses it.
    static QPageSize DefaultPageSize(const QLocale &locale = QLocale());
    // Page size, orientation and no device margins: the renderer keeps its own.
    static void Prepare(const TReport &report, QPagedPaintDevice &device, const QPageSize &size);
    // Draws every page (the device must be prepared); answers the number of pages.
    static int Paint(const TReport &report, QPagedPaintDevice &device);
    // Draws the pages at dpi on white.
    static QList<QImage> Images(const TReport &report, const QPageSize &size, int dpi);
    static bool WritePdf(const TReport &report, const QString &path, const QPageSize &size, QString *error);
    // The pages one below the other, a grey gap between them.
    static bool WritePng(const TReport &report, const QString &path, const QPageSize &size, int dpi,
                         QString *error);
};

}  // namespace kv
