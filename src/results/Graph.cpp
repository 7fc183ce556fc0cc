/*
 * TGraph is a widget that is also a TGraphPicture, so the chart's data and drawing live in the
 * picture while the widget only repaints it. Each mutator passes its change to the picture and
 * then calls update() to schedule a repaint. paintEvent draws the whole chart into the widget's
 * rectangle, using the widget's font and text colour. The constructor gives the widget a white
 * background and a 10-point font, plus a bold copy of that font in VLineFont.
 */
#include "Graph.h"

#include <QPainter>

namespace kv {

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
    Type = t;
    update();
}

void TGraph::AddValue(const QString &text, bool bold, double value)
{
    TGraphPicture::AddValue(text, bold, value);
    update();
}

void TGraph::AddLine(const QString &text, const QColor &color, double value)
{
    TGraphPicture::AddLine(text, color, value);
    update();
}

void TGraph::Clear()
{
    TGraphPicture::Clear();
    update();
}

void TGraph::SetData(const TChartData &data)
{
    TGraphPicture::SetData(data);
    update();
}

void TGraph::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    Paint(p, QRectF(rect()), font(), palette().color(QPalette::WindowText));
}

}  // namespace kv
