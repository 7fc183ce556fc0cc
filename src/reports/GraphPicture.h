#pragma once
// A small bar or line chart drawn with any QPainter: values with labels, reference lines with
// texts and colours, a fixed value range. The result views' graph widget and the printed
// reports draw through it. Values outside the range are drawn at its edge.
#include "ResultFeedback.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPen>
#include <QRectF>
#include <QStringList>

class QPainter;
class QPaintDevice;

namespace kv {

class TGraphPicture {
public:
    enum GraphType { gtBar, gtLine };

    QBrush VGroundBrush{Qt::white};
    QPen VGraphPen{QColor(Qt::black), 1};
    QBrush VGraphBrush{Qt::NoBrush};
    QPen VFramePen{QColor(Qt::black), 1};
    QPen VLinePen{QColor(132, 175, 84), 1, Qt::SolidLine};
    QFont VLineFont;
    double VValueInterval = 0;  // grid spacing; 0: no grid
    double MinValue = 0, MaxValue = 100;
    bool ShowXValues = true, ShowYValues = true, ShowMarks = true, ShowZeroOnY = true, UseLineColors = true;
    bool HighlightLastBar = false;
    QColor HighlightColor{255, 170, 60};
    GraphType Type = gtBar;
    // Device pixels per screen pixel: margins, marks and pens grow with it on a printer.
    double Unit = 1;

    // Parallel lists: values with their labels and styles ("Bold" or empty); reference lines
    // with their texts and colours, ascending by value.
    QStringList Values, Labels, Styles;
    QStringList LineValues, LineTexts;
    QList<QColor> LineColors;

    void AddValue(const QString &text, bool bold, double value);
    void AddLine(const QString &text, const QColor &color, double value);
    void Clear();
    // Bars and reference lines of a chart.
    void SetData(const TChartData &data);

    int Count() const { return int(Values.size()); }
    double Value(int i) const;
    // Where the plot lies within area, measured for device (none: the screen).
    QRectF PlotRectIn(const QRectF &area, const QPaintDevice *device = nullptr) const;
    double YOf(double value, const QRectF &plot) const;
    QRectF BarRectIn(int i, const QRectF &plot) const;
    QPointF PointAtIn(int i, const QRectF &plot) const;

    // Draws the chart into area with font for the axis labels in textColor.
    void Paint(QPainter &p, const QRectF &area, const QFont &font, const QColor &textColor = Qt::black) const;
};

}  // namespace kv
