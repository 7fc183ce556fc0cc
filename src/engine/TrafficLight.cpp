/*
 * Paints the rhythm light as three outlined circles at y 5, 40 and 75 (red, yellow, green) on a
 * blue ground, each with its caption to the right. Only the circle whose state equals m_state is
 * filled, and its caption is drawn in dark blue. SetState stores the state and asks for a repaint.
 */
#include "TrafficLight.h"

#include <QPainter>

namespace kv {

TTrafficLightLcd::TTrafficLightLcd(QWidget *parent) : QWidget(parent)
{
    // 110 pixels fits the three 30-pixel circles, which start at 5, 40 and 75 and end at 105.
    resize(50, 110);
}

void TTrafficLightLcd::SetState(int state)
{
    // An unchanged state skips update(). KeyPressed sets the state on every rhythm sample.
    if (state == m_state)
        return;
    m_state = state;
    update();
}

void TTrafficLightLcd::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), QColor(53, 79, 177));
    // Bold Verdana 10 at 96 dpi: 13 pixels of DejaVu Sans, which Qt scales for the screen.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13);
    f.setBold(true);
    p.setFont(f);
    struct Light {
        int state, y;
        QColor fill;
        // A reference to the caption member, which lives as long as the widget; the strings are
        // not copied for each paint.
        const QString &caption;
    };
    const Light lights[] = {{3, 5, QColor(255, 0, 128), RedCaption},
                            {2, 40, QColor(248, 218, 50), YellowCaption},
                            {1, 75, QColor(165, 206, 173), GreenCaption}};
    for (const Light &l : lights) {
        const bool lit = l.state == m_state;
        const QRect circle(5, l.y, 30, 30);
        p.setPen(lit ? l.fill : QColor(234, 231, 255));
        p.setBrush(lit ? QBrush(l.fill) : Qt::NoBrush);
        p.drawEllipse(circle);
        p.setPen(lit ? QColor(0, 0, 132) : QColor(234, 231, 255));
        // The caption fills the space from x 40 to the right edge; max keeps the width at 0 on a
        // widget narrower than 40.
        p.drawText(QRect(40, l.y, std::max(0, width() - 40), 30), Qt::AlignLeft | Qt::AlignVCenter, l.caption);
    }
}

}  // namespace kv
