#include "Graph.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace kv {

namespace {
constexpr int kLeftMargin = 36;
constexpr int kTopMargin = 8;
constexpr int kBottomMargin = 20;
constexpr int kGap = 4;
}  // namespace

TGraph::TGraph(QWidget *parent) : QWidget(parent)
{
    resize(400, 250);
    QFont f = font();
    f.setPointSize(10);
    setFont(f);
    VLineFont = f;
    VLineFont.setBold(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void TGraph::SetGraphType(GraphType t)
{
    m_type = t;
    update();
}

void TGraph::AddValue(const QString &text, bool bold, double value)
{
    Values << QString::number(value);
    Labels << text;
    Styles << (bold ? QStringLiteral("Bold") : QString());
    update();
}

void TGraph::AddLine(const QString &text, const QColor &color, double value)
{
    qsizetype at = 0;
    while (at < LineValues.size() && LineValues[at].toDouble() <= value)
        ++at;
    LineValues.insert(at, QString::number(value));
    LineTexts.insert(at, text);
    LineColors.insert(at, color);
    update();
}

void TGraph::Clear()
{
    Values.clear();
    Labels.clear();
    Styles.clear();
    LineValues.clear();
    LineTexts.clear();
    LineColors.clear();
    update();
}

void TGraph::SetData(const TChartData &data)
{
    Clear();
    for (const TChartLine &l : data.Lines)
        AddLine(l.Text, QColor::fromRgb(l.Rgb), l.Value);
    for (const TChartBar &b : data.Bars)
        AddValue(b.Label, b.Bold, b.Value);
}

double TGraph::Value(int i) const
{
    return i >= 0 && i < Values.size() ? Values[i].toDouble() : 0;
}

QRectF TGraph::PlotRect() const
{
    // Room on the right for the widest reference-line text.
    const QFontMetrics fm(VLineFont);
    int right = kGap;
    for (const QString &t : LineTexts)
        right = std::max(right, fm.horizontalAdvance(t) + 2 * kGap);
    const int left = ShowYValues ? kLeftMargin : kGap;
    const int bottom = ShowXValues ? kBottomMargin : kGap;
    const double w = std::max(1, width() - left - right);
    const double h = std::max(1, height() - kTopMargin - bottom);
    return QRectF(left, kTopMargin, w, h);
}

double TGraph::YOf(double value) const
{
    const QRectF plot = PlotRect();
    const double range = MaxValue > MinValue ? MaxValue - MinValue : 1;
    const double v = std::clamp(value, MinValue, MinValue + range);
    return plot.bottom() - (v - MinValue) / range * plot.height();
}

QRectF TGraph::BarRect(int i) const
{
    const QRectF plot = PlotRect();
    const int n = std::max(1, Count());
    const double slot = plot.width() / n;
    const double barWidth = slot * 0.6;
    const double x = plot.left() + slot * i + (slot - barWidth) / 2;
    const double top = YOf(Value(i));
    return QRectF(x, top, barWidth, plot.bottom() - top);
}

QPointF TGraph::PointAt(int i) const
{
    const QRectF plot = PlotRect();
    const double slot = plot.width() / std::max(1, Count());
    return QPointF(plot.left() + slot * (i + 0.5), YOf(Value(i)));
}

void TGraph::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF plot = PlotRect();
    p.fillRect(plot, VGroundBrush);

    const QFontMetrics fm(font());
    p.setFont(font());
    if (VValueInterval > 0) {
        p.setPen(QPen(QColor(220, 220, 220), 1));
        for (double v = MinValue + VValueInterval; v < MaxValue; v += VValueInterval)
            p.drawLine(QPointF(plot.left(), YOf(v)), QPointF(plot.right(), YOf(v)));
    }
    if (ShowYValues) {
        p.setPen(palette().color(QPalette::WindowText));
        QList<double> marks{MaxValue};
        if (ShowZeroOnY)
            marks << MinValue;
        if (VValueInterval > 0)
            for (double v = MinValue + VValueInterval; v < MaxValue; v += VValueInterval)
                marks << v;
        for (double v : marks) {
            const QRectF r(0, YOf(v) - fm.height() / 2.0, plot.left() - kGap, fm.height());
            p.drawText(r, Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
        }
    }

    // Reference lines with their texts beside the plot.
    p.setFont(VLineFont);
    for (qsizetype i = 0; i < LineValues.size(); ++i) {
        QPen pen = VLinePen;
        if (UseLineColors && i < LineColors.size())
            pen.setColor(LineColors[i]);
        p.setPen(pen);
        const double y = YOf(LineValues[i].toDouble());
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        const QFontMetrics lfm(VLineFont);
        p.drawText(QPointF(plot.right() + kGap, y + lfm.ascent() / 2.0 - 1), LineTexts.value(i));
    }

    p.setClipRect(plot.adjusted(0, -1, 1, 1));
    if (m_type == gtBar) {
        for (int i = 0; i < Count(); ++i) {
            const QRectF r = BarRect(i);
            if (r.height() <= 0)
                continue;
            p.setPen(VGraphPen);
            p.setBrush(HighlightLastBar && i == Count() - 1 ? QBrush(HighlightColor) : VGraphBrush);
            p.drawRect(r);
        }
    } else if (Count() > 0) {
        QPolygonF line;
        for (int i = 0; i < Count(); ++i)
            line << PointAt(i);
        p.setPen(VGraphPen);
        p.drawPolyline(line);
        if (ShowMarks)
            for (const QPointF &pt : line) {
                p.drawLine(pt + QPointF(-3, -3), pt + QPointF(3, 3));
                p.drawLine(pt + QPointF(-3, 3), pt + QPointF(3, -3));
            }
    }
    p.setClipping(false);

    if (ShowXValues) {
        const double slot = plot.width() / std::max(1, Count());
        p.setPen(palette().color(QPalette::WindowText));
        for (int i = 0; i < Count(); ++i) {
            QFont f = font();
            f.setBold(Styles.value(i) == QLatin1String("Bold"));
            p.setFont(f);
            const QRectF r(plot.left() + slot * i, plot.bottom() + 1, slot, kBottomMargin - 1);
            p.drawText(r, Qt::AlignHCenter | Qt::AlignTop, Labels.value(i));
        }
    }

    p.setPen(VFramePen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
}

}  // namespace kv
