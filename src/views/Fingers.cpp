/*
 * Paints the hands picture, scaled to the widget with its aspect kept, and draws circles over the
 * fingertips that are lit. A finger can be lit alone or as part of a bitset. Fingertip centres are
 * held in picture pixels and multiplied by Scale, so the circles stay on the picture as the widget
 * resizes. Each setter clears the other lighting mode where needed and asks for a repaint.
 */
#include "Fingers.h"

#include "DrawnPictures.h"
#include "KeyPalette.h"

#include <QPainter>

#include <array>

namespace kv {

namespace {

// Fingertip centres in the hands picture, fingers 1..10.
constexpr std::array<QPoint, 10> kCentres = {{
    {15, 89},
    {38, 58},
    {58, 38},
    {90, 45},
    {263, 49},
    {290, 39},
    {316, 56},
    {341, 92},
    {213, 105},
    {149, 104},
}};
// The radius is in picture pixels and is scaled together with the centres.
constexpr int kRadius = 10;

} // namespace

TFingers::TFingers(QWidget *parent) : QWidget(parent), m_handPic(DrawnHandsPicture()), m_colourOff(KeyboardColourOff())
{
    setObjectName(QStringLiteral("Fingers"));
}

void TFingers::SetFinger(int n)
{
    // Clearing the set means only finger n is lit.
    m_fingers = 0;
    m_finger = n;
    update();
}

void TFingers::ShowFingers(FingerSet fingers)
{
    m_fingers = fingers;
    m_finger = -1;
    update();
}

void TFingers::SetHandPic(const QImage &picture)
{
    m_handPic = picture;
    updateGeometry();
    update();
}

void TFingers::SetColourOff(bool off)
{
    m_colourOff = off;
    update();
}

bool TFingers::Shows(int n) const
{
    // Finger n uses bit n, not n - 1, so finger 1 is the value 2 and bit 0 is never read; -1, 0
    // and numbers above 10 are never lit.
    return n >= 1 && n <= 10 && (m_finger == n || (m_fingers & FingerSet(1u << n)));
}

QSize TFingers::BaseSize() const
{
    // A null picture still gives 360 × 130, so sizeHint and the centres keep the drawn picture's
    // proportions.
    return m_handPic.isNull() ? QSize(360, 130) : m_handPic.size();
}

double TFingers::Scale() const
{
    const QSize base = BaseSize();
    if (base.isEmpty())
        return 1;
    // The smaller ratio keeps the aspect. For example, a 720 × 130 widget showing a 360 × 130
    // picture gives min(2, 1) = 1.
    return std::min(double(width()) / base.width(), double(height()) / base.height());
}

QPointF TFingers::FingerCentre(int n) const
{
    if (n < 1 || n > 10)
        return {};
    // For example, finger 2 at (38, 58) with a scale of 2 is centred at (76, 116).
    return QPointF(kCentres[size_t(n - 1)]) * Scale();
}

QSize TFingers::sizeHint() const
{
    return BaseSize();
}

void TFingers::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const double s = Scale();
    if (!m_handPic.isNull())
        p.drawImage(QRectF(0, 0, m_handPic.width() * s, m_handPic.height() * s), m_handPic);
    for (int n = 1; n <= 10; ++n) {
        if (!Shows(n))
            continue;
        // The pen width never drops below 1, so outlines stay visible when the picture is scaled
        // down.
        p.setPen(QPen(BgrColor(FingerOutlineBgr(n, m_colourOff)), std::max(1.0, s)));
        p.setBrush(BgrColor(FingerFillBgr(n, m_colourOff)));
        p.drawEllipse(FingerCentre(n), kRadius * s, kRadius * s);
    }
}

} // namespace kv
