/*
 * Paints small pictures in code instead of loading them: a pair of hands, a row of five lamps, an
 * OK tick, a fail cross and a gradient title band. Each function starts from a transparent
 * premultiplied ARGB image, paints on it with QPainter and returns it. All of them except the
 * title band turn antialiasing on.
 */
#include "DrawnPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kv {

namespace {

// QImage leaves new pixel data uninitialised, so the fill ensures that every unpainted pixel is
// see-through.
QImage Blank(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// One hand: a palm and five fingers running from the palm to their tips.
void Hand(QPainter &p, bool right)
{
    // Left hand fingertips (little, ring, middle, index, thumb) and where the fingers leave
    // the palm; the right hand is the mirror image.
    const QPointF tips[] = {{15, 89}, {38, 58}, {58, 38}, {90, 45}, {149, 104}};
    // Listed in the same finger order as tips, and widths gives each finger's stroke width in that
    // order too.
    const QPointF roots[] = {{42, 122}, {58, 112}, {74, 108}, {94, 110}, {112, 124}};
    const double widths[] = {17, 19, 20, 20, 22};
    // Mirrors about x = 178, so the left little-finger tip (15, 89) lands at (341, 89) for the
    // right hand.
    auto at = [right](QPointF q) { return right ? QPointF(356 - q.x(), q.y()) : q; };
    const QColor skin(0xF6, 0xDD, 0xC8), line(0xB8, 0x8E, 0x74);
    for (int pass = 0; pass < 2; ++pass) {
        // Outline first, then the skin over it, so the fingers merge into the palm.
        const double grow = pass == 0 ? 3 : 0;
        const QColor c = pass == 0 ? line : skin;
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // For the right hand this is 356 − 30 − 84 = 242, so the palm spans 242 to 326, mirroring
        // 30 to 114.
        const double palmLeft = right ? 356 - 30 - 84 : 30;
        p.drawEllipse(QRectF(palmLeft - grow, 100 - grow, 84 + 2 * grow, 64 + 2 * grow));
        for (int i = 0; i < 5; ++i) {
            QPen pen(c, widths[i] + 2 * grow, Qt::SolidLine, Qt::RoundCap);
            p.setPen(pen);
            const QPointF tip = at(tips[i]);
            // The tip circle's centre sits a little inside the finger's end.
            const QPointF dir =
                (tip - at(roots[i])) / std::hypot(tip.x() - at(roots[i]).x(), tip.y() - at(roots[i]).y());
            p.drawLine(at(roots[i]), tip + dir * 2);
        }
    }
    // Nails.
    p.setPen(QPen(line, 1));
    p.setBrush(QColor(0xFB, 0xEC, 0xE2));
    // Painted after both passes, so the nails lie on top of the skin with a thin outline.
    for (const QPointF &t : tips)
        p.drawEllipse(at(t), 5, 5);
}

} // namespace

QImage DrawnHandsPicture()
{
    // 360 by 130 pixels holds both hands, since the mirrored hand reaches no further right than x
    // = 356.
    QImage img = Blank(360, 130);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    Hand(p, false);
    Hand(p, true);
    return img;
}

QImage DrawnLampsPicture(bool lit, const QColor &colour)
{
    QImage img = Blank(130, 33);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < 5; ++i) {
        // Lamps are 22 pixels wide and 25 pixels apart, so the fifth ends at x = 126, inside the
        // 130-pixel image.
        const QRectF r(4 + i * 25, 5, 22, 22);
        // Moving the centre 4 pixels up and left places the highlight on the upper-left of each
        // lamp.
        QRadialGradient g(r.center() - QPointF(4, 4), 14);
        // Unlit lamps are always grey, whatever colour is passed in.
        const QColor base = lit ? colour : QColor(0xB0, 0xB0, 0xB0);
        g.setColorAt(0, base.lighter(150));
        g.setColorAt(1, base.darker(lit ? 110 : 130));
        p.setPen(QPen(base.darker(170), 1));
        p.setBrush(g);
        p.drawEllipse(r);
    }
    return img;
}

QImage DrawnKeysOkPicture()
{
    QImage img = Blank(48, 48);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(0x1E, 0x8A, 0x3C), 2));
    p.setBrush(QColor(0xDD, 0xF5, 0xE2));
    // The same disc as the fail picture, drawn in green instead of red.
    p.drawEllipse(QRectF(3, 3, 42, 42));
    p.setPen(QPen(QColor(0x1E, 0x8A, 0x3C), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(14, 25), QPointF(21, 32), QPointF(35, 16)}));
    return img;
}

QImage DrawnKeysFailPicture()
{
    QImage img = Blank(48, 48);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(0xC0, 0x1E, 0x2C), 2));
    p.setBrush(QColor(0xFA, 0xDF, 0xE0));
    p.drawEllipse(QRectF(3, 3, 42, 42));
    p.setPen(QPen(QColor(0xC0, 0x1E, 0x2C), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 16), QPointF(32, 32));
    p.drawLine(QPointF(32, 16), QPointF(16, 32));
    return img;
}

QImage DrawnTitleBand(const QSize &size, const QColor &colour)
{
    // An empty size gives a null image rather than a painter on zero pixels.
    if (size.isEmpty())
        return {};
    QImage img = Blank(size.width(), size.height());
    QPainter p(&img);
    // Shades from a lighter tint at the top to the given colour at the bottom.
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, colour.lighter(130));
    g.setColorAt(1, colour);
    p.fillRect(img.rect(), g);
    // A darker one-pixel line along the bottom row.
    p.fillRect(QRect(0, size.height() - 1, size.width(), 1), colour.darker(140));
    return img;
}

} // namespace kv
