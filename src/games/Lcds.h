#pragma once
// The row of missed-item pictures under a game: Total pictures, the first Missed of them lit.
#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace kv {

class TMissedLcd : public QWidget {
    Q_OBJECT
public:
    explicit TMissedLcd(QWidget *parent = nullptr);
    // Each setter repaints and sets the size (the pictures' total width, the tallest height).
    void SetTotal(int total);
    void SetMissed(int missed);
    void SetPictures(const QPixmap &normal, const QPixmap &missed);
    int Total() const { return vTotal; }
    int Missed() const { return vMissed; }

    QColor Color = QColor(161, 145, 255);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void Fit();
    int vTotal = 0, vMissed = 0;
    QPixmap NormalBmp, MissedBmp;
};

// The markers of Bubbles' indicator (21 x 20 logical pixels) at the device pixel ratio dpr.
QPixmap BubbleMarker(bool lost, qreal dpr);

}  // namespace kv
