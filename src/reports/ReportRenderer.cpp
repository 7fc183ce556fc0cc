/*
 * Lays reports out into per-page lists of drawing steps and replays them onto a device. Layout
 * walks the logo, title and blocks once, moving a vertical cursor m_y down a body rectangle and
 * opening a page whenever a block will not fit; each block becomes closures that hold their fonts
 * and rectangles. PaintPage surrounds a page's closures with the frame, running header and footer.
 * Paint, Images and WritePdf all build the Layout at the target's dpi so measurements match the
 * device, and WritePdf and WritePng draw into memory before handing the bytes to AtomicWriter.
 */
#include "ReportRenderer.h"

#include "AtomicFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv {

namespace {

using Op = std::function<void(QPainter &)>;

// On unframed reports a heading needs this much room below the cursor; less starts a new page
// first.
constexpr double kKeepWithHeadingMm = 30;

QFont ReportFont(double pointSize, bool bold = false)
{
    // One family everywhere keeps pages alike between machines; missing glyphs fall back.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

constexpr int kWrap = Qt::TextWordWrap;

// Works the blocks out to pages of drawing steps, then draws them.
class Layout {
public:
    // Margins are kept in device pixels: framed reports use 22 mm at the sides and 20 mm top and
    // bottom, others 16 mm at the sides, 14 mm top and 16 mm bottom. At 300 dpi, 16 mm is 16 * 300
    // / 25.4, about 189 px. The first page exists from the start so Emit always has a page to
    // fill.
    Layout(const TReport &report, const QPaintDevice &device, const QSizeF &page, double dpi)
        : m_report(report), m_device(device), m_page(page), m_dpi(dpi)
    {
        const double margin = mm(report.Framed ? 22 : 16);
        m_body = QRectF(margin, mm(report.Framed ? 20 : 14), page.width() - 2 * margin,
                        page.height() - mm(report.Framed ? 20 : 14) - mm(report.Framed ? 20 : 16));
        m_pages.emplace_back();
        m_y = m_body.top();
    }

    void Run()
    {
        // The logo is scaled to 16 mm tall, keeping its aspect, at the body's top right; a 200 x
        // 100 image becomes 32 mm wide. The max guards a zero height.
        if (!m_report.Logo.isNull()) {
            const double h = mm(16);
            const double w = h * m_report.Logo.width() / std::max(1, m_report.Logo.height());
            const QRectF r(m_body.right() - w, m_body.top(), w, h);
            const QImage logo = m_report.Logo;
            Emit([r, logo](QPainter &p) { p.drawImage(r, logo); });
            // Only unframed reports push later content below the logo.
            if (!m_report.Framed)
                m_logoBottom = r.bottom() + mm(2);
        }
        if (!m_report.Title.isEmpty()) {
            TReportBlock t;
            t.kind = TReportBlock::Heading;
            t.Text = m_report.Title;
            t.PointSize = m_report.Framed ? 30 : 18;
            t.Bold = true;
            t.Centered = m_report.Framed;
            t.FitOneLine = true;
            // With the logo beside it the title gets 40 mm less width and FitOneLine shrinks it to
            // fit; the cursor then goes below whichever of title and logo ends lower.
            Text(t, m_logoBottom > 0 ? m_body.width() - mm(40) : m_body.width());
            m_y = std::max(m_y, m_logoBottom) + mm(3);
        }
        for (const TReportBlock &b : m_report.Blocks) {
            switch (b.kind) {
            case TReportBlock::Heading:
                // A heading goes with what follows it, never alone at the foot of a page.
                if (!m_report.Framed)
                    Room(mm(kKeepWithHeadingMm));
                Text(b, m_body.width());
                break;
            case TReportBlock::Paragraph:
                Text(b, m_body.width());
                break;
            case TReportBlock::Fields:
                Fields(b);
                break;
            case TReportBlock::Table:
                Table(b.TableData);
                break;
            case TReportBlock::Picture:
                Picture(b);
                break;
            case TReportBlock::Space:
                // Space only moves the cursor and may pass the body bottom; the next block's Room
                // then opens a new page.
                m_y += mm(b.HeightMm);
                break;
            case TReportBlock::PageBreak:
                // A break always adds a page, even when the current one is still empty.
                NewPage();
                break;
            }
        }
    }

    int PageCount() const { return int(m_pages.size()); }

    // Pages can be drawn in any order and more than once, because layout is finished; save and
    // restore leave the painter as it was.
    void PaintPage(QPainter &p, int index) const
    {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        if (m_report.Framed)
            Frame(p);
        // The title is elided to the body width, 8 mm above the body, with a rule 2.5 mm above it.
        if (index > 0) {
            // Later pages name the report above a rule.
            const QFont f = ReportFont(8);
            p.setFont(f);
            p.setPen(Qt::darkGray);
            const QFontMetricsF fm(f, p.device());
            p.drawText(QRectF(m_body.left(), m_body.top() - mm(8), m_body.width(), fm.height()),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       fm.elidedText(m_report.Title, Qt::ElideRight, m_body.width()));
            p.setPen(QPen(Qt::darkGray, mm(0.2)));
            p.drawLine(QPointF(m_body.left(), m_body.top() - mm(2.5)), QPointF(m_body.right(), m_body.top() - mm(2.5)));
        }
        // A one-page framed report (a diploma) sits in the middle of its frame.
        if (m_report.Framed && PageCount() == 1)
            p.translate(0, std::max(0.0, (m_body.bottom() - m_y) / 2));
        for (const Op &op : m_pages[size_t(index)])
            op(p);
        // The footer line sits 11 mm above the page bottom: the page number on the right, the
        // footer text on the left elided to the width the number and 5 mm leave.
        if (!m_report.Framed) {
            const QFont f = ReportFont(8);
            const QFontMetricsF fm(f, p.device());
            p.setFont(f);
            p.setPen(Qt::darkGray);
            const QRectF foot(m_body.left(), m_page.height() - mm(11), m_body.width(), fm.height());
            const QString number =
                QCoreApplication::translate("TReportRenderer", "Page %1 of %2").arg(index + 1).arg(PageCount());
            p.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, number);
            const double room = m_body.width() - fm.horizontalAdvance(number) - mm(5);
            p.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(m_report.Footer, Qt::ElideRight, room));
        }
        p.restore();
    }

private:
    // Converts millimetres to device pixels: at 96 dpi, 25.4 mm gives 96.
    double mm(double v) const { return v * m_dpi / 25.4; }

    void Emit(Op op) { m_pages.back().push_back(std::move(op)); }
    void NewPage()
    {
        m_pages.emplace_back();
        m_y = m_body.top();
    }
    // Half a pixel of tolerance still counts as the top.
    bool AtTop() const { return m_y <= m_body.top() + 0.5; }
    // Starts a new page when h does not fit below; a block taller than a page starts at the top.
    void Room(double h)
    {
        // The AtTop check keeps a block taller than the body from leaving an empty page behind; it
        // overflows from the top instead.
        if (m_y + h > m_body.bottom() && !AtTop())
            NewPage();
    }

    void Frame(QPainter &p) const
    {
        const QColor ink(40, 70, 120);
        // The outer line is 8 mm in from the page edge, the inner 3 mm inside it; each diamond is
        // 1.5 mm in from an outer corner with a half-diagonal of 2.4 mm.
        const QRectF outer(mm(8), mm(8), m_page.width() - mm(16), m_page.height() - mm(16));
        const QRectF inner = outer.adjusted(mm(3), mm(3), -mm(3), -mm(3));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ink, mm(1.2)));
        p.drawRect(outer);
        p.setPen(QPen(ink, mm(0.4)));
        p.drawRect(inner);
        // Corner ornaments: a filled diamond in each corner between the two lines.
        p.setBrush(ink);
        p.setPen(Qt::NoPen);
        const double d = mm(2.4);
        for (const QPointF &c : {outer.topLeft(), outer.topRight(), outer.bottomLeft(), outer.bottomRight()}) {
            const QPointF at = c + QPointF(c.x() < m_page.width() / 2 ? mm(1.5) : -mm(1.5),
                                           c.y() < m_page.height() / 2 ? mm(1.5) : -mm(1.5));
            p.drawPolygon(QPolygonF{at + QPointF(0, -d), at + QPointF(d, 0), at + QPointF(0, d), at + QPointF(-d, 0)});
        }
    }

    // Point size at which text fits width on one line, no smaller than a third of the size
    // nor than smallest.
    double FitSize(const QString &text, double size, bool bold, double width, double smallest = 7) const
    {
        // Steps down by 0.5 pt. Example: size 30 with smallest 7 gives a floor of 10, and text
        // stops at 10 pt even if it still overflows.
        const double least = std::max(smallest, size / 3);
        while (size > least && QFontMetricsF(ReportFont(size, bold), &m_device).horizontalAdvance(text) > width)
            size = std::max(least, size - 0.5);
        return size;
    }

    void Text(const TReportBlock &b, double width)
    {
        const double size = b.FitOneLine ? FitSize(b.Text, b.PointSize, b.Bold, width) : b.PointSize;
        const QFont f = ReportFont(size, b.Bold);
        const QFontMetricsF fm(f, &m_device);
        const int align = (b.Centered ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop;
        // Words longer than the line break anywhere instead of leaving the page.
        const int flags = kWrap | Qt::TextWrapAnywhere * (LongestWord(b.Text, fm) > width);
        // A very tall box lets the whole wrapped text be measured.
        const double h = fm.boundingRect(QRectF(0, 0, width, 1e6), flags | align, b.Text).height();
        // A heading below other content gets half a line above it; the gap counts in Room but is
        // dropped when the block lands at the top of a new page.
        const double before = b.kind == TReportBlock::Heading && !AtTop() ? fm.height() * 0.5 : 0;
        Room(before + h);
        if (!AtTop())
            m_y += before;
        const QRectF r(b.Centered ? m_body.left() : m_body.left(), m_y, b.Centered ? m_body.width() : width, h);
        const QString text = b.Text;
        Emit([r, f, flags, align, text](QPainter &p) {
            p.setFont(f);
            p.setPen(Qt::black);
            p.drawText(r, flags | align, text);
        });
        // After each text block the cursor leaves 0.35 of a line.
        m_y += h + fm.height() * 0.35;
    }

    static double LongestWord(const QString &text, const QFontMetricsF &fm)
    {
        double most = 0;
        // Words are split on runs of whitespace; empty text gives 0.
        for (const QString &w : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            most = std::max(most, fm.horizontalAdvance(w));
        return most;
    }

    void Fields(const TReportBlock &b)
    {
        const QFont lf = ReportFont(b.PointSize, true);
        const QFont vf = ReportFont(b.PointSize);
        const QFontMetricsF lfm(lf, &m_device), vfm(vf, &m_device);
        double labels = 0;
        for (const auto &[label, value] : b.FieldList)
            labels = std::min(std::max(labels, std::ceil(lfm.horizontalAdvance(label)) + 1), m_body.width() * 0.45);
        const double gap = mm(4);
        // Centred fields put the label column's right edge gap/2 left of the body centre, so
        // values start gap/2 right of it and stop 10 mm short of the right edge.
        const double labelLeft = b.Centered ? m_body.center().x() - gap / 2 - labels : m_body.left();
        const double valueLeft = labelLeft + labels + gap;
        const double valueWidth = b.Centered ? m_body.right() - valueLeft - mm(10) : m_body.right() - valueLeft;
        for (const auto &[label, value] : b.FieldList) {
            const int vflags = kWrap | Qt::TextWrapAnywhere * (LongestWord(value, vfm) > valueWidth);
            // A field row is as tall as its taller wrapped side and moves to a new page as a
            // whole.
            const double h = std::max(lfm.boundingRect(QRectF(0, 0, labels, 1e6), kWrap, label).height(),
                                      vfm.boundingRect(QRectF(0, 0, valueWidth, 1e6), vflags, value).height());
            Room(h);
            const QRectF lr(labelLeft, m_y, labels, h), vr(valueLeft, m_y, valueWidth, h);
            Emit([=](QPainter &p) {
                p.setPen(Qt::black);
                p.setFont(lf);
                p.drawText(lr, kWrap | (b.Centered ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, label);
                p.setFont(vf);
                p.drawText(vr, vflags | Qt::AlignLeft | Qt::AlignTop, value);
            });
            m_y += h + vfm.height() * 0.25;
        }
        m_y += vfm.height() * 0.4;
    }

    void Table(const TReportTable &t)
    {
        // There is at least one column even with an empty header; a missing width share counts as
        // 1. Widths {2, 1} with three columns give total 4, so columns take 50%, 25% and 25%.
        const qsizetype columns = std::max<qsizetype>(t.Header.size(), 1);
        double total = 0;
        for (qsizetype c = 0; c < columns; ++c)
            total += t.Widths.value(c, 1);
        // x holds columns + 1 boundaries, from the body's left to its right.
        std::vector<double> x{m_body.left()};
        for (qsizetype c = 0; c < columns; ++c)
            x.push_back(x.back() + m_body.width() * t.Widths.value(c, 1) / total);
        const QFont cf = ReportFont(8);
        const double pad = mm(1);
        auto inner = [&](qsizetype c) { return x[size_t(c) + 1] - x[size_t(c)] - 2 * pad; };
        // Header words shrink to their column rather than break.
        double headerSize = 8;
        // One header size serves every column: the smallest at which each single header word fits
        // its column, from 8 down to no less than 6.
        for (qsizetype c = 0; c < columns; ++c)
            for (const QString &w : t.Header.value(c).split(u' ', Qt::SkipEmptyParts))
                headerSize = std::min(headerSize, FitSize(w, 8, true, inner(c), 6));
        const QFont hf = ReportFont(headerSize, true);
        auto flagsFor = [&](const QString &text, const QFontMetricsF &fm, qsizetype c) {
            return kWrap | Qt::TextWrapAnywhere * (LongestWord(text, fm) > inner(c));
        };
        // A row is at least one line tall, plus padding above and below.
        auto rowHeight = [&](const QStringList &cells, const QFont &f) {
            const QFontMetricsF fm(f, &m_device);
            double h = fm.height();
            for (qsizetype c = 0; c < columns; ++c) {
                const QRectF room(0, 0, inner(c), 1e6);
                h = std::max(h, fm.boundingRect(room, flagsFor(cells.value(c), fm, c), cells.value(c)).height());
            }
            return h + 2 * pad;
        };
        // The drawing closure copies boundaries, flags and cells, because it runs only after Table
        // has returned.
        auto row = [&](const QStringList &cells, const QFont &f, double h, bool header) {
            const double top = m_y;
            const double line = mm(0.15);
            const QFontMetricsF fm(f, &m_device);
            QList<int> flags;
            for (qsizetype c = 0; c < columns; ++c)
                flags.append(flagsFor(cells.value(c), fm, c) | (t.RightAligned.contains(int(c)) ? Qt::AlignRight : Qt::AlignLeft));
            Emit([=](QPainter &p) {
                if (header)
                    p.fillRect(QRectF(x.front(), top, x.back() - x.front(), h), QColor(225, 230, 240));
                p.setPen(QPen(QColor(150, 150, 150), line));
                p.drawLine(QPointF(x.front(), top + h), QPointF(x.back(), top + h));
                p.setPen(Qt::black);
                p.setFont(f);
                for (qsizetype c = 0; c < columns; ++c) {
                    const QRectF r(x[size_t(c)] + pad, top + pad, x[size_t(c) + 1] - x[size_t(c)] - 2 * pad, h - 2 * pad);
                    p.drawText(r, flags[c] | Qt::AlignTop, cells.value(c));
                }
            });
            m_y += h;
        };
        const double headerH = rowHeight(t.Header, hf);
        // The header is kept on the same page as the first row.
        Room(headerH + (t.Rows.isEmpty() ? 0 : rowHeight(t.Rows.first(), cf)));
        row(t.Header, hf, headerH, true);
        for (const QStringList &cells : t.Rows) {
            const double h = rowHeight(cells, cf);
            // A row that would cross the bottom opens a new page that repeats the header; a row
            // taller than a page still overflows from there.
            if (m_y + h > m_body.bottom()) {
                NewPage();
                row(t.Header, hf, headerH, true);
            }
            row(cells, cf, h, false);
        }
        m_y += mm(4);
    }

    void Picture(const TReportBlock &b)
    {
        const QFont f = ReportFont(10, true);
        const QFontMetricsF fm(f, &m_device);
        // A caption takes 1.3 lines when present; the picture height is in millimetres.
        const double caption = b.Text.isEmpty() ? 0 : fm.height() * 1.3;
        const double h = mm(b.HeightMm);
        Room(caption + h);
        const QRectF cr(m_body.left(), m_y, m_body.width(), fm.height());
        const QRectF r(m_body.left(), m_y + caption, m_body.width(), h);
        // unit is device pixels per 96-dpi pixel, about 3.125 at 300 dpi.
        const double unit = m_dpi / 96.0;
        const QString text = b.Text;
        const TReportPaint paint = b.Paint;
        Emit([=](QPainter &p) {
            if (!text.isEmpty()) {
                p.setFont(f);
                p.setPen(Qt::black);
                p.drawText(cr, Qt::AlignLeft | Qt::AlignTop, text);
            }
            // Saving around the callback keeps its painter changes from reaching later steps.
            if (paint) {
                p.save();
                paint(p, r, unit);
                p.restore();
            }
        });
        m_y += caption + h + mm(4);
    }

    const TReport &m_report;
    const QPaintDevice &m_device;
    QSizeF m_page;
    double m_dpi;
    QRectF m_body;
    double m_y = 0;
    double m_logoBottom = 0;
    std::vector<std::vector<Op>> m_pages;
};

QPageLayout LayoutFor(const TReport &report, const QPageSize &size)
{
    // Zero margins, because Layout draws its own.
    return QPageLayout(size, report.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

}  // namespace

QPageSize TReportRenderer::DefaultPageSize(const QLocale &locale)
{
    static const QList<QLocale::Territory> letter{
        QLocale::UnitedStates, QLocale::Canada,  QLocale::Mexico,    QLocale::Philippines, QLocale::Chile,
        QLocale::Colombia,     QLocale::Venezuela, QLocale::PuertoRico, QLocale::Guatemala};
    // Any territory not listed gets A4.
    return QPageSize(letter.contains(locale.territory()) ? QPageSize::Letter : QPageSize::A4);
}

void TReportRenderer::Prepare(const TReport &report, QPagedPaintDevice &device, const QPageSize &size)
{
    device.setPageLayout(LayoutFor(report, size));
}

int TReportRenderer::Paint(const TReport &report, QPagedPaintDevice &device)
{
    // The vertical dpi serves both axes.
    const double dpi = device.logicalDpiY();
    Layout layout(report, device, QSizeF(device.width(), device.height()), dpi);
    layout.Run();
    QPainter p(&device);
    // An inactive painter, meaning the device could not be opened, answers 0; WritePdf treats that
    // as failure.
    if (!p.isActive())
        return 0;
    for (int i = 0; i < layout.PageCount(); ++i) {
        // Every page but the first needs newPage before drawing.
        if (i > 0)
            device.newPage();
        layout.PaintPage(p, i);
    }
    return layout.PageCount();
}

QList<QImage> TReportRenderer::Images(const TReport &report, const QPageSize &size, int dpi)
{
    // The probe image is only a measuring device with the page's pixel size and matching dots per
    // metre, so font metrics follow dpi: 96 dpi gives 96 / 0.0254, about 3780.
    const QRect px = LayoutFor(report, size).fullRectPixels(dpi);
    QImage probe(px.size(), QImage::Format_RGB32);
    const int dpm = int(std::lround(dpi / 0.0254));
    probe.setDotsPerMeterX(dpm);
    probe.setDotsPerMeterY(dpm);
    Layout layout(report, probe, QSizeF(px.size()), dpi);
    layout.Run();
    QList<QImage> pages;
    for (int i = 0; i < layout.PageCount(); ++i) {
        // Each page copies the probe to keep its size and resolution, then is cleared to white.
        QImage page = probe.copy();
        page.fill(Qt::white);
        QPainter p(&page);
        layout.PaintPage(p, i);
        p.end();
        pages.append(page);
    }
    return pages;
}

bool TReportRenderer::WritePdf(const TReport &report, const QString &path, const QPageSize &size, QString *error)
{
    // Drawn into memory, then written whole: a failed write leaves no half file behind.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // Layout measures at this resolution, because Paint reads the writer's dpi.
        writer.setResolution(300);
        writer.setTitle(report.Title);
        writer.setCreator(QCoreApplication::applicationName());
        Prepare(report, writer, size);
        if (Paint(report, writer) == 0) {
            if (error)
                *error = QCoreApplication::translate("TReportRenderer", "Cannot write %1").arg(path);
            return false;
        }
    }
    return AtomicWriter::WriteFile(path, buffer.data(), error);
}

bool TReportRenderer::WritePng(const TReport &report, const QString &path, const QPageSize &size, int dpi,
                               QString *error)
{
    const QList<QImage> pages = Images(report, size, dpi);
    // The gap is dpi / 12 px but at least 4, so 300 dpi gives 25 px.
    const int gap = std::max(4, dpi / 12);
    int height = 0;
    for (const QImage &pg : pages)
        height += pg.height();
    // n pages need n - 1 gaps.
    height += gap * int(std::max<qsizetype>(pages.size() - 1, 0));
    QImage all(pages.first().width(), height, QImage::Format_RGB32);
    all.setDotsPerMeterX(pages.first().dotsPerMeterX());
    all.setDotsPerMeterY(pages.first().dotsPerMeterY());
    // The grey fill shows only in the gaps.
    all.fill(QColor(160, 160, 160));
    QPainter p(&all);
    int y = 0;
    for (const QImage &pg : pages) {
        p.drawImage(0, y, pg);
        y += pg.height() + gap;
    }
    p.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter w(&buffer, "png");
    // Encoding fails with the image writer's message; nothing reaches the disk then.
    if (!w.write(all)) {
        if (error)
            *error = QCoreApplication::translate("TReportRenderer", "Cannot write %1: %2").arg(path, w.errorString());
        return false;
    }
    return AtomicWriter::WriteFile(path, buffer.data(), error);
}

}  // namespace kv
