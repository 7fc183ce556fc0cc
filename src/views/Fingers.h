#pragma once
// The hands picture with lit fingertips: one finger (Finger) or a set of them (ShowFingers).
// The picture and the fingertip centres scale with the widget, aspect kept.
#include "KeyDataExt.h"

#include <QImage>
#include <QPointF>
#include <QWidget>

namespace kv {

class TFingers : public QWidget {
    Q_OBJECT
public:
    // Starts with the hands drawn in code (DrawnHandsPicture).
    explicit TFingers(QWidget *parent = nullptr);

    int Finger() const { return m_finger; }
    // Shows finger n alone (1..10; -1 or 0 none).
    void SetFinger(int n);
    FingerSet Fingers() const { return m_fingers; }
    // Shows a set of fingers (bit n for finger n); Finger becomes -1.
    void ShowFingers(FingerSet fingers);
    const QImage &HandPic() const { return m_handPic; }
    void SetHandPic(const QImage &picture);
    // Follows the "disable_colorkbd" policy unless set here.
    void SetColourOff(bool off);

    // Whether finger n is lit.
    bool Shows(int n) const;
    // Picture pixels to widget pixels.
    double Scale() const;
    // The centre of fingertip n (1..10) in widget pixels.
    QPointF FingerCentre(int n) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize BaseSize() const;

    int m_finger = -1;
    FingerSet m_fingers = 0;
    QImage m_handPic;
    bool m_colourOff;
};

} // namespace kv
