#pragma once
// The rhythm traffic light of the text drills: three lights with captions, one lit.
#include <QWidget>

namespace kv {

class TTrafficLightLcd : public QWidget {
    Q_OBJECT
public:
    explicit TTrafficLightLcd(QWidget *parent = nullptr);
    // 0 none lit, 1 green, 2 yellow, 3 red; repaints only on a change.
    void SetState(int state);
    int State() const { return m_state; }

    QString GreenCaption, YellowCaption, RedCaption;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    int m_state = 0;
};

}  // namespace kv
