#pragma once
// The chart widget of the result views; the chart itself is drawn by TGraphPicture.
#include "GraphPicture.h"

#include <QWidget>

namespace kv {

class TGraph : public QWidget, public TGraphPicture {
    Q_OBJECT
public:
    explicit TGraph(QWidget *parent = nullptr);

    GraphType graphType() const { return Type; }
    void SetGraphType(GraphType t);
    void AddValue(const QString &text, bool bold, double value);
    void AddLine(const QString &text, const QColor &color, double value);
    void Clear();
    // Bars and reference lines of a chart.
    void SetData(const TChartData &data);

    // Where the plot lies and where a value's bar or point is drawn, in widget coordinates.
    QRectF PlotRect() const { return PlotRectIn(QRectF(rect())); }
    QRectF BarRect(int i) const { return BarRectIn(i, PlotRect()); }
    QPointF PointAt(int i) const { return PointAtIn(i, PlotRect()); }
    double YOf(double value) const { return TGraphPicture::YOf(value, PlotRect()); }

protected:
    void paintEvent(QPaintEvent *e) override;
};

}  // namespace kv
