#pragma once
// A small bar or line chart drawn with QPainter: values with labels, reference lines with
// texts and colours, a fixed value range. Values outside the range are drawn at its edge.
#include "ResultFeedback.h"

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QStringList>
#include <QWidget>

namespace kv {

class TGraph : public QWidget {
    Q_OBJECT
public:
    enum GraphType { gtBar, gtLine };

    explicit TGraph(QWidget *parent = nullptr);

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

    // Parallel lists: values with their labels and styles ("Bold" or empty); reference lines
    // with their texts and colours, ascending by value.
    QStringList Values, Labels, Styles;
    QStringList LineValues, LineTexts;
    QList<QColor> LineColors;

    GraphType graphType() const { return m_type; }
    void SetGraphType(GraphType t);
    void AddValue(const QString &text, bool bold, double value);
    void AddLine(const QString &text, const QColor &color, double value);
    void Clear();
    // Bars and reference lines of a chart.
    void SetData(const TChartData &data);

    int Count() const { return int(Values.size()); }
    double Value(int i) const;
    // Where the plot lies and where a value's bar or point is drawn, in widget coordinates.
    QRectF PlotRect() const;
    QRectF BarRect(int i) const;
    QPointF PointAt(int i) const;
    double YOf(double value) const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    GraphType m_type = gtBar;
};

}  // namespace kv
