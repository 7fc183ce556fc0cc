// Key presses translated through the course's layout: a German course on a US desktop.
#include "KeyTranslator.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// X key codes (evdev + 8) of a pc105 keyboard.
constexpr quint32 kY = 29, kE = 26, kEqual = 21, kShiftL = 50, kQ = 24;

class Recorder : public QObject {
public:
    QString typed;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress)
            typed += static_cast<QKeyEvent *>(e)->text();
        return false;
    }
};

TEST(KeyTranslator, GermanLayoutOnAnyDesktop)
{
    QWidget book;
    kv::CourseKeyTranslator t(&book, "de");
    ASSERT_TRUE(t.Valid());
    auto press = [&](quint32 code) { return t.Translate(code, true).value_or(kv::CourseKeyTranslator::Key{}).text; };
    EXPECT_EQ(press(kY), "z");
    t.Translate(kY, false);
    t.Translate(kShiftL, true);
    EXPECT_EQ(press(kY), "Z");
    t.Translate(kY, false);
    t.Translate(kShiftL, false);
    EXPECT_FALSE(t.Translate(kShiftL, true).has_value());  // a modifier is left alone
    t.Translate(kShiftL, false);
    // The dead acute waits, then composes with the next letter.
    const auto dead = t.Translate(kEqual, true);
    ASSERT_TRUE(dead.has_value());
    EXPECT_TRUE(dead->swallow);
    t.Translate(kEqual, false);
    EXPECT_EQ(press(kE), QString::fromUtf8("é"));
}

TEST(KeyTranslator, EventsReachTheBookTranslatedUnlessSwitchedOff)
{
    QWidget book;
    Recorder recorder;
    qApp->installEventFilter(&recorder);
    kv::CourseKeyTranslator t(&book, "de");
    auto send = [&](quint32 code, const QString &usText) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, code, 0, 0, usText);
        QApplication::sendEvent(&book, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Y, Qt::NoModifier, code, 0, 0, usText);
        QApplication::sendEvent(&book, &up);
    };
    send(kY, "y");
    send(kQ, "q");
    t.Enabled = false;
    send(kY, "y");
    qApp->removeEventFilter(&recorder);
    EXPECT_EQ(recorder.typed, "zqy");
}

}  // namespace
