#include "Eventstg.h"

#include "StageWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace kv {

namespace {

using stage::Button;
using stage::Make;

}  // namespace

TEventsStg::TEventsStg(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EventsStg"));
    resize(800, 600);

    ConsolePanel = Make<QWidget>(this, "ConsolePanel", {40, 420, 560, 90});
    TimeTitle = Make<QLabel>(ConsolePanel, "TimeTitle", {0, 0, 200, 20});
    TimeLbl = Make<QLabel>(ConsolePanel, "TimeLbl", {0, 22, 80, 24});
    TimeGauge = Make<QProgressBar>(ConsolePanel, "TimeGauge", {90, 24, 200, 16});
    TimeGauge->setTextVisible(false);
    PauseBtn = Button(ConsolePanel, "PauseBtn", QStringLiteral("Pause"), {300, 18, 80, 28});
    PauseBtn->hide();
    GoalPanel = Make<QWidget>(ConsolePanel, "GoalPanel", {0, 50, 400, 30});
    GoalBar = Make<QWidget>(GoalPanel, "GoalBar", {0, 8, 0, 14});
    GoalBar->setAutoFillBackground(true);
    GoalPanel->hide();

    TipPanel = Make<QWidget>(this, "TipPanel", {40, 300, 560, 100});
    Tip1Lbl = Make<QLabel>(TipPanel, "Tip1Lbl", {0, 0, 260, 40});
    Tip2Lbl = Make<QLabel>(TipPanel, "Tip2Lbl", {280, 0, 260, 40});
    TipPanel->hide();

    EndMessagePanel = Make<QWidget>(this, "EndMessagePanel", {50, 69, 460, 180});
    EndMsg1 = Make<QLabel>(EndMessagePanel, "EndMsg1", {10, 10, 440, 30});
    EndMsg2 = Make<QLabel>(EndMessagePanel, "EndMsg2", {10, 50, 440, 30});
    NextEventBtn = Button(EndMessagePanel, "NextEventBtn", QStringLiteral("&Next"), {360, 120, 80, 40});
    CancelEventBtn = Button(EndMessagePanel, "CancelEventBtn", QStringLiteral("&Cancel"), {270, 120, 80, 40});
    EndMessagePanel->hide();

    MessagePanel = Make<QWidget>(this, "MessagePanel", {50, 69, 460, 180});
    MessageNextBtn = Button(MessagePanel, "MessageNextBtn", QStringLiteral("&Next"), {360, 120, 80, 40});
    MessageCancelBtn = Button(MessagePanel, "MessageCancelBtn", QStringLiteral("&Cancel"), {270, 120, 80, 40});
    MessagePanel->hide();

    GoalStatusPanel = Make<QWidget>(this, "GoalStatusPanel", {37, 55, 480, 260});
    GoalStatusTitle = Make<QLabel>(GoalStatusPanel, "GoalStatusTitle", {60, 10, 400, 30});
    GoalStatusText = Make<QLabel>(GoalStatusPanel, "GoalStatusText", {10, 50, 460, 90});
    GoalStatusText->setWordWrap(true);
    DoNotInterruptChk = Make<QCheckBox>(GoalStatusPanel, "DoNotInterruptChk", {10, 150, 460, 24},
                                        QStringLiteral("Do not interrupt exercise when goal is reached"));
    GoalStatus_ContinueBtn = Button(GoalStatusPanel, "GoalStatus_ContinueBtn", QStringLiteral("Continue"), {250, 200, 100, 40});
    GoalStatus_ResultsBtn = Button(GoalStatusPanel, "GoalStatus_ResultsBtn", QStringLiteral("Results"), {360, 200, 100, 40});
    GoalStatusPanel->hide();

    GoalIntroPanel = Make<QWidget>(this, "GoalIntroPanel", {55, 37, 480, 300});
    GoalIntroTitle = Make<QLabel>(GoalIntroPanel, "GoalIntroTitle", {10, 10, 460, 30});
    GoalIntroText = Make<QLabel>(GoalIntroPanel, "GoalIntroText", {10, 50, 460, 120});
    GoalIntroText->setWordWrap(true);
    GoalList = Make<QComboBox>(GoalIntroPanel, "GoalList", {10, 180, 200, 28});
    GoalBeginBtn = Button(GoalIntroPanel, "GoalBeginBtn", QStringLiteral("Begin drill (Space)"), {300, 240, 170, 40});
    GoalIntroPanel->hide();
}

}  // namespace kv
