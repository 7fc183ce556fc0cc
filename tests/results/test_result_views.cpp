// The result views in a real book window: answers, buttons, the charts and the export.
#include "BookLayout.h"
#include "Graph.h"
#include "LangRes.h"
#include "ResultViews.h"
#include "ReportPreview.h"
#include "ResultsTestSupport.h"
#include "TestSupport.h"
#include "UBookForm.h"

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kv;
using kvtest::KeyWith;

namespace {

// Sends a press and then the matching release through QApplication::sendEvent, so the target
// widget handles both before the call returns. The text argument is the character the widget
// receives, "\r" for Return and "\x1b" for Escape.
void SendKey(QWidget *to, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &release);
}

// Queues f on a zero-delay single-shot timer owned by context, so it runs on a later turn of the
// event loop. That is inside the modal loop that ShowModal starts, after the view is already on
// screen. Qt drops the call if context is destroyed first.
void Later(QObject *context, std::function<void()> f)
{
    QTimer::singleShot(0, context, std::move(f));
}

// A finished, passed result for course German, lesson 1, exercise 2, with fixed times, speeds and
// accuracy. The format defaults to TEXT; passing "TEST" takes the typing-test paths. Tests change
// their own copies, such as Passed, NetSpeed or Exercise.
TResultItem Result(const char *format = "TEXT")
{
    TResultItem r;
    r.IDFormat = QStringLiteral("BKM");
    r.Course = QStringLiteral("German");
    r.Lesson = 1;
    r.Exercise = 2;
    r.DataFormat = QLatin1String(format);
    r.Started = true;
    r.Completed = true;
    r.Passed = true;
    r.FullTime = 120;
    r.TypingTime = 100;
    r.GrossSpeed = 237;
    r.NetSpeed = 193;
    r.Accuracy = 96;
    return r;
}

// Every test starts with an empty session-speed store, and TearDown clears it again so attempts
// never carry into the next test. It also gives counters to keys a, s and d (d differs in the
// second argument), adds the key level "asdfjkl" to the temporary profile and shows the book
// window. The members are built in declaration order and destroyed in reverse, so the book goes
// before the profile and stats it was shown with.
struct ResultViewTest : ::testing::Test {
    void SetUp() override
    {
        SessionSpeeds().Clear();
        stats.SetCounters(u'a', KeyWith(8, 2, 3));
        stats.SetCounters(u's', KeyWith(8, 2, 3));
        stats.SetCounters(u'd', KeyWith(8, 1, 3));
        profile.user->AddKeyLevel(QStringLiteral("asdfjkl"));
        book.show();
    }
    void TearDown() override { SessionSpeeds().Clear(); }
    kvtest::ResultTexts texts;
    kvtest::TempProfile profile;
    TDifficultKeys stats;
    TBookFormEx book;
};

TEST_F(ResultViewTest, ButtonsAndKeysAnswerTheRunner)
{
    // Each case names a key, or a button by its object name, the answer ShowModal must return, and
    // the one-shot review keys that must be stored afterwards. Enter and Next answer 1, Escape and
    // Cancel answer 2, and Review answers 97 and stores "asd".
    const struct {
        const char *what;
        int answer;
        const char *reviewKeys;
    } cases[] = {
        {"Enter", 1, ""},
        {"Escape", 2, ""},
        {"NextEventBtn", 1, ""},
        {"CancelEventBtn", 2, ""},
        {"ReviewBtn", 97, "asd"},
    };
    const TResultItem r = Result();
    for (const auto &c : cases) {
        // The one-shot setting is emptied before each case, so the "asd" left by the Review case
        // cannot satisfy the empty expectation of another case.
        profile.user->SetSetting(QStringLiteral("CustomReviewKeysOnce"), QString());
        TExercInfoView view(&book, *profile.user);
        view.ResultItem = &r;
        view.Stats = &stats;
        bool reviewShown = false;
        Later(&book, [&] {
            // Read inside the modal loop, before the key or click that closes the view, so every
            // way out is checked against a visible Review button.
            reviewShown = view.Stage()->ReviewBtn->isVisibleTo(&book);
            const QString what = QLatin1String(c.what);
            if (what == u"Enter")
                SendKey(book.Book, Qt::Key_Return, QStringLiteral("\r"));
            else if (what == u"Escape")
                SendKey(book.Book, Qt::Key_Escape, QStringLiteral("\x1b"));
            else
                book.Book->findChild<QPushButton *>(what)->click();
        });
        EXPECT_EQ(view.ShowModal(), c.answer) << c.what;
        EXPECT_TRUE(reviewShown);
        EXPECT_EQ(profile.user->GetSettingSS(QStringLiteral("CustomReviewKeysOnce")), QLatin1String(c.reviewKeys))
            << c.what;
        // A depth of zero shows that each way out fully unwinds the modal loop before the next
        // case opens a new view.
        EXPECT_EQ(book.ModalDepth(), 0);
    }
}

TEST_F(ResultViewTest, KeyTipButtonAsksForAReviewOfItsKeys)
{
    const TResultItem r = Result();
    // The goals use goal system 1 with accuracy between 90 and 99 and every speed step at 100.
    // With this, the view shows tip buttons next to their tips.
    TResultGoals goals;
    goals.GoalSystem = 1;
    goals.GoalAccu = 90;
    goals.GoalAccuMax = 99;
    goals.GoalSpeedMin = goals.GoalSpeedMed = goals.GoalSpeedMed2 = goals.GoalSpeedMax = 100;
    TExercInfoView view(&book, *profile.user);
    view.ResultItem = &r;
    view.Stats = &stats;
    view.Goals = goals;
    QString tip;
    Later(&book, [&] {
        // Scans the three tip slots for the first visible button whose "tag" property is 1. If
        // none exists, the test records a failure and sends Escape, so ShowModal still returns
        // instead of hanging.
        for (int i = 0; i < 3; ++i) {
            QPushButton *b = view.Stage()->TipBtns[i];
            if (b->isVisibleTo(&book) && b->property("tag").toInt() == 1) {
                tip = view.Stage()->TipLabels[i]->text();
                // The button sits right below its tip.
                EXPECT_EQ(b->y(), view.Stage()->TipLabels[i]->geometry().bottom() + 2);
                b->click();
                return;
            }
        }
        ADD_FAILURE() << "no review button";
        SendKey(book.Book, Qt::Key_Escape, QStringLiteral("\x1b"));
    });
    // The tip button ends the view with the same answer as the Review button. It stores only "as"
    // rather than all of "asd", so the review is limited to the keys its tip names.
    EXPECT_EQ(view.ShowModal(), 97);
    EXPECT_EQ(tip, QStringLiteral("T1492"));  // a and s are new keys at this level
    EXPECT_EQ(profile.user->GetSettingSS(QStringLiteral("CustomReviewKeysOnce")), QStringLiteral("as"));
}

TEST_F(ResultViewTest, FailedTypingTestHidesTheDiplomaAndShowsTheTip)
{
    // A typing test that did not pass and carries its own tip text.
    TResultItem r = Result("TEST");
    r.Passed = false;
    r.Tip = QStringLiteral("Too many errors.");
    TExercInfoView view(&book, *profile.user);
    view.ResultItem = &r;
    view.Stats = &stats;
    // Show is not modal, so the checks run directly after it and Close ends the view. Close takes
    // a cancel flag by reference, which the test does not inspect.
    view.Show();
    TTextResultStg *s = view.Stage();
    EXPECT_EQ(book.Title(), QStringLiteral("T532"));
    EXPECT_FALSE(s->PrintDiplomaBtn->isVisibleTo(&book));
    EXPECT_FALSE(s->ReviewBtn->isVisibleTo(&book));
    EXPECT_EQ(view.Shown().Status.Pic, TStatusPic::Failed);
    EXPECT_FALSE(s->StatusPic->pixmap().isNull());
    EXPECT_TRUE(s->CommentArea->isVisibleTo(&book));
    EXPECT_EQ(s->CommentLbl->text(), r.Tip);
    EXPECT_EQ(s->ChartTitle->text(), QStringLiteral("T1681"));
    bool cancel = false;
    view.Close(cancel);
}

TEST_F(ResultViewTest, ChartOfThreeKeysAndEightEmptyBarsInsideThePage)
{
    const TResultItem r = Result();
    TExercInfoView view(&book, *profile.user);
    view.ResultItem = &r;
    view.Stats = &stats;
    view.Show();
    ASSERT_TRUE(view.DiffKeysGraph());
    // Three keys with counters plus eight empty bars gives 3 + 8 = 11 bars. The graph's list holds
    // the three keys in order, "asd".
    EXPECT_EQ(view.DiffKeysGraph()->Count(), 11);
    EXPECT_EQ(view.DiffKeysList(), QStringLiteral("asd"));
    // Page 2 of the comment pages is the one holding the chart.
    EXPECT_EQ(view.Stage()->CommentPages->currentIndex(), 2);
    // The chart's rectangle is mapped into book.Book coordinates, so containment means no part of
    // it spills outside the book page.
    const QRect onPage(view.DiffKeysGraph()->mapTo(book.Book, QPoint(0, 0)), view.DiffKeysGraph()->size());
    EXPECT_TRUE(book.Book->rect().contains(onPage)) << onPage.x() << "," << onPage.y();
    // While the view is shown the book takes this window colour. After Close the graph is gone and
    // the colour differs, so closing undoes both.
    EXPECT_EQ(book.Book->palette().color(QPalette::Window), QColor(243, 246, 255));
    bool cancel = false;
    view.Close(cancel);
    EXPECT_FALSE(view.DiffKeysGraph());
    EXPECT_NE(book.Book->palette().color(QPalette::Window), QColor(243, 246, 255));
}

// The page keeps to the halves of the book, and its status line, below the values, points
// up to them in the shipped languages.
TEST_F(ResultViewTest, StatusPointsToTheValuesAboveIt)
{
    // Runs once per shipped language. TLocalize reads the real data under KV_DATA_DIR, so the
    // status text is compared with that language's string 1668 rather than a test text.
    for (const char *language : {"ENG", "GER"}) {
        SCOPED_TRACE(language);
        TLocalize shipped(QStringLiteral(KV_DATA_DIR));
        shipped.CheckLanguageChanged(QLatin1String(language));
        const TResultItem r = Result();
        TExercInfoView view(&book, *profile.user);
        view.ResultItem = &r;
        view.Stats = &stats;
        view.Show();
        const TTextResultStg &s = *view.Stage();
        EXPECT_EQ(s.StatusText->text(), shipped.T(1668));
        // The status line sits lower than the speed label. It must therefore not say "below" in
        // either language, because that would point away from the values it describes.
        EXPECT_GT(s.StatusText->y(), s.SpeedLbl->geometry().bottom());
        for (const char *down : {"below", "unten"})
            EXPECT_FALSE(s.StatusText->text().contains(QLatin1String(down))) << s.StatusText->text().toStdString();
        EXPECT_EQ(BookLayoutFaults(book), QStringList());
        bool cancel = false;
        view.Close(cancel);
    }
}

TEST_F(ResultViewTest, PrintButtonsFollowTheWaysOutAndOpenThePreview)
{
    TResultItem r = Result("TEST");
    r.Passed = true;
    r.TestName = QStringLiteral("Fox");
    const struct {
        // Going by the table, the buttons hide when printing is disabled together with either PDF
        // setting, or when the policy sets DisableTestDiplomaButton2. Disabling only one of
        // printing or PDF leaves them shown.
        int noPrint, noPdf, noXxPdf, hideButtons;
        bool shown;
    } cases[] = {
        {0, 0, 0, 0, true}, {1, 0, 0, 0, true}, {0, 1, 0, 0, true}, {1, 1, 0, 0, false},
        {1, 0, 1, 0, false}, {0, 0, 0, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.noPrint << c.noPdf << c.noXxPdf << c.hideButtons);
        profile.user->SetSetting(QStringLiteral("DisablePrintReport"), c.noPrint);
        profile.user->SetSetting(QStringLiteral("DisablePDF"), c.noPdf);
        profile.user->SetSetting(QStringLiteral("DisablexxPDF"), c.noXxPdf);
        TDynamicSettings policy;
        // The policy is set up from an empty file name and must report 1 before its settings can
        // be used.
        ASSERT_EQ(policy.SetFileSettings(QString(), -7), 1);
        policy.SetSetting(QStringLiteral("DisableTestDiplomaButton2"), c.hideButtons != 0);
        TExercInfoView view(&book, *profile.user);
        view.ResultItem = &r;
        view.Policy = &policy;
        view.Show();
        TTextResultStg *s = view.Stage();
        EXPECT_EQ(s->PrintDiplomaBtn->isVisibleTo(&book), c.shown);
        EXPECT_EQ(s->PrintResultsBtn->isVisibleTo(&book), c.shown);
        if (c.shown) {
            QStringList titles;
            // TReportPreview::Exec is a replaceable hook. The stub records each dialog's title and
            // returns 0 instead of running the dialog modally. The real exec is put back
            // afterwards so later code gets a working preview.
            TReportPreview::Exec = [&](QPrintPreviewDialog &d) {
                titles << d.windowTitle();
                return 0;
            };
            s->PrintDiplomaBtn->click();
            s->PrintResultsBtn->click();
            TReportPreview::Exec = [](QPrintPreviewDialog &d) { return d.exec(); };
            EXPECT_EQ(titles, (QStringList{QStringLiteral("Diploma"), QStringLiteral("Results of Pupil")}));
        }
        bool cancel = false;
        view.Close(cancel);
    }
}

TEST_F(ResultViewTest, CalculatorOfTypingTestsFollowsItsList)
{
    // The policy turns on the touch-typing calculator and the profile's "cpm" setting is set. With
    // a net speed of 250, the calculator list opens on entry 2.
    TDynamicSettings policy;
    ASSERT_EQ(policy.SetFileSettings(QString(), -7), 1);
    policy.SetSetting(QStringLiteral("ShowTouchTypingCalc"), true);
    profile.user->SetSetting(QStringLiteral("cpm"), true);
    TResultItem r = Result("TEST");
    r.NetSpeed = 250;
    TExercInfoView view(&book, *profile.user);
    view.ResultItem = &r;
    view.Policy = &policy;
    view.Show();
    TTextResultStg *s = view.Stage();
    // Two hours a day at 300: 14 minutes saved is below 15 %.
    EXPECT_EQ(s->CalcList->currentIndex(), 2);
    EXPECT_EQ(s->CommentPages->currentIndex(), 0);
    EXPECT_EQ(s->StatusTitle->text(), QStringLiteral("T625"));
    // Choosing entry 6 switches to comment page 1, where the saved-time label starts with "? 72 "
    // and the status title changes.
    view.CalcEntryChanged(6);  // six hours at 350: 72 minutes
    EXPECT_EQ(s->CommentPages->currentIndex(), 1);
    EXPECT_TRUE(s->SavedLbl->text().startsWith(QStringLiteral("? 72 ")));
    EXPECT_EQ(s->CalcLbl->text(), QStringLiteral("T537350 CPMT538"));
    EXPECT_EQ(s->StatusTitle->text(), QStringLiteral("T1662"));
    bool cancel = false;
    view.Close(cancel);
}

TEST_F(ResultViewTest, SessionChartAppearsFromTheSecondAttempt)
{
    TResultItem r = Result();
    // Net speeds 110, 120 and 130 for the same exercise. The session store is not cleared between
    // attempts, so each view sees every attempt made so far: no chart on the first, then a line
    // chart of 2 and then 3 points.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        r.NetSpeed = 100 + attempt * 10;
        TExercInfoView view(&book, *profile.user);
        view.ResultItem = &r;
        view.Show();
        if (attempt == 1) {
            EXPECT_FALSE(view.SessionGraph());
        } else {
            ASSERT_TRUE(view.SessionGraph());
            EXPECT_EQ(view.SessionGraph()->Count(), attempt);
            EXPECT_EQ(view.SessionGraph()->graphType(), TGraph::gtLine);
            EXPECT_TRUE(view.Stage()->SessionPanel->isVisibleTo(&book));
        }
        bool cancel = false;
        view.Close(cancel);
    }
    // An exercise number the loop never used has no attempts, so the session store keeps attempts
    // apart by exercise.
    TResultItem other = Result();
    other.Exercise = 3;
    EXPECT_EQ(SessionSpeeds().Attempts(other).size(), 0);
}

TEST_F(ResultViewTest, ExportWritesTheProfileResultsOrSaysWhyNot)
{
    // The export reads the profile's own results. The test reaches the concrete TResults to add
    // one row before the view exists.
    auto *results = dynamic_cast<TResults *>(profile.user->Results.get());
    ASSERT_TRUE(results);
    results->AddResult(Result());
    const TResultItem r = Result();
    TExercInfoView view(&book, *profile.user);
    view.ResultItem = &r;
    view.Show();
    EXPECT_TRUE(view.Stage()->ExportBtn->isVisibleTo(&book));

    // The scripted save dialog answers with a name without an extension, and the file appears with
    // ".csv" appended. Its row holds course, lesson and exercise as ",German,1,2,".
    const QString target = profile.dir.filePath(QStringLiteral("results"));
    {
        kvtest::ExpectDialogs dialogs;
        dialogs.ExpectSaveFile(target);
        EXPECT_TRUE(view.ExportResults());
    }
    const QByteArray csv = kvtest::ReadBytes(target + QStringLiteral(".csv"));
    EXPECT_TRUE(csv.startsWith("entry,course,"));
    EXPECT_TRUE(csv.contains(",German,1,2,0,,TEXT,"));

    // A folder in the way: nothing written, and the user is told.
    const QString blocked = profile.dir.filePath(QStringLiteral("blocked.csv"));
    // mkpath makes "blocked.csv" a folder with a child, so the export cannot write a file there.
    // It must report the error in a message and return false.
    QDir().mkpath(blocked + QStringLiteral("/inside"));
    {
        kvtest::ExpectDialogs dialogs;
        dialogs.ExpectSaveFile(blocked);
        dialogs.ExpectMessage(QStringLiteral("could not be written"));
        EXPECT_FALSE(view.ExportResults());
    }
    bool cancel = false;
    view.Close(cancel);
}

TEST_F(ResultViewTest, ReviewViewShowsBothChartsOfTheSameKeys)
{
    const TResultItem r = Result();
    // The before values are taken for "asd" before a's counters change, and the after values once
    // they have. The same keys therefore appear in both charts with different values for a.
    const TReviewValues before = ReviewValues(QStringLiteral("asd"), &stats);
    stats.SetCounters(u'a', KeyWith(16, 1, 3));  // better after the review
    TWizResultView view(&book);
    view.ResultItem = &r;
    view.Before = before;
    view.SetAfterValues(&stats);
    Later(&book, [&] {
        EXPECT_EQ(book.Title(), QStringLiteral("T1427"));
        ASSERT_TRUE(view.BeforeGraph() && view.AfterGraph());
        // The before chart has ten bars: a, s and d, then blank labels.
        EXPECT_EQ(view.BeforeGraph()->Count(), 10);
        EXPECT_EQ(view.BeforeGraph()->Labels.mid(0, 4), QStringList({"a", "s", "d", " "}));
        // Key a drops from 100 before the review to 25 after it, which makes the overall before
        // index larger than the after index.
        EXPECT_EQ(view.BeforeGraph()->Value(0), 100);
        EXPECT_EQ(view.AfterGraph()->Value(0), 25);
        EXPECT_EQ(view.AfterGraph()->geometry(), QRect(-5, 228, 350, 155));
        SendKey(book.Book, Qt::Key_Return, QStringLiteral("\r"));
    });
    EXPECT_EQ(view.ShowModal(), 1);
    // The review keys come back padded with five spaces to eight characters, "asd" followed by
    // blanks.
    EXPECT_EQ(view.DiffChars(), QStringLiteral("asd     "));
    EXPECT_GT(view.BeforeIndex(), view.AfterIndex());
}

TEST(Graph, BarsStayInsideThePlotAndLinesAreSorted)
{
    TGraph g;
    g.resize(380, 160);
    // Lines are added with values 100, 32.99 and 65.99. LineTexts comes back ordered by value, so
    // Medium, High, Maximum.
    g.AddLine(QStringLiteral("Maximum"), Qt::red, 100);
    g.AddLine(QStringLiteral("Medium"), Qt::blue, 32.99);
    g.AddLine(QStringLiteral("High"), Qt::yellow, 65.99);
    EXPECT_EQ(g.LineTexts, QStringList({"Medium", "High", "Maximum"}));
    // Three bars: 400 runs past the plot and is cut at its top, 50 fills half the plot's height,
    // and -20 gets zero height. Only the bar added with true gets the "Bold" style.
    g.AddValue(QStringLiteral("a"), false, 400);
    g.AddValue(QStringLiteral("b"), true, 50);
    g.AddValue(QString(), false, -20);
    const QRectF plot = g.PlotRect();
    EXPECT_DOUBLE_EQ(g.BarRect(0).top(), plot.top());
    EXPECT_TRUE(plot.contains(g.BarRect(0)));
    EXPECT_NEAR(g.BarRect(1).height(), plot.height() / 2, 0.01);
    EXPECT_DOUBLE_EQ(g.BarRect(2).height(), 0);
    EXPECT_EQ(g.Styles, QStringList({"", "Bold", ""}));
    // Painting a chart with an out-of-range bar leaves the area above the plot untouched.
    QImage image(g.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    g.VGraphBrush = QBrush(Qt::black);
    g.render(&image);
    // Column through the middle of the clipped bar. Every pixel above the plot's top, less one
    // row, must still be the white fill after rendering.
    const int x = int(g.BarRect(0).center().x());
    for (int y = 0; y < int(plot.top()) - 1; ++y)
        EXPECT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << y;
}

}  // namespace
