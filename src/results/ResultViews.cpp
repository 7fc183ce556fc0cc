/*
 * Builds the result views that appear in the book window after a drill. Each view's Load creates a
 * stage form of fixed-geometry widgets, fills it and moves its panel into the destination form's
 * Book; Unload restores the form and destroys what Load made. TExercInfoView works out a
 * TExerciseResult once at load, from the result, goals, key statistics and policy. Its values,
 * charts, calculator, status and tips all come from that stored copy, and its buttons turn into
 * close results. TWizResultView charts key difficulty before and after a review.
 * ShowExerciseResult and ShowReviewResult set up a view on the stack and return its modal close
 * result.
 */
#include "ResultViews.h"

#include "AtomicFile.h"
#include "BookLayout.h"
#include "Dialogs.h"
#include "DynamicSettings.h"
#include "Graph.h"
#include "ProfileReport.h"
#include "ReportPreview.h"
#include "ResultReports.h"
#include "ResultsCsv.h"
#include "StageWidgets.h"
#include "Services.h"
#include "UBookForm.h"
#include "UResults.h"
#include "User.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>

namespace kv {

namespace {

using stage::Button;
using stage::Make;

// Wrapping labels align to the top so that text of several lines starts at the label's top edge;
// single-line labels centre vertically instead.
QLabel *Label(QWidget *parent, const char *name, QRect geometry, bool wrap = false)
{
    auto *l = Make<QLabel>(parent, name, geometry);
    l->setWordWrap(wrap);
    l->setAlignment(Qt::AlignLeft | (wrap ? Qt::AlignTop : Qt::AlignVCenter));
    return l;
}

// In dark mode, colours are made 20 percent lighter so the marks stay visible on a dark
// background; in light mode they are returned unchanged.
QColor Brighter(QColor c, bool dark)
{
    return dark ? c.lighter(120) : c;
}

// The reached and failed marks, drawn rather than loaded.
QPixmap StatusPixmap(TStatusPic kind, int size, bool dark)
{
    // Starting from a transparent pixmap means TStatusPic::None still yields a blank mark of the
    // requested size.
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    if (kind == TStatusPic::None)
        return pm;
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const bool ok = kind == TStatusPic::Reached;
    p.setPen(Qt::NoPen);
    p.setBrush(Brighter(ok ? QColor(60, 160, 70) : QColor(210, 50, 50), dark));
    // The circle is inset by one pixel on each side so that its antialiased edge is not clipped at
    // the pixmap border.
    p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
    // The stroke scales with the mark but is never thinner than 2: a 16-pixel mark gets a 2-pixel
    // pen and a 32-pixel mark a 4-pixel pen.
    QPen pen(Qt::white, std::max(2.0, size / 8.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    const double s = size;
    if (ok) {
        QPainterPath tick;
        // The points are fractions of the size, so the tick or cross keeps its shape whatever the
        // label's size.
        tick.moveTo(s * 0.27, s * 0.52);
        tick.lineTo(s * 0.44, s * 0.70);
        tick.lineTo(s * 0.74, s * 0.33);
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        p.drawLine(QPointF(s * 0.32, s * 0.32), QPointF(s * 0.68, s * 0.68));
        p.drawLine(QPointF(s * 0.68, s * 0.32), QPointF(s * 0.32, s * 0.68));
    }
    return pm;
}

// The tip mark: a light bulb, yellow when enabled, grey when not.
QPixmap TipPixmap(bool enabled, bool dark)
{
    const int size = 16;
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Brighter(enabled ? QColor(150, 110, 0) : QColor(128, 128, 128), dark), 1));
    p.setBrush(Brighter(enabled ? QColor(255, 215, 60) : QColor(200, 200, 200), dark));
    // The bulb is a 10-pixel circle with a 4-by-3 base directly below it, inside the 16-pixel
    // square.
    p.drawEllipse(QRectF(3, 1, 10, 10));
    p.drawRect(QRectF(6, 11, 4, 3));
    return pm;
}

void ShowPic(QLabel *pic, TStatusPic kind, bool dark)
{
    // The mark's size is taken from the label's width, and the status labels are square, for
    // example 16 by 16 or 32 by 32.
    pic->setPixmap(StatusPixmap(kind, pic->width(), dark));
}

}  // namespace

TResultStg::TResultStg(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ResultStg"));
    resize(800, 600);
    // The inner panel is 430 pixels high, so the OK button at y 436 sits just below it, at the
    // bottom right.
    ResultPanel = Make<QWidget>(this, "ResultPanel", {14, 56, 762, 474});
    InnerPanel = Make<QWidget>(ResultPanel, "InnerPanel", {0, 0, 762, 430});
    OKBtn = Button(ResultPanel, "OKBtn", QStringLiteral("&OK"), {662, 436, 100, 34});
}

TCustomResultView::TCustomResultView(TBookFormEx *destForm) : TCustomBookView(destForm)
{
    // Result views show neither a cancel button nor the book's menu.
    VShowCancel = false;
    MenuVisible = false;
}

TCustomResultView::~TCustomResultView() = default;

void TCustomResultView::SetTitle(const QString &title)
{
    if (VDestForm)
        VDestForm->SetTitle(title);
}

void TCustomResultView::Load()
{
    TCustomBookView::Load();
    // The stage is created even without a destination form, so Unload always has something to
    // reset.
    m_stage = std::make_unique<TResultStg>();
    NoButtons();
    if (!VDestForm)
        return;
    VDestForm->SetMenuVisible(false);
    // The OK button goes through the generic handling, just like the book's own buttons.
    connect(m_stage->OKBtn, &QPushButton::clicked, this, [this] { GenericButtonClick(m_stage->OKBtn); });
    if (LoadDefaultComponents) {
        // Only views that keep LoadDefaultComponents get the plain stage moved into the Book.
        // ResultPanel then points at its inner panel, where such views put their own widgets.
        MoveControl(m_stage->ResultPanel, VDestForm->Book, 0, 0);
        ResultPanel = m_stage->InnerPanel;
    }
}

void TCustomResultView::Unload()
{
    TCustomBookView::Unload();
    // ResultPanel points into the stage, so it is cleared before the stage is destroyed.
    ResultPanel = nullptr;
    m_stage.reset();
}

TTextResultStg::TTextResultStg(QWidget *parent) : QWidget(parent)
{
    // The right page's place in the panel, which stands 10 pixels into the page.
    const int kRightPage = page::RightHalf.x() - 10, kRightWidth = page::RightHalf.width();
    setObjectName(QStringLiteral("TextResultStg"));
    resize(800, 600);
    ResultPanel = Make<QWidget>(this, "TextResultPanel", {10, 56, 772, 474});
    QWidget *p = ResultPanel;

    // QT_TR_NOOP only marks the captions for translation; tr() translates them when they are set.
    const char *captions[] = {QT_TR_NOOP("Gross speed:"), QT_TR_NOOP("Net speed:"), QT_TR_NOOP("Accuracy:"),
                              QT_TR_NOOP("Typing time:")};
    QLabel **values[] = {&SpeedLbl, &NetSpeedLbl, &AccuracyLbl, &DurationLbl};
    QLabel **pics[] = {&SpeedPic, &NetSpeedPic, &AccuracyPic, &DurationPic};
    QLabel **comments[] = {&SpeedComment, &NetSpeedComment, &AccuracyComment, &DurationComment};
    const char *names[] = {"Speed", "NetSpeed", "Accuracy", "Duration"};
    // Each pass builds one row of caption, bold value, 16-pixel mark and comment, 32 pixels apart:
    // rows at y 4, 36, 68 and 100. Object names are built from names[i], for example
    // "NetSpeedPic".
    for (int i = 0; i < 4; ++i) {
        const int y = 4 + i * 32;
        const QByteArray n = names[i];
        Label(p, (n + "Caption").constData(), {0, y, 100, 24})->setText(tr(captions[i]));

        *values[i] = Label(p, (n + "Lbl").constData(), {104, y, 96, 24});
        QFont f = (*values[i])->font();
        f.setBold(true);
        (*values[i])->setFont(f);
        *pics[i] = Label(p, (n + "Pic").constData(), {204, y + 4, 16, 16});
        *comments[i] = Label(p, (n + "Comment").constData(), {224, y, 146, 24});
    }

    // The left page: values, status, this session's attempts; the right page: chart or
    // calculator, then the comment or the tips. The book's Exit button keeps the bottom left.
    SessionPanel = Make<QWidget>(p, "SessionPanel", {0, 236, 370, 150});
    SessionTitle = Label(SessionPanel, "SessionTitle", {0, 0, 370, 18});
    SessionTitle->setText(tr("Net speed in this session's attempts"));
    SessionPanel->hide();

    // The order in which pages are added fixes their indexes, and the exercise result's
    // CommentPage index selects among them.
    CommentPages = Make<QStackedWidget>(p, "CommentPages", {kRightPage, 0, kRightWidth, 216});
    CommentPages->addWidget(new QWidget);
    auto *calc = new QWidget;
    calc->setObjectName(QStringLiteral("CalcPage"));
    CalcList = Make<QComboBox>(calc, "CalcList", {0, 0, 160, 26});
    CalcLbl = Label(calc, "CalcLbl", {0, 34, kRightWidth, 60}, true);
    SavedLbl = Label(calc, "SavedLbl", {0, 100, kRightWidth, 80}, true);
    CommentPages->addWidget(calc);
    auto *chart = new QWidget;
    chart->setObjectName(QStringLiteral("ChartPage"));
    ChartTitle = Label(chart, "ChartTitle", {0, 0, kRightWidth, 20});
    ChartTitle->setText(tr("Difficult keys"));
    GraphPanel = Make<QWidget>(chart, "GraphPanel", {0, 22, kRightWidth, 190});
    CommentPages->addWidget(chart);

    // The status block sits below the four value rows, on the left page.
    StatusPic = Label(p, "StatusPic", {0, 144, 32, 32});
    StatusTitle = Label(p, "StatusTitle", {40, 140, 330, 24});
    QFont tf = StatusTitle->font();
    tf.setBold(true);
    tf.setPointSize(tf.pointSize() + 2);
    StatusTitle->setFont(tf);
    StatusText = Label(p, "StatusText", {40, 164, 330, 64}, true);

    CommentArea = Make<QStackedWidget>(p, "CommentArea", {kRightPage, 222, kRightWidth, 204});
    auto *commentPage = new QWidget;
    CommentLbl = Label(commentPage, "CommentLbl", {0, 0, kRightWidth, 204}, true);
    CommentArea->addWidget(commentPage);
    auto *tips = new QWidget;
    tips->setObjectName(QStringLiteral("TipsPage"));
    TipsHeading = Label(tips, "TipsHeading", {0, 0, 300, 18});
    TipsHeading->setText(tr("Tips"));
    QFont hf = TipsHeading->font();
    hf.setBold(true);
    TipsHeading->setFont(hf);
    // The tip widgets all start at y 0; ShowTips stacks the visible ones when the view is filled.
    for (int i = 0; i < 3; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        TipPics[i] = Label(tips, ("TipPic" + n).constData(), {0, 0, 16, 16});
        TipLabels[i] = Label(tips, ("TipLbl" + n).constData(), {22, 0, kRightWidth - 22, 18}, true);
        TipBtns[i] = Button(tips, ("TipBtn" + n).constData(), QString(), {22, 0, 180, 24});
    }
    CommentArea->addWidget(tips);

    ExportBtn = Button(p, "ExportBtn", tr("Export results…"), {104, 436, 140, 34});
    PrintResultsBtn = Button(p, "PrintResultsBtn", tr("Print results"), {250, 436, 110, 34});
    // The diploma button sits directly above the print-results button, at y 400 against 436.
    PrintDiplomaBtn = Button(p, "PrintDiplomaBtn", tr("Print diploma"), {250, 400, 110, 34});
    ReviewBtn = Button(p, "ReviewBtn", tr("&Review keys"), {430, 436, 120, 34});
    CancelEventBtn = Button(p, "CancelEventBtn", tr("&Cancel"), {556, 436, 100, 34});
    NextEventBtn = Button(p, "NextEventBtn", tr("&Next"), {662, 436, 100, 34});
}

TExercInfoView::TExercInfoView(TBookFormEx *destForm, TUser &user) : TCustomResultView(destForm), m_user(user)
{
    // Without this, the base Load would move the plain stage into the Book. This view moves its
    // own text stage there instead.
    LoadDefaultComponents = false;
    Name = QStringLiteral("ExercInfoView");
}

TExercInfoView::~TExercInfoView() = default;

void TExercInfoView::Load()
{
    TCustomResultView::Load();
    if (!VDestForm)
        return;
    // The form's background colour is saved here and restored in Unload.
    m_oldBack = VDestForm->BackColor();
    VDestForm->SetBackColor(VDestForm->DarkMode() ? BgrColor(GetDarkModeColor(0xFFF6F3)) : QColor(243, 246, 255));
    m_text = std::make_unique<TTextResultStg>();
    TTextResultStg &s = *m_text;
    const bool dark = VDestForm->DarkMode();

    TExerciseResultInput in;
    in.keylevel = keylevel;
    in.Goals = Goals;
    in.Stats = Stats;
    in.ShowTouchTypingCalc = Policy && Policy->GetSettingBo(QStringLiteral("ShowTouchTypingCalc"));
    // Without a result there is nothing to build from. The default result is disabled, shows a
    // failed status and hides the comment area.
    m_shown = ResultItem ? BuildExerciseResult(*ResultItem, in, m_user) : TExerciseResult{};
    if (!ResultItem) {
        m_shown.Enabled = false;
        m_shown.Status = {T(1661), T(122) + T(123), TStatusPic::Failed};
        m_shown.CommentAreaVisible = false;
    }
    // keylevel is copied back from the built result, because building it can change the level.
    keylevel = m_shown.keylevel;
    SetTitle(m_shown.WindowTitle);

    // All these buttons go through ButtonClick, which decides by each sender's object name.
    for (QPushButton *b : {s.NextEventBtn, s.CancelEventBtn, s.ReviewBtn, s.PrintResultsBtn, s.PrintDiplomaBtn,
                           s.TipBtns[0], s.TipBtns[1], s.TipBtns[2]})
        connect(b, &QPushButton::clicked, this, [this, b] { ButtonClick(b); });
    connect(s.ExportBtn, &QPushButton::clicked, this, [this] { ExportResults(); });
    // Exporting needs the profile's results to be held in a TResults, since only that list can be
    // written as CSV.
    s.ExportBtn->setVisible(ResultItem && dynamic_cast<TResults *>(m_user.Results.get()));

    s.SpeedLbl->setText(m_shown.Speed);
    s.NetSpeedLbl->setText(m_shown.NetSpeed);
    s.AccuracyLbl->setText(m_shown.Accuracy);
    s.DurationLbl->setText(m_shown.Duration);
    // A test result offers its reports unless the installation switched both ways out off or
    // hid the buttons.
    const bool printing = ResultItem && ReportWaysOf(m_user).Any() &&
                          !(Policy && (Policy->GetSettingBo(QStringLiteral("DisableTestDiplomaButton")) ||
                                       Policy->GetSettingBo(QStringLiteral("DisableTestDiplomaButton2"))));
    s.PrintResultsBtn->setVisible(printing && m_shown.ShowPrintResults);
    s.PrintDiplomaBtn->setVisible(printing && m_shown.ShowPrintDiploma);
    s.ReviewBtn->setVisible(m_shown.ShowReview);
    if (!m_shown.ChartTitle.isEmpty())
        s.ChartTitle->setText(m_shown.ChartTitle);

    // Each comment label is paired with its mark, in the same order as the lines array below.
    const std::pair<QLabel *, QLabel *> comments[] = {{s.SpeedComment, s.SpeedPic}, {s.NetSpeedComment, s.NetSpeedPic},
                                                     {s.AccuracyComment, s.AccuracyPic},
                                                     {s.DurationComment, s.DurationPic}};
    const TCommentLine *lines[] = {&m_shown.SpeedComment, &m_shown.NetSpeedComment, &m_shown.AccuracyComment,
                                   &m_shown.DurationComment};
    for (int i = 0; i < 4; ++i) {
        comments[i].first->setText(lines[i]->Text);
        ShowPic(comments[i].second, lines[i]->Pic, dark);
    }

    s.StatusTitle->setText(m_shown.Status.Title);
    s.StatusText->setText(m_shown.Status.Text);
    ShowPic(s.StatusPic, m_shown.Status.Pic, dark);

    // Charts, the calculator and the session graph appear only for an enabled result.
    if (m_shown.Enabled)
        ShowValues();
    s.CommentPages->setCurrentIndex(m_shown.CommentPage);
    s.CommentArea->setCurrentIndex(m_shown.CommentAreaPage);
    s.CommentArea->setVisible(m_shown.CommentAreaVisible);
    s.CommentLbl->setText(m_shown.Comment);
    ShowTips();

    // The panel is moved into the Book only once it is filled, and dark mode is applied afterwards
    // so that it reaches every widget created above.
    MoveControl(s.ResultPanel, VDestForm->Book, 0, 0);
    if (dark)
        ApplyDarkModeToControl(s.ResultPanel, true);
}

void TExercInfoView::ShowValues()
{
    TTextResultStg &s = *m_text;
    if (m_shown.showDiffKeys && Stats) {
        m_graph = new TGraph(s.GraphPanel);
        m_graph->setObjectName(QStringLiteral("DiffKeysGraph"));
        // The chart is at most 11 * 30 + 50 = 380 pixels wide, or narrower if the graph panel is.
        m_graph->setGeometry(0, 0, std::min(11 * 30 + 50, s.GraphPanel->width()), s.GraphPanel->height());
        m_graph->VGraphBrush = QBrush(QColor(120, 150, 230));
        m_graph->SetData(m_shown.Chart);
    }
    if (m_shown.ShowCalculator) {
        s.CalcList->addItems(TypingCalcEntries());
        s.CalcList->setCurrentIndex(TTypingCalc::DefaultEntry);
        s.CalcLbl->setText(m_shown.Calc.CalcLabel);
        s.SavedLbl->setText(m_shown.Calc.SavedLabel);
        // activated fires only on the user's choice, so the setCurrentIndex above does not call
        // CalcEntryChanged.
        connect(s.CalcList, &QComboBox::activated, this, &TExercInfoView::CalcEntryChanged);
    }
    // This session's attempts at the exercise, including this one.
    if (ResultItem) {
        // The result is added before the attempts are read, so the list includes this attempt. The
        // chart appears only when there are at least two attempts.
        SessionSpeeds().Add(*ResultItem);
        const QList<int> attempts = SessionSpeeds().Attempts(*ResultItem);
        if (attempts.size() >= 2) {
            m_session = new TGraph(s.SessionPanel);
            m_session->setObjectName(QStringLiteral("SessionGraph"));
            m_session->setGeometry(0, 20, s.SessionPanel->width(), s.SessionPanel->height() - 20);
            m_session->SetGraphType(TGraph::gtLine);
            m_session->HighlightLastBar = true;
            int top = 0;
            for (qsizetype i = 0; i < attempts.size(); ++i) {
                // Stored speeds are converted to the user's unit, and the last attempt's label is
                // drawn bold.
                const int v = m_user.ConvertSpeedValue(attempts[i]);
                top = std::max(top, v);
                m_session->AddValue(QString::number(i + 1), i == attempts.size() - 1, v);
            }
            // Up to the next multiple of 10 above the best attempt.
            m_session->MaxValue = std::max(10, (top / 10 + 1) * 10);
            s.SessionTitle->setText(tr("Net speed in this session's attempts (%1)").arg(m_user.GetSpeedUnit()));
            s.SessionPanel->show();
        }
    }
}

void TExercInfoView::ShowTips()
{
    TTextResultStg &s = *m_text;
    const bool dark = VDestForm && VDestForm->DarkMode();
    s.TipsHeading->setVisible(m_shown.TipsHeadingVisible);
    // Visible tips are stacked from y 22, below the heading; hidden slots take no space.
    int y = 22;
    for (int i = 0; i < 3; ++i) {
        const TTipSlot &slot = m_shown.Tips[i];
        QLabel *label = s.TipLabels[i];
        QPushButton *button = s.TipBtns[i];
        label->setText(slot.Text);
        QPalette pal = label->palette();
        // A greyed tip gets grey text and a grey bulb.
        pal.setColor(QPalette::WindowText, slot.Greyed ? QColor(128, 128, 128) : QColor(Qt::black));
        label->setPalette(pal);
        s.TipPics[i]->setPixmap(TipPixmap(!slot.Greyed, dark));
        button->setText(slot.ButtonText);
        // The tag is read back in ButtonClick to choose the tip's action.
        button->setProperty("tag", slot.ButtonTag);
        label->setVisible(slot.Visible);
        s.TipPics[i]->setVisible(slot.Visible);
        button->setVisible(slot.Visible && slot.ButtonVisible);
        if (!slot.Visible)
            continue;
        // Each label is as tall as its wrapped text needs, but at least 18 pixels.
        const int h = std::max(18, label->heightForWidth(label->width()));
        label->setGeometry(22, y, label->width(), h);
        s.TipPics[i]->move(0, y + 3);
        button->move(22, y + h + 1);
        // isVisibleTo is used because the area may not be shown yet. For example, a 36-pixel label
        // at y 22 ends at 57, its button starts at 59 and ends at 82, so the next tip starts at
        // 85.
        y = (button->isVisibleTo(s.CommentArea) ? button->geometry().bottom() : label->geometry().bottom()) + 3;
    }
}

void TExercInfoView::CalcEntryChanged(int entry)
{
    // Calls before Load, or for a view without a result, are ignored.
    if (!m_text || !ResultItem)
        return;
    // The calculator is recomputed from the net speed stored at load, for the chosen daily time.
    const TTypingCalc calc = TypingTimeCalculator(m_shown.VNetSpeed, entry, m_user);
    m_shown.Calc = calc;
    m_text->CommentPages->setCurrentIndex(calc.Page);
    m_text->CalcLbl->setText(calc.CalcLabel);
    m_text->SavedLbl->setText(calc.SavedLabel);
    // A daily time with little to gain shows its own status; any other one the result's.
    m_shown.Status = calc.Page == 0 ? calc.Status : m_shown.ResultStatus;
    m_text->StatusTitle->setText(m_shown.Status.Title);
    m_text->StatusText->setText(m_shown.Status.Text);
    ShowPic(m_text->StatusPic, m_shown.Status.Pic, VDestForm && VDestForm->DarkMode());
}

void TExercInfoView::ButtonClick(QObject *sender)
{
    // The generic handling always runs first; the checks below add this view's own actions.
    GenericButtonClick(sender);
    if (!sender || !m_text)
        return;
    const QString name = sender->objectName();
    if (name == QLatin1String("NextEventBtn")) {
        SetCloseResult(crNext);
    } else if (name == QLatin1String("CancelEventBtn")) {
        SetCloseResult(crCancel);
    } else if (name == QLatin1String("ReviewBtn")) {
        // The first four difficult keys are stored in the profile setting "CustomReviewKeysOnce",
        // and the view closes with the review answer.
        m_user.SetSetting(QStringLiteral("CustomReviewKeysOnce"), m_shown.DiffKeysList.left(4));
        SetCloseResult(rvReview);
    } else if ((name == QLatin1String("PrintDiplomaBtn") || name == QLatin1String("PrintResultsBtn")) && ResultItem) {
        PrintReport(name == QLatin1String("PrintDiplomaBtn"));
    } else if (name.startsWith(QLatin1String("TipBtn"))) {
        const int tag = sender->property("tag").toInt();
        // Tag 1 reviews the tip's keys and tag 2 skips the welcome page next time; any other tag
        // adds nothing.
        if (tag == 1) {
            m_user.SetSetting(QStringLiteral("CustomReviewKeysOnce"), m_shown.KeysToReview);
            SetCloseResult(rvReview);
        } else if (tag == 2) {
            m_user.skipwelcome = true;
            SetCloseResult(rvSkipWelcome);
        }
    }
}

void TExercInfoView::PrintReport(bool diploma)
{
    // The preview is parented to the stage's top-level window when there is one.
    QWidget *window = m_text ? m_text->window() : nullptr;
    if (diploma) {
        // Only a passed result gets a diploma; otherwise nothing is shown.
        if (ResultItem->Passed)
            TReportPreview::Show(DiplomaReport(*ResultItem, ReportLearnerOf(m_user), ReportSourceOf(m_user), Criteria),
                                 ReportWaysOf(m_user), window);
        return;
    }
    QList<const TResultItem *> list;
    // The report covers all the profile's results when they are held in a TResults. Otherwise it
    // falls back to this one result, so the list is never empty.
    if (auto *results = dynamic_cast<TResults *>(m_user.Results.get()))
        for (const auto &r : results->ResultList)
            list.append(r.get());
    if (list.isEmpty())
        list.append(ResultItem);
    // The empty filter matches every course and every date, and Stats supplies the difficult keys.
    TReportPreview::Show(ResultsReport(list, ReportLearnerOf(m_user), ReportSourceOf(m_user), {}, Stats),
                         ReportWaysOf(m_user), window);
}

bool TExercInfoView::ExportResults()
{
    auto *results = dynamic_cast<TResults *>(m_user.Results.get());
    if (!results)
        return false;
    // The file dialog starts in the folder of the profile's settings file.
    const QString folder = QFileInfo(m_user.SettingsPath()).path();
    QString file = ChooseSaveFile(tr("Export results"), folder, tr("CSV files (*.csv)"));
    // An empty name means the user cancelled the dialog.
    if (file.isEmpty())
        return false;
    // ".csv" is added only when the name has no suffix at all, so "marks.txt" is kept as it is.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".csv");
    QString error;
    // On failure, the target file name and the writer's error text are shown to the user.
    if (!AtomicWriter::WriteFile(file, ResultsCsv(*results), &error)) {
        Dialogs().Message(tr("Export Results"), tr("The results could not be written to %1:\n%2").arg(file, error),
                          DlgIcon::Error);
        return false;
    }
    return true;
}

void TExercInfoView::Unload()
{
    // The background colour is restored only if Load saved one.
    if (VDestForm && m_oldBack.isValid())
        VDestForm->SetBackColor(m_oldBack);
    TCustomResultView::Unload();
    // Through QPointer, a graph already destroyed with its parent yields null, and deleting null
    // does nothing.
    delete m_graph.data();
    delete m_session.data();
    m_text.reset();
}

TWizResultView::TWizResultView(TBookFormEx *destForm) : TCustomResultView(destForm)
{
    Name = QStringLiteral("WizResultView");
    // Both sides start out as the values of no keys and no statistics.
    Before = After = ReviewValues(QString(), nullptr);
}

TWizResultView::~TWizResultView() = default;

void TWizResultView::SetBeforeValues(const QString &chars, const TDifficultKeys *stats)
{
    Before = ReviewValues(chars, stats);
}

void TWizResultView::SetAfterValues(const TDifficultKeys *stats)
{
    // The after values reuse Before.Chars so that both charts compare the same keys. Before must
    // therefore be set first.
    After = ReviewValues(Before.Chars, stats);
}

void TWizResultView::Load()
{
    TCustomResultView::Load();
    // ResultPanel is set by the base Load only when a destination form exists and
    // LoadDefaultComponents is kept.
    if (!VDestForm || !ResultPanel)
        return;
    SetTitle(T(1427));
    auto make = [this](const char *name, int top, const TReviewValues &values) {
        auto *g = new TGraph(ResultPanel);
        g->setObjectName(QLatin1String(name));
        g->setGeometry(-5, top, 350, 155);
        g->VGraphBrush = QBrush(QColor(120, 150, 230));
        g->SetData(ReviewChart(values));
        g->show();
        return g;
    };
    // The before chart sits at y 26 and the after chart at y 228, each with its caption 22 pixels
    // above it.
    m_before = make("BeforeGraph", 26, Before);
    m_after = make("AfterGraph", 228, After);
    auto caption = [this](const char *name, int top, const QString &text) {
        QLabel *l = Label(ResultPanel, name, {0, top, 350, 20});
        l->setText(text);
        l->show();
        m_captions << l;
    };
    caption("BeforeCaption", 4, tr("Before the review: difficulty index %1").arg(Before.Index));
    caption("AfterCaption", 206, tr("After the review: difficulty index %1").arg(After.Index));
    // Dark mode is applied to the whole stage panel, which contains ResultPanel and so the charts
    // and captions.
    if (VDestForm->DarkMode())
        ApplyDarkModeToControl(m_stage->ResultPanel, true);
}

void TWizResultView::Unload()
{
    // The charts and captions live in the stage's panel, so they are deleted before the base
    // Unload destroys the stage; QPointer makes this work even for widgets already gone.
    delete m_before.data();
    delete m_after.data();
    for (const QPointer<QLabel> &l : std::as_const(m_captions))
        delete l.data();
    m_captions.clear();
    TCustomResultView::Unload();
}

int ShowExerciseResult(TBookFormEx &book, const TResultItem &result, int keylevel, const TResultGoals &goals,
                       TUser &user, const TDifficultKeys *stats, TDynamicSettings *policy,
                       const QStringList &criteria)
{
    // The view lives on the stack, and every field is set before ShowModal because Load reads
    // them.
    TExercInfoView view(&book, user);
    view.Criteria = criteria;
    view.ResultItem = &result;
    view.keylevel = keylevel;
    view.Goals = goals;
    view.Stats = stats;
    view.Policy = policy;
    return view.ShowModal();
}

int ShowReviewResult(TBookFormEx &book, const TResultItem &result, const TReviewValues &before,
                     const TDifficultKeys *stats)
{
    TWizResultView view(&book);
    view.ResultItem = &result;
    view.Before = before;
    // After is computed from the keys in before, using the statistics as they stand after the
    // review.
    view.SetAfterValues(stats);
    return view.ShowModal();
}

}  // namespace kv
