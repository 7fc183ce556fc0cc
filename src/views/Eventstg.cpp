/*
 * Builds the hidden stage form of the drill screens out of fixed rectangles, with no layouts. It
 * makes a console strip (time title, time label, gauge, a hidden pause button and a hidden goal
 * bar), a hidden tip panel with two wrapped labels, and four hidden card panels: end message,
 * message, goal status and goal intro. Each child widget is made through stage::Make or
 * stage::Button with an object name, so other code can find it by name. Positions come from the
 * book's left half, so each panel lands on the left page when it is moved there.
 */
#include "Eventstg.h"

#include "BookLayout.h"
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
    // This is only the form's own size; every child below is placed by its fixed rectangle, not by
    // a layout.
    resize(800, 600);

    // Everything keeps to the left page, clear of the page's Exit; a message panel has its
    // own background, as it lies over the drill's text.
    const QRect left = page::LeftHalf.translated(-6, -6);
    const int w = left.width();
    // The console runs from x = 112 to the left half's right edge, so its width is left.right() -
    // 112; for example, a right edge of 400 gives a 288-pixel console.
    ConsolePanel = Make<QWidget>(this, "ConsolePanel", {112, 440, left.right() - 112, 84});
    TimeTitle = Make<QLabel>(ConsolePanel, "TimeTitle", {0, 0, ConsolePanel->width(), 18});
    TimeLbl = Make<QLabel>(ConsolePanel, "TimeLbl", {0, 22, 60, 24});
    TimeGauge = Make<QProgressBar>(ConsolePanel, "TimeGauge", {64, 26, 104, 16});
    TimeGauge->setTextVisible(false);
    // The pause button starts 6 pixels after the gauge ends at 168 (64 + 104) and fills the rest
    // of the console's width.
    PauseBtn = Button(ConsolePanel, "PauseBtn", tr("Pause"), {174, 18, ConsolePanel->width() - 174, 28});
    PauseBtn->hide();
    GoalPanel = Make<QWidget>(ConsolePanel, "GoalPanel", {0, 54, ConsolePanel->width(), 24});
    // A width of 0 shows no bar until it is resized; autofill makes its palette's Window colour
    // paint as a solid bar.
    GoalBar = Make<QWidget>(GoalPanel, "GoalBar", {0, 5, 0, 14});
    GoalBar->setAutoFillBackground(true);
    GoalPanel->hide();

    TipPanel = Make<QWidget>(this, "TipPanel", {left.x(), 352, w, 84});
    Tip1Lbl = Make<QLabel>(TipPanel, "Tip1Lbl", {0, 0, w, 40});
    Tip1Lbl->setWordWrap(true);
    Tip2Lbl = Make<QLabel>(TipPanel, "Tip2Lbl", {0, 44, w, 40});
    Tip2Lbl->setWordWrap(true);
    TipPanel->hide();

    // Autofill is needed, or the Window colour set here would not be painted and the panel would
    // stay see-through.
    const auto card = [](QWidget *panel) {
        panel->setAutoFillBackground(true);
        QPalette p = panel->palette();
        p.setColor(QPalette::Window, QColor(0xF3, 0xF6, 0xF9));
        panel->setPalette(p);
    };
    EndMessagePanel = Make<QWidget>(this, "EndMessagePanel", {left.x(), 84, w, 170});
    card(EndMessagePanel);
    EndMsg1 = Make<QLabel>(EndMessagePanel, "EndMsg1", {10, 10, w - 20, 50});
    EndMsg1->setWordWrap(true);
    EndMsg2 = Make<QLabel>(EndMessagePanel, "EndMsg2", {10, 64, w - 20, 50});
    EndMsg2->setWordWrap(true);
    // Next sits 10 pixels from the right edge and Cancel 96 pixels further left, so the two
    // 90-pixel buttons have a 6-pixel gap between them.
    NextEventBtn = Button(EndMessagePanel, "NextEventBtn", tr("&Next"), {w - 100, 120, 90, 40});
    CancelEventBtn = Button(EndMessagePanel, "CancelEventBtn", tr("&Cancel"), {w - 196, 120, 90, 40});
    EndMessagePanel->hide();

    // This panel has the same rectangle as the end message panel, so the two take the same place;
    // it has buttons but no labels.
    MessagePanel = Make<QWidget>(this, "MessagePanel", {left.x(), 84, w, 170});
    card(MessagePanel);
    MessageNextBtn = Button(MessagePanel, "MessageNextBtn", tr("&Next"), {w - 100, 120, 90, 40});
    MessageCancelBtn = Button(MessagePanel, "MessageCancelBtn", tr("&Cancel"), {w - 196, 120, 90, 40});
    MessagePanel->hide();

    GoalStatusPanel = Make<QWidget>(this, "GoalStatusPanel", {left.x(), 54, w, 300});
    card(GoalStatusPanel);
    GoalStatusTitle = Make<QLabel>(GoalStatusPanel, "GoalStatusTitle", {10, 10, w - 20, 30});
    GoalStatusText = Make<QLabel>(GoalStatusPanel, "GoalStatusText", {10, 50, w - 20, 120});
    GoalStatusText->setWordWrap(true);
    DoNotInterruptChk = Make<QCheckBox>(GoalStatusPanel, "DoNotInterruptChk", {10, 180, w - 20, 24},
                                        tr("Do not interrupt exercise when goal is reached"));
    // Continue and Results are each 100 wide, with a 10-pixel gap between them and a 10-pixel
    // margin on the right.
    GoalStatus_ContinueBtn = Button(GoalStatusPanel, "GoalStatus_ContinueBtn", tr("Continue"), {w - 220, 240, 100, 40});
    GoalStatus_ResultsBtn = Button(GoalStatusPanel, "GoalStatus_ResultsBtn", tr("Results"), {w - 110, 240, 100, 40});
    GoalStatusPanel->hide();

    // This panel has the same rectangle as the goal status panel.
    GoalIntroPanel = Make<QWidget>(this, "GoalIntroPanel", {left.x(), 54, w, 300});
    card(GoalIntroPanel);
    GoalIntroTitle = Make<QLabel>(GoalIntroPanel, "GoalIntroTitle", {10, 10, w - 20, 30});
    GoalIntroText = Make<QLabel>(GoalIntroPanel, "GoalIntroText", {10, 50, w - 20, 120});
    GoalIntroText->setWordWrap(true);
    GoalList = Make<QComboBox>(GoalIntroPanel, "GoalList", {10, 180, 200, 28});
    GoalBeginBtn = Button(GoalIntroPanel, "GoalBeginBtn", tr("Begin drill (Space)"), {w - 190, 240, 180, 40});
    GoalIntroPanel->hide();
}

}  // namespace kv
