/*
 * Draws every course-tree picture with QPainter instead of loading image files. Each Draw function
 * works on a 16 x 16 grid. Render fills a transparent pixmap, scales the painter to the pixmap's
 * size and has DrawImage pick the drawing by image number. The public functions build icons from
 * pixmaps at 16, 20, 24 and 32 pixels and keep them in function-local statics, so each picture is
 * drawn once per run.
 */
#include "TreeIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>

namespace kv::app {
namespace {

// Everything is drawn on a 16 x 16 grid and scaled to the pixmap size.
void DrawBook(QPainter &p, bool open)
{
    if (open) {
        p.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 0.8));
        p.setBrush(QColor(0xf4, 0xf7, 0xfc));
        QPainterPath left, right;
        left.moveTo(8, 4);
        // The left page's top and bottom edges curve away from the spine at x = 8, and the right
        // page mirrors it.
        left.cubicTo(6, 2.5, 3, 2.5, 1, 3.5);
        left.lineTo(1, 13);
        left.cubicTo(3, 12, 6, 12, 8, 13.5);
        left.closeSubpath();
        right.moveTo(8, 4);
        right.cubicTo(10, 2.5, 13, 2.5, 15, 3.5);
        right.lineTo(15, 13);
        right.cubicTo(13, 12, 10, 12, 8, 13.5);
        right.closeSubpath();
        p.drawPath(left);
        p.drawPath(right);
        p.setPen(QPen(QColor(0x6f, 0x8f, 0xbf), 0.6));
        for (double y : {5.5, 7.5, 9.5}) {
            // Each text line drops by 0.4 toward the spine on both pages, following the curve of
            // the open pages.
            p.drawLine(QPointF(2.5, y), QPointF(6.5, y + 0.4));
            p.drawLine(QPointF(9.5, y + 0.4), QPointF(13.5, y));
        }
    } else {
        p.setPen(QPen(QColor(0x1f, 0x4e, 0x8c), 0.8));
        p.setBrush(QColor(0x3d, 0x7e, 0xd6));
        p.drawRoundedRect(QRectF(3, 1.5, 10.5, 13), 1, 1);
        p.setBrush(QColor(0xf4, 0xf4, 0xea));
        p.drawRect(QRectF(4.5, 12, 9, 2.5));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0xd2, 0x4a));
        p.drawRect(QRectF(6, 4, 5, 2));
    }
}

void DrawLesson(QPainter &p)
{
    // A stack of cards.
    p.setPen(QPen(QColor(0x9a, 0x5b, 0x0e), 0.8));
    p.setBrush(QColor(0xf6, 0xc2, 0x6b));
    p.drawRoundedRect(QRectF(3.5, 2, 10.5, 8), 1, 1);
    p.setBrush(QColor(0xf9, 0xa8, 0x25));
    p.drawRoundedRect(QRectF(2, 5, 11, 9), 1, 1);
    p.setPen(QPen(Qt::white, 1.0));
    p.drawLine(QPointF(4, 8), QPointF(11, 8));
    p.drawLine(QPointF(4, 10.5), QPointF(9, 10.5));
}

// Draws a page with its top-right corner cut at (10, 1.5)–(13.5, 5); count sets how many text
// lines are drawn on it.
void DrawSheet(QPainter &p, const QColor &edge, const QColor &fill, const QColor &lines, int count)
{
    QPainterPath sheet;
    sheet.moveTo(3, 1.5);
    sheet.lineTo(10, 1.5);
    sheet.lineTo(13.5, 5);
    sheet.lineTo(13.5, 14.5);
    sheet.lineTo(3, 14.5);
    sheet.closeSubpath();
    p.setPen(QPen(edge, 0.8));
    p.setBrush(fill);
    p.drawPath(sheet);
    p.setPen(QPen(lines, 0.9));
    for (int i = 0; i < count; ++i) {
        // With count 4 the lines lie at y = 5.5, 7.7, 9.9 and 12.1. Even lines reach 11.5 and odd
        // ones stop at 9.5, so the lines alternate long and short.
        const double y = 5.5 + i * 2.2;
        p.drawLine(QPointF(5, y), QPointF(i % 2 ? 9.5 : 11.5, y));
    }
}

void DrawKey(QPainter &p)
{
    p.setPen(QPen(QColor(0x44, 0x44, 0x55), 0.8));
    p.setBrush(QColor(0xe9, 0xea, 0xf0));
    p.drawRoundedRect(QRectF(1.5, 2.5, 13, 11.5), 2.2, 2.2);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0xb8, 0xba, 0xc6), 0.6));
    p.drawRoundedRect(QRectF(3, 3.5, 10, 8), 1.5, 1.5);
    QFont f(QStringLiteral("DejaVu Sans"));
    // The pixel size is in grid units and is scaled with the painter: 7 becomes 14 pixels in the
    // 32-pixel icon.
    f.setPixelSize(7);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0x23, 0x5a, 0xa6));
    p.drawText(QRectF(3, 3.5, 10, 8), Qt::AlignCenter, QStringLiteral("A"));
}

void DrawMessage(QPainter &p)
{
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1.5, 2, 13, 9.5), 2.5, 2.5);
    QPainterPath tail;
    tail.moveTo(4.5, 11);
    tail.lineTo(4, 14.5);
    tail.lineTo(8, 11);
    tail.closeSubpath();
    p.setPen(QPen(QColor(0x1b, 0x6e, 0x5a), 0.8));
    p.setBrush(QColor(0x8e, 0xd8, 0xc4));
    // The bubble and its tail are merged into one path, so a single outline runs around both, with
    // no seam where they join.
    p.drawPath(bubble.united(tail));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1b, 0x6e, 0x5a));
    p.drawEllipse(QPointF(8, 4.3), 0.9, 0.9);
    p.drawRect(QRectF(7.2, 6, 1.6, 4));
}

void DrawGame(QPainter &p)
{
    // Three bubbles.
    const struct {
        double x, y, r;
        QColor c;
    } balls[] = {{5, 10.5, 3.5, QColor(0xe5, 0x4b, 0x4b)},
                 {11, 9.5, 3, QColor(0x4b, 0x9b, 0xe5)},
                 {8, 4.5, 2.8, QColor(0x5c, 0xc2, 0x5c)}};
    for (const auto &b : balls) {
        // The outline is the ball's own colour darkened; the highlight is then offset up and left
        // by r / 3, with radius r / 3.5.
        p.setPen(QPen(b.c.darker(150), 0.7));
        p.setBrush(b.c);
        p.drawEllipse(QPointF(b.x, b.y), b.r, b.r);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 170));
        p.drawEllipse(QPointF(b.x - b.r / 3, b.y - b.r / 3), b.r / 3.5, b.r / 3.5);
    }
}

void DrawReview(QPainter &p)
{
    // Two arrows chasing each other.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x7b, 0x3f, 0xb0), 1.8, Qt::SolidLine, Qt::RoundCap));
    // drawArc takes angles in sixteenths of a degree. The two 150° arcs start at 30° and 210° and
    // leave two 30° gaps, where the arrowheads are drawn.
    p.drawArc(QRectF(3, 3, 10, 10), 30 * 16, 150 * 16);
    p.drawArc(QRectF(3, 3, 10, 10), 210 * 16, 150 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x7b, 0x3f, 0xb0));
    QPolygonF a1{{QPointF(12.8, 2.2), QPointF(14.4, 6.6), QPointF(10.0, 6.0)}};
    QPolygonF a2{{QPointF(3.2, 13.8), QPointF(1.6, 9.4), QPointF(6.0, 10.0)}};
    p.drawPolygon(a1);
    p.drawPolygon(a2);
}

void DrawTest(QPainter &p)
{
    // A stopwatch.
    p.setPen(QPen(QColor(0x8a, 0x1c, 0x1c), 0.9));
    p.setBrush(QColor(0xff, 0xf3, 0xf0));
    p.drawEllipse(QPointF(8, 9), 5.7, 5.7);
    p.setBrush(QColor(0xc6, 0x32, 0x32));
    p.drawRect(QRectF(6.8, 1.2, 2.4, 2));
    p.setPen(QPen(QColor(0xc6, 0x32, 0x32), 1.3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 9), QPointF(8, 5.3));
    p.drawLine(QPointF(8, 9), QPointF(10.6, 10.4));
}

// Serves as the plain drill picture and, in gold, as the picture for any image number without its
// own drawing.
void DrawDot(QPainter &p, const QColor &c)
{
    p.setPen(QPen(c.darker(160), 0.8));
    p.setBrush(c);
    p.drawEllipse(QPointF(8, 8), 4.5, 4.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 8), 1.6, 1.6);
}

void DrawImage(QPainter &p, int index)
{
    // The enum leaves 6, 7, 9 and 11 without a name. TreeIcon still accepts them because they are
    // below TreeImageCount, and they fall to the default gold dot.
    switch (index) {
    case ImgCourseOpen:
        DrawBook(p, true);
        break;
    case ImgLesson:
        DrawLesson(p);
        break;
    case ImgExercise:
        DrawSheet(p, QColor(0x2e, 0x7d, 0x32), QColor(0xe8, 0xf5, 0xe9), QColor(0x43, 0xa0, 0x47), 4);
        break;
    case ImgDrill:
        DrawDot(p, QColor(0x90, 0x90, 0x98));
        break;
    case ImgKeyDrill:
        DrawKey(p);
        break;
    case ImgMessage:
        DrawMessage(p);
        break;
    case ImgText:
        DrawSheet(p, QColor(0x37, 0x47, 0x4f), Qt::white, QColor(0x54, 0x6e, 0x7a), 4);
        break;
    case ImgReview:
        DrawReview(p);
        break;
    case ImgTest:
        DrawTest(p);
        break;
    case ImgCourse:
        DrawBook(p, false);
        break;
    case ImgGame:
        DrawGame(p);
        break;
    default:
        DrawDot(p, QColor(0xc0, 0xa0, 0x40));
        break;
    }
}

QPixmap Render(int index, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A 24-pixel pixmap gets a factor of 24 / 16.0 = 1.5, so the grid coordinates fill it exactly.
    p.scale(size / 16.0, size / 16.0);
    DrawImage(p, index);
    return pm;
}

QIcon Make(int index)
{
    QIcon icon;
    for (int size : {16, 20, 24, 32})
        icon.addPixmap(Render(index, size));
    return icon;
}

QPixmap RenderDamaged(int size)
{
    // Starts from the rendered closed book and paints over it with a fresh painter and the same
    // scaling.
    QPixmap pm = Render(ImgCourse, size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    // A red disc with a white "!" over the lower right corner.
    p.setPen(QPen(Qt::white, 0.8));
    p.setBrush(QColor(0xd3, 0x2f, 0x2f));
    // The disc covers 8 to 15.5 on both axes, the lower right corner of the grid. The line at x =
    // 11.75 and the round-capped point below it form the mark.
    p.drawEllipse(QRectF(8, 8, 7.5, 7.5));
    p.setPen(QPen(Qt::white, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11.75, 9.8), QPointF(11.75, 12.2));
    p.drawPoint(QPointF(11.75, 14.0));
    return pm;
}

} // namespace

QIcon DamagedCourseIcon()
{
    // The static icon stays null until its first call fills it, so later calls return the same
    // icon without drawing.
    static QIcon icon;
    if (icon.isNull())
        for (int size : {16, 20, 24, 32})
            icon.addPixmap(RenderDamaged(size));
    return icon;
}

QIcon TreeIcon(int index)
{
    static std::array<QIcon, TreeImageCount> cache;
    // The range check must come before indexing the fixed-size cache; numbers outside 0..14 give
    // an empty icon.
    if (index < 0 || index >= TreeImageCount)
        return {};
    if (cache[index].isNull())
        cache[index] = Make(index);
    return cache[index];
}

QIcon CourseNodeIcon()
{
    static QIcon icon;
    if (icon.isNull())
        for (int size : {16, 20, 24, 32}) {
            // Normal and Selected pixmaps are added for each size, so the view shows the open book
            // only on the selected course node.
            icon.addPixmap(Render(ImgCourse, size), QIcon::Normal);
            icon.addPixmap(Render(ImgCourseOpen, size), QIcon::Selected);
        }
    return icon;
}

} // namespace kv::app
