// The study-material log window on the test installation.
#include "AppTestSupport.h"
#include "ReviewGenerator.h"
#include "TestSupport.h"
#include "TreeBuilder.h"

#include "EventLdr.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QStatusBar>
#include <QTest>
#include <QTreeView>
#include <gmock/gmock.h>

using namespace kv::app;
using ::testing::HasSubstr;
using kvtest::ExpectDialogs;

namespace {

// The fixture course introduces only f and j. Its first drill has the word jam, with keys a and m
// not yet introduced, and the word fß; its second drill points at a text file that does not exist.
class ReviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        inst.Write(QStringLiteral("lessons/beta.cnt"),
                   {QStringLiteral("$description=Beta Course"), QStringLiteral("$language=eng"),
                    QStringLiteral("begin chapter"), QStringLiteral(" chapter name=1;Home"),
                    QStringLiteral(" durationpercent=100"), QStringLiteral(" new keys=fj"),
                    QStringLiteral(" begin exercise"), QStringLiteral("   type=F and J"), QStringLiteral("   duration=1"),
                    QStringLiteral("    EVENT=WORD2;3;fj jam f\u00DF"), QStringLiteral("    EVENT=WORD2;3;FILE:gone.txt"),
                    QStringLiteral(" end exercise"), QStringLiteral("end chapter")});
        form = kvtest::StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
    }
    // Runs "Verify All Courses" to its end and answers the window.
    TReviewGenerator *VerifyAll()
    {
        kvtest::Act(*form, "VerifyAllMaterial1")->trigger();
        auto *w = form->findChild<TReviewGenerator *>();
        EXPECT_NE(w, nullptr);
        if (w) {
            EXPECT_TRUE(QTest::qWaitFor([w] { return !w->Running(); }, 20000));
        }
        return w;
    }
    // Returns the first row whose text contains part, or -1 when there is none.
    int RowOf(TReviewGenerator *w, const QString &part)
    {
        for (int r = 0; r < w->Model()->rowCount(); ++r)
            if (w->Model()->Entry(r).text.contains(part))
                return r;
        return -1;
    }

    kvtest::TestInstall inst;
    ExpectDialogs dlg;
    std::unique_ptr<TAppForm> form;
};

} // namespace

TEST_F(ReviewTest, VerifyAllLogsTheFixtureFindings)
{
    TReviewGenerator *w = VerifyAll();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    QStringList texts;
    for (const auto &e : w->Model()->All())
        texts << e.text;
    // Drills are numbered chapter.exercise.event, so the missing FILE event is 1.1.2 and the jam
    // word event is 1.1.1.
    EXPECT_THAT(texts.join(u'\n').toStdString(), HasSubstr("- Drill 1.1.2 FATAL ERROR: Missing Text FILE:gone.txt"));
    EXPECT_THAT(texts.join(u'\n').toStdString(), HasSubstr("- Drill 1.1.1 WARNING: Word \"jam\" has non-introduced keys: am"));
    // Only the missing file counts as critical, because the untaught keys in jam are only a
    // warning.
    EXPECT_EQ(texts.last().toStdString(), "There was 1 critical errors!");
    EXPECT_EQ(w->Label3->text(), QStringLiteral("Completed. Click Close to Exit"));
    EXPECT_EQ(w->Gauge1->value(), w->Gauge1->maximum());

    // Errors only, and in their colour.
    w->Filter->setCurrentIndex(1);
    ASSERT_EQ(w->Model()->rowCount(), 1);
    EXPECT_EQ(w->Model()->data(w->Model()->index(0), Qt::ForegroundRole).value<QBrush>().color(), QColor(0xB0, 0, 0));
}

TEST_F(ReviewTest, SaveLogWritesTheHeaderIntoTheFileOnly)
{
    TReviewGenerator *w = VerifyAll();
    ASSERT_NE(w, nullptr);
    // The rows are counted before saving to prove that the header goes only into the file, never
    // into the model.
    const int lines = w->Model()->rowCount();
    const QString path = inst.Path(QStringLiteral("log.txt"));
    // The second save overwrites the same path, so the header must still appear only once.
    for (int i = 0; i < 2; ++i) {
        dlg.ExpectSaveFile(path);
        w->SaveLog->click();
        const QString text = QString::fromUtf8(kvtest::ReadBytes(path));
        EXPECT_TRUE(text.startsWith(QStringLiteral("STUDY MATERIAL TEST LOG\r\nKVEditor "))) << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("STUDY MATERIAL TEST LOG")), 1);
        EXPECT_THAT(text.toStdString(), HasSubstr("\r\nTest Completed: "));
        // Each log row ends in one CRLF, and the header and the completion line add three more
        // line breaks.
        EXPECT_EQ(text.count(QStringLiteral("\r\n")), lines + 3);
    }
    EXPECT_EQ(w->Model()->rowCount(), lines);

    // A folder in the way: the failure is shown, not swallowed.
    QDir().mkpath(inst.Path(QStringLiteral("busy.txt/inner")));
    dlg.ExpectSaveFile(inst.Path(QStringLiteral("busy.txt")));
    dlg.ExpectMessage(QStringLiteral("could not be saved"));
    w->SaveLog->click();
}

TEST_F(ReviewTest, DoubleClickSelectsTheDrillOrSaysItIsGone)
{
    TReviewGenerator *w = VerifyAll();
    ASSERT_NE(w, nullptr);
    const int row = RowOf(w, QStringLiteral("Missing Text"));
    ASSERT_GE(row, 0);
    // The drill page offers to create the missing text; the finding is only looked at.
    dlg.ExpectQuestion(QStringLiteral("does not exist yet"), kv::DlgNo);
    emit w->Progress->doubleClicked(w->Model()->index(row));
    kvtest::Node item = kvtest::Current(*form);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(TreeBuilder::Level(item), LevelDrill);
    EXPECT_THAT(TreeBuilder::Drill(item)->EventString.toStdString(), HasSubstr("FILE:gone.txt"));

    // A copy of the finding is given drill 9.1.1, which does not exist. The status bar names it
    // and the selection stays on the earlier drill.
    kv::TVerifyEntry gone = w->Model()->Entry(row);
    gone.led = QStringLiteral("9.1.1");
    emit w->DrillRequested(gone);
    EXPECT_THAT(form->statusBar()->currentMessage().toStdString(), HasSubstr("9.1.1"));
    EXPECT_EQ(kvtest::Current(*form), item);
}

TEST_F(ReviewTest, CloseCancelsARun)
{
    kvtest::Act(*form, "VerifyAllMaterial1")->trigger();
    auto *w = form->findChild<TReviewGenerator *>();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Running());
    // Escape during a run stops it and hides the window in one step.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->Running());
    EXPECT_FALSE(w->isVisible());
}

TEST_F(ReviewTest, UnsavedCourseEditsAskBeforeARun)
{
    // The first course is marked unsaved, so the verify run first asks to save, and No lets it go
    // ahead without saving.
    form->DocumentOf(form->ContList().front().get())->SetUnsaved();
    dlg.ExpectQuestion(QStringLiteral("Do you want to save the changes to course(s)?"), kv::DlgNo);
    EXPECT_NE(VerifyAll(), nullptr);
    EXPECT_EQ(dlg.Pending(), 0);
}

TEST_F(ReviewTest, UntypableSwitchRunsAgainWithTheLayoutCheck)
{
    TReviewGenerator *w = VerifyAll();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CriticalErrors(), 1);
    // Ticking Untypable starts a new run by itself. The layout check adds fß as a second critical
    // error, because ß cannot be typed on qwerty.kbd.
    w->Untypable->setChecked(true);
    EXPECT_TRUE(QTest::qWaitFor([w] { return !w->Running(); }, 20000));
    EXPECT_EQ(w->CriticalErrors(), 2);
    EXPECT_GE(RowOf(w, QStringLiteral("- Drill 1.1.1 ERROR: Word \"f\u00DF\" cannot be typed on qwerty.kbd: \u00DF")), 0);
}

// A course is checked on the layout it names, and the log says which one each course got.
TEST_F(ReviewTest, EachCourseIsCheckedOnItsOwnLayout)
{
    // qwertz.kbd is copied in so the german course can load the layout it names.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KV_DATA_DIR "/keyboards/qwertz.kbd"), inst.Path(QStringLiteral("keyboards/qwertz.kbd"))));
    // a and l are introduced for every layout, but ö only for qwertz, so the word öl is flagged
    // unless the course is checked on qwertz.kbd.
    const QStringList body = {QStringLiteral("begin chapter"), QStringLiteral(" chapter name=1;Home"),
                              QStringLiteral(" durationpercent=100"), QStringLiteral(" new keys=al"),
                              QStringLiteral(" new keys_qwertz=\u00F6"), QStringLiteral(" begin exercise"),
                              QStringLiteral("   type=A"), QStringLiteral("   duration=1"),
                              QStringLiteral("    EVENT=WORD2;3;\u00F6l all"), QStringLiteral(" end exercise"),
                              QStringLiteral("end chapter")};
    struct Case {
        const char *file;
        const char *keyboard;
        const char *head;
        bool flagged;
    } cases[] = {
        {"german", "keyboard=qwertz.kbd", "+ Analyzing: German [german] - layout qwertz.kbd (the course's own)", false},
        {"anylayout", "keyboard=all", "+ Analyzing: Any [anylayout] - layout qwerty.kbd (the course is for any layout)", true},
        {"lost", "keyboard=nosuch.kbd", "+ Analyzing: Lost [lost] - layout qwerty.kbd (the course's nosuch.kbd cannot be loaded)", true},
    };
    for (const Case &c : cases) {
        // The course's description is the third space-separated word of its log head, for example
        // German from "+ Analyzing: German [german] ...".
        const QString name = QString::fromUtf8(c.head).section(u' ', 2, 2);
        inst.Write(QStringLiteral("lessons/%1.cnt").arg(QString::fromUtf8(c.file)),
                   QStringList{QStringLiteral("$description=") + name, QString::fromUtf8(c.keyboard)} + body);
    }
    // The editor is restarted so it loads the three courses just written.
    form.reset();
    form = kvtest::StartEditor(inst.Root());
    TReviewGenerator *w = VerifyAll();
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->Model()->rowCount(), 0);
    EXPECT_THAT(w->Model()->Entry(0).text.toStdString(), HasSubstr(" - layout qwerty.kbd, or the one a course names"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const int head = RowOf(w, QString::fromUtf8(c.head));
        ASSERT_GE(head, 0);
        int flagged = 0;
        // A course's findings are the rows after its head, up to the next "+ Analyzing" head or
        // the end of the log.
        for (int r = head + 1; r < w->Model()->rowCount() && !w->Model()->Entry(r).text.startsWith(u"+ Analyzing"); ++r)
            flagged += w->Model()->Entry(r).text.contains(QStringLiteral("\"\u00F6l\" has non-introduced keys"));
        EXPECT_EQ(flagged, c.flagged ? 1 : 0);
    }
    EXPECT_GE(RowOf(w, QStringLiteral("- WARNING: Layout nosuch.kbd cannot be loaded, checked against qwerty.kbd")), 0);
}

// The window carries the name of the command that opens it.
TEST_F(ReviewTest, WindowIsNamedAsItsCommand)
{
    TReviewGenerator *w = VerifyAll();
    ASSERT_NE(w, nullptr);
    // The title must match the command text with its & mnemonic removed and all trailing dots
    // chopped, so text ending in "..." loses all three.
    QString command = kvtest::Act(*form, "VerifyUsedCharacters1")->text().remove(u'&');
    while (command.endsWith(u'.'))
        command.chop(1);
    EXPECT_EQ(w->windowTitle(), command);
}
