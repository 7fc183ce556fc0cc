#pragma once
// The stage form of the drills: never shown; its panels (time, pause, end message, goal
// panels, tips) are moved onto the book page while a drill runs and moved back afterwards.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kv {

class TEventsStg : public QWidget {
    Q_OBJECT
public:
    explicit TEventsStg(QWidget *parent = nullptr);

    // The console: time title, time left, gauge, pause button and goal progress.
    QWidget *ConsolePanel = nullptr;
    QLabel *TimeTitle = nullptr;
    QLabel *TimeLbl = nullptr;
    QProgressBar *TimeGauge = nullptr;
    QPushButton *PauseBtn = nullptr;
    QWidget *GoalPanel = nullptr;
    QWidget *GoalBar = nullptr;

    QWidget *TipPanel = nullptr;
    QLabel *Tip1Lbl = nullptr;
    QLabel *Tip2Lbl = nullptr;

    QWidget *EndMessagePanel = nullptr;
    QLabel *EndMsg1 = nullptr;
    QLabel *EndMsg2 = nullptr;
    QPushButton *NextEventBtn = nullptr;
    QPushButton *CancelEventBtn = nullptr;

    QWidget *MessagePanel = nullptr;
    QPushButton *MessageNextBtn = nullptr;
    QPushButton *MessageCancelBtn = nullptr;

    QWidget *GoalStatusPanel = nullptr;
    QLabel *GoalStatusTitle = nullptr;
    QLabel *GoalStatusText = nullptr;
    QPushButton *GoalStatus_ContinueBtn = nullptr;
    QPushButton *GoalStatus_ResultsBtn = nullptr;
    QCheckBox *DoNotInterruptChk = nullptr;

    QWidget *GoalIntroPanel = nullptr;
    QLabel *GoalIntroTitle = nullptr;
    QLabel *GoalIntroText = nullptr;
    QComboBox *GoalList = nullptr;
    QPushButton *GoalBeginBtn = nullptr;
};

}  // namespace kv
