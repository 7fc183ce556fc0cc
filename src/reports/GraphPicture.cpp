/*
 * Stores a chart's bars and reference lines as parallel lists and draws them with a QPainter.
 * PlotRectIn reserves margins for the axis labels and line texts. YOf maps a value onto the plot's
 * height within MinValue to MaxValue, and BarRectIn and PointAtIn place item i in its equal-width
 * slot. Paint uses all of these, so a caller that passes the same plot rectangle gets the same
 * geometry. Margins, marks and pen widths are multiplied by Unit so printer output keeps the
 * screen proportions.
 */
#include "GraphPicture.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace kv {

namespace {
constexpr int kLeftMargin = 36;
constexpr int kTopMargin = 8;
constexpr int kBottomMargin = 20;
constexpr int kGap = 4;

QFontMetricsF Metrics(const QFont &f, const QPaintDevice *device)
{
    return device ? QFontMetricsF(f, device) : QFontMetricsF(f);
}
}  // namespace

void TGraphPicture::AddValue(const QString &text, bool bold, double value)
{
    Values << QString::number(value);
    Labels << text;
    Styles << (bold ? QStringLiteral("Bold") : QString());
}

void TGraphPicture::AddLine(const QString &text, const QColor &color, double value)
{
    qsizetype at = 0;
    // Walks past every line whose value is at or below the new one, keeping the lists ascending;
    // lines of equal value keep the order they were added in.
    while (at < LineValues.size() && LineValues[at].toDouble() <= value)
        ++at;
    LineValues.insert(at, QString::number(value));
    LineTexts.insert(at, text);
    LineColors.insert(at, color);
}

void TGraphPicture::Clear()
{
    Values.clear();
    Labels.clear();
    Styles.clear();
    LineValues.clear();
    LineTexts.clear();
    LineColors.clear();
}

void TGraphPicture::SetData(const TChartData &data)
{
    Clear();
    for (const TChartLine &l : data.Lines)
        AddLine(l.Text, QColor::fromRgb(l.Rgb), l.Value);
    for (const TChartBar &b : data.Bars)
        AddValue(b.Label, b.Bold, b.Value);
}

double TGraphPicture::Value(int i) const
{
    return i >= 0 && i < Values.size() ? Values[i].toDouble() : 0;
}

QRectF TGraphPicture::PlotRectIn(const QRectF &area, const QPaintDevice *device) const
{
    // Room on the right for the widest reference-line text.
    const QFontMetricsF fm = Metrics(VLineFont, device);
    double right = kGap * Unit;
    // The right margin is the widest line text plus a gap on each side, and at least one gap.
    for (const QString &t : LineTexts)
        right = std::max(right, std::ceil(fm.horizontalAdvance(t)) + 2 * kGap * Unit);
    const double left = (ShowYValues ? kLeftMargin : kGap) * Unit;
    const double bottom = (ShowXValues ? kBottomMargin : kGap) * Unit;
    // Width and height never drop below 1, even in an area smaller than its margins.
    const double w = std::max(1.0, area.width() - left - right);
    const double h = std::max(1.0, area.height() - kTopMargin * Unit - bottom);
    return QRectF(area.left() + left, area.top() + kTopMargin * Unit, w, h);
}

double TGraphPicture::YOf(double value, const QRectF &plot) const
{
    // With MaxValue not above MinValue the range is taken as 1. Example: Min 0, Max 100 and a plot
    // with bottom 200 and height 100 put value 25 at 200 - 0.25 * 100 = 175, while value 150 is
    // clamped to 100 and lands at the top, y 100.
    const double range = MaxValue > MinValue ? MaxValue - MinValue : 1;
    const double v = std::clamp(value, MinValue, MinValue + range);
    return plot.bottom() - (v - MinValue) / range * plot.height();
}

QRectF TGraphPicture::BarRectIn(int i, const QRectF &plot) const
{
    const int n = std::max(1, Count());
    // Each item gets an equal slot with its bar centred in 60 % of it: width 300 with three values
    // gives slots of 100 and bars 60 wide, and bar 1 starts at left + 120.
    const double slot = plot.width() / n;
    const double barWidth = slot * 0.6;
    const double x = plot.left() + slot * i + (slot - barWidth) / 2;
    const double top = YOf(Value(i), plot);
    return QRectF(x, top, barWidth, plot.bottom() - top);
}

QPointF TGraphPicture::PointAtIn(int i, const QRectF &plot) const
{
    const double slot = plot.width() / std::max(1, Count());
    return QPointF(plot.left() + slot * (i + 0.5), YOf(Value(i), plot));
}

void TGraphPicture::Paint(QPainter &p, const QRectF &area, const QFont &font, const QColor &textColor) const
{
    p.save();
    const QRectF plot = PlotRectIn(area, p.device());
    p.fillRect(plot, VGroundBrush);
    auto scaled = [this](QPen pen) {
        // Pens thinner than 1, cosmetic width 0 included, are drawn 1 wide and then scaled by
        // Unit.
        pen.setWidthF(std::max(1.0, pen.widthF()) * Unit);
        return pen;
    };

    const QFontMetricsF fm(font, p.device());
    p.setFont(font);
    if (VValueInterval > 0) {
        p.setPen(scaled(QPen(QColor(220, 220, 220), 1)));
        for (double v = MinValue + VValueInterval; v < MaxValue; v += VValueInterval)
            p.drawLine(QPointF(plot.left(), YOf(v, plot)), QPointF(plot.right(), YOf(v, plot)));
    }
    if (ShowYValues) {
        p.setPen(textColor);
        QList<double> marks{MaxValue};
        if (ShowZeroOnY)
            marks << MinValue;
        if (VValueInterval > 0)
            for (double v = MinValue + VValueInterval; v < MaxValue; v += VValueInterval)
                marks << v;
        for (double v : marks) {
            // Each label is right-aligned in a box running from the area's left edge to one gap
            // before the plot, centred on its value's height.
            const QRectF r(area.left(), YOf(v, plot) - fm.height() / 2.0, plot.left() - area.left() - kGap * Unit,
                           fm.height());
            p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
        }
    }

    // Reference lines with their texts beside the plot.
    p.setFont(VLineFont);
    const QFontMetricsF lfm(VLineFont, p.device());
    for (qsizetype i = 0; i < LineValues.size(); ++i) {
        QPen pen = scaled(VLinePen);
        if (UseLineColors && i < LineColors.size())
            pen.setColor(LineColors[i]);
        p.setPen(pen);
        const double y = YOf(LineValues[i].toDouble(), plot);
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        // The text sits one gap right of the plot, with its baseline half an ascent below the line
        // so that it centres on it.
        p.drawText(QPointF(plot.right() + kGap * Unit, y + lfm.ascent() / 2.0 - Unit), LineTexts.value(i));
    }

    // The clip reaches one Unit past the plot's top, right and bottom so that pens at the edges
    // are drawn whole.
    p.setClipRect(plot.adjusted(0, -Unit, Unit, Unit));
    if (Type == gtBar) {
        for (int i = 0; i < Count(); ++i) {
            const QRectF r = BarRectIn(i, plot);
            // A value at or below MinValue gives a zero-height bar, which is not drawn.
            if (r.height() <= 0)
                continue;
            p.setPen(scaled(VGraphPen));
            p.setBrush(HighlightLastBar && i == Count() - 1 ? QBrush(HighlightColor) : VGraphBrush);
            p.drawRect(r);
        }
    } else if (Count() > 0) {
        QPolygonF line;
        for (int i = 0; i < Count(); ++i)
            line << PointAtIn(i, plot);
        p.setPen(scaled(VGraphPen));
        p.drawPolyline(line);
        if (ShowMarks) {
            const double m = 3 * Unit;
            for (const QPointF &pt : line) {
                p.drawLine(pt + QPointF(-m, -m), pt + QPointF(m, m));
                p.drawLine(pt + QPointF(-m, m), pt + QPointF(m, -m));
            }
        }
    }
    p.setClipping(false);

    if (ShowXValues) {
        const double slot = plot.width() / std::max(1, Count());
        p.setPen(textColor);
        for (int i = 0; i < Count(); ++i) {
            QFont f = font;
            f.setBold(Styles.value(i) == QLatin1String("Bold"));
            p.setFont(f);
            // A label wider than its slot is centred under it rather than left out.
            const double w = std::max(slot, QFontMetricsF(f, p.device()).horizontalAdvance(Labels.value(i)) + 2 * Unit);
            const QRectF r(plot.left() + slot * (i + 0.5) - w / 2, plot.bottom() + Unit, w, (kBottomMargin - 1) * Unit);
            p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, Labels.value(i));
        }
    }

    p.setPen(scaled(VFramePen));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
    p.restore();
}

}  // namespace kv
