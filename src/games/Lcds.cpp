/*
 * Draws a row of small pictures: the first Missed use the missed picture and the rest the normal
 * one. The widget sizes itself to fit them. Every setter goes through Fit, so size and paint
 * follow each change. BubbleMarker paints one such picture.
 */
#include "Lcds.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kv {

TMissedLcd::TMissedLcd(QWidget *parent) : QWidget(parent)
{
    resize(50, 10);
}

void TMissedLcd::Fit()
{
    // Logical size (device pixels divided by the pixmap's pixel ratio), so widths add up the same
    // on any screen.
    const auto logical = [](const QPixmap &p) { return p.isNull() ? QSizeF() : p.deviceIndependentSize(); };
    const QSizeF n = logical(NormalBmp), m = logical(MissedBmp);
    double width = 0;
    for (int i = 0; i < vTotal; ++i)
        width += (i < vMissed ? m : n).width();
    const double height = std::max(n.height(), m.height());
    // With no pictures or a total of 0, the widget keeps its last size (50 x 10 at first).
    // Example: total 3, missed 1, both markers 21 x 20, gives 63 x 20.
    if (vTotal > 0 && width > 0)
        resize(int(std::ceil(width)), int(std::ceil(height)));
    update();
}

void TMissedLcd::SetTotal(int total)
{
    if (total == vTotal)
        return;
    // Negative counts are stored as 0; the equality test runs on the raw value first.
    vTotal = std::max(0, total);
    Fit();
}

void TMissedLcd::SetMissed(int missed)
{
    if (missed == vMissed)
        return;
    vMissed = std::max(0, missed);
    Fit();
}

void TMissedLcd::SetPictures(const QPixmap &normal, const QPixmap &missed)
{
    NormalBmp = normal;
    MissedBmp = missed;
    Fit();
}

void TMissedLcd::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Color);
    double x = 0;
    for (int i = 0; i < vTotal; ++i) {
        const QPixmap &pic = i < vMissed ? MissedBmp : NormalBmp;
        // A null picture takes no room, matching the width Fit gave it.
        if (pic.isNull())
            continue;
        p.drawPixmap(QPointF(x, 0), pic);
        x += pic.deviceIndependentSize().width();
    }
}

QPixmap BubbleMarker(bool lost, qreal dpr)
{
    // Allocated in device pixels and then tagged with dpr, so the drawing below uses logical
    // coordinates.
    QPixmap pic(QSize(21, 20) * dpr);
    pic.setDevicePixelRatio(dpr);
    pic.fill(Qt::transparent);
    QPainter p(&pic);
    p.setRenderHint(QPainter::Antialiasing);
    // The 16 x 16 circle sits inside 21 x 20 with room for the 1.5 pen.
    const QRectF r(2.5, 2, 16, 16);
    p.setPen(QPen(QColor(255, 255, 255), 1.5));
    p.setBrush(lost ? QColor(255, 1, 79) : QColor(112, 185, 7, 90));
    p.drawEllipse(r);
    if (lost) {
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(7, 6.5), QPointF(14, 13.5));
        p.drawLine(QPointF(14, 6.5), QPointF(7, 13.5));
    }
    return pic;
}

}  // namespace kv
