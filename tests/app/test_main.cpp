// The app tests drive real widgets, so they need an application object (offscreen).
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // A fixed desktop layout, so the keyboard chosen at start-up is the same everywhere.
    qputenv("KESTROVA_XKB_LAYOUT", "us");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
