// The editor's real message boxes: what Enter answers.
#include "QtDialogs.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using kv::DlgButtons;

// Enter must give each buttons value its default answer: Yes for YesNo and YesNoCancel, and No for
// YesNoDefaultNo.
TEST(QtDialogs, EnterAnswersTheDefaultButton)
{
    struct Case {
        DlgButtons buttons;
        int answer;
    } cases[] = {
        {DlgButtons::YesNo, kv::DlgYes},
        {DlgButtons::YesNoCancel, kv::DlgYes},
        {DlgButtons::YesNoDefaultNo, kv::DlgNo},
    };
    for (const Case &k : cases) {
        QTimer press;
        press.setInterval(10);
        // Question blocks in its own event loop, so this 10 ms poll waits until the box is the
        // active modal widget, and stops the timer before the key press so that each box gets
        // exactly one Return.
        QObject::connect(&press, &QTimer::timeout, [&press] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                press.stop();
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        press.start();
        kv::app::QtDialogs dialogs;
        EXPECT_EQ(dialogs.Question(QStringLiteral("Deleting"), QStringLiteral("Sure?"), k.buttons, kv::DlgIcon::Error),
                  k.answer)
            << int(k.buttons);
    }
}
