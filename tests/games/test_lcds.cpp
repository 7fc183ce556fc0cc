// The small indicators: the missed-item row sizes itself in its setters; the traffic light in
// state 0 lights nothing.
#include "GameTestSupport.h"
#include "Lcds.h"
#include "TrafficLight.h"

#include <QImage>

using namespace kv;

namespace {

TEST(Lcds, MissedRowSizesItselfWhenSet)
{
    TMissedLcd lcd;
    lcd.SetPictures(BubbleMarker(false, 2), BubbleMarker(true, 2));
    lcd.SetTotal(6);
    EXPECT_EQ(lcd.size(), QSize(6 * 21, 20));
    lcd.SetMissed(2);
    EXPECT_EQ(lcd.size(), QSize(6 * 21, 20));
    QImage shown(lcd.size(), QImage::Format_ARGB32);
    lcd.render(&shown);
    // The lost markers are red, the others green behind a white ring.
    const QColor lost = shown.pixelColor(21 + 6, 10), kept = shown.pixelColor(3 * 21 + 6, 10);
    EXPECT_GT(lost.red(), 200);
    EXPECT_LT(kept.red(), lost.red());
}

TEST(Lcds, TrafficLightInStateZeroLightsNothing)
{
    TTrafficLightLcd light;
    light.resize(130, 110);
    const QColor back(53, 79, 177);
    for (const int state : {0, 2}) {
        light.SetState(state);
        QImage shown(light.size(), QImage::Format_ARGB32);
        light.render(&shown);
        // The middle of each circle: red at y 5, yellow at 40, green at 75.
        for (const int y : {5, 40, 75}) {
            const bool lit = state == 2 && y == 40;
            EXPECT_EQ(shown.pixelColor(20, y + 15) == back, !lit) << state << " " << y;
        }
    }
}

}  // namespace
