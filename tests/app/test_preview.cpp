// Previews in the editor: the lesson through the book window with the player, refusals while
// it runs, closing the main window mid-run, a missing layout, the save question, and lessons
// of the shipped course run end to end.
#include "AppTestSupport.h"
#include "Chapter.h"
#include "Clock.h"
#include "Contents.h"
#include "Eventstg.h"
#include "Formview.h"
#include "Installation.h"
#include "KeyDataExt.h"
#include "MsgEvent.h"
#include "Services.h"
#include "PrgSetup.h"
#include "PreviewSession.h"
#include "ProfileRunUser.h"
#include "RunContext.h"
#include "RunPlayer.h"
#include "SettingsDlg.h"
#include "ReviewCommand.h"
#include "StartUp.h"
#include "SystemKeyboard.h"
#include "TestSupport.h"
#include "UBookForm.h"
#include "UResults.h"
#include "User.h"

#include <QPlainTextEdit>
#include <QCheckBox>
#include <QPointer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>

using kvtest::CourseNode;
using kvtest::ExpectDialogs;
using kvtest::StartEditor;
using kvtest::TestInstall;

namespace {

// Drives a preview with the player on a fake clock, so drills with a duration end in steps.
struct PreviewDriver {
    kv::app::TAppForm &form;
    kv::FakeClock clock;
    std::unique_ptr<kv::RunPlayer> player;
    QStringList drills;
    QStringList stored;
    std::function<void()> duringRun;
    kv::IClock *oldClock = nullptr;
    kv::ITimerFactory *oldTimers = nullptr;

    ~PreviewDriver()
    {
        player.reset();
        kv::SetTimers(oldTimers);
        kv::SetClock(oldClock);
    }
    explicit PreviewDriver(kv::app::TAppForm &f, const QString &script) : form(f)
    {
        oldClock = kv::SetClock(&clock);
        oldTimers = kv::SetTimers(&clock);
        kv::app::PreviewSession *p = form.Preview();
        p->OnBookShown = [this, script](kv::TBookFormEx &book) {
            QString error;
            const auto steps = kv::ParsePlayerScript(script, &error);
            EXPECT_TRUE(steps.has_value()) << error.toStdString();
            player = std::make_unique<kv::RunPlayer>(&book, &clock, steps.value_or(std::vector<kv::PlayerStep>{}));
            player->idleTurnsBeforeClose = 20;
            player->Start();
            if (duringRun)
                QTimer::singleShot(0, &form, duringRun);
        };
        p->OnContext = [this](kv::RunContext &ctx) {
            ctx.onDrill = [this](const kv::DrillRunReport &r) {
                drills << QStringLiteral("%1.%2 %3%4").arg(r.exercise).arg(r.drill).arg(r.skipped ? "-" : "").arg(r.keyword);
                if (r.stored)
                    stored << r.keyword;
            };
        };
    }
    // Starts the preview as the tool bar does and waits until it is over.
    void Run()
    {
        QEventLoop wait;
        QObject::connect(form.Preview(), &kv::app::PreviewSession::Finished, &wait, &QEventLoop::quit);
        QTimer::singleShot(30000, &wait, &QEventLoop::quit);
        form.TestDriveBtnClick();
        wait.exec();
    }
};

// The shipped installation in a temporary folder, for runs of its own courses.
struct BundledInstall {
    QTemporaryDir dir;
    QString root;
    BundledInstall() : root(dir.path() + QStringLiteral("/kestrova"))
    {
        QString error;
        EXPECT_TRUE(kv::app::CopyTree(QStringLiteral(KV_DATA_DIR), root, &error)) << error.toStdString();
    }
};

// What a message page showed, read on every turn of its loop (the last reading counts).
struct PageShown {
    QString view, pageLabel, nextButton, text;
    bool labelVisible = false, textVisible = false;
    int textWidth = 0;
};

// Reads the message page in front on every turn of the event loop while a run goes on.
struct PageWatcher {
    QTimer timer;
    QPointer<kv::TFormView> last;
    std::vector<PageShown> pages;
    PageWatcher()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { Read(); });
        timer.start(0);
    }
    void Read()
    {
        kv::TFormView *view = kv::TFormView::CurrentView();
        auto *page = dynamic_cast<kv::TMessageEvent *>(view);
        if (!page || !page->Active)
            return;
        if (last != view) {
            last = view;
            pages.emplace_back();
        }
        PageShown &p = pages.back();
        p.view = page->eventtype;
        p.pageLabel = page->MessagePageLbl->text();
        p.labelVisible = page->MessagePageLbl->isVisible();
        p.nextButton = page->EventsStg ? page->EventsStg->MessageNextBtn->text() : QString();
        p.text = page->MessageText->text();
        p.textVisible = page->MessageText->isVisible() && page->MessageTextBox->isVisible();
        p.textWidth = std::min(page->MessageText->width(), page->MessageTextBox->viewport()->width());
    }
};

TEST(Preview, LessonThroughTheBookWindow)
{
    TestInstall inst;
    ExpectDialogs dlg;
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    form->show();
    const auto editorKeys = form->Session()->KeyData;
    const QString keymap = kv::SystemKeyboard().ActiveLayoutId();
    form->SelectNode(kvtest::TopLevel(*form, 0)->child(0));

    // The drills are typed by the player; the word drill runs its full three minutes (a key a
    // second) and is stored, the key drill needs ten seconds of typing to count as done.
    PreviewDriver d(*form, "gap 1000\nexpect TChpContentsView\nkey Enter\n"
                           "expect KEYINTRO\nauto\nexpect WORD2\nauto\nexpect TExercInfoView\nauto\n"
                           "expect TChpContentsView\nkey Enter\n"
                           "gap 3000\nexpect KEY2\nauto\nexpect TExercInfoView\nauto\n"
                           "expect TLessonDone\nclick CancelBtn\n"
                           "expect TChpContentsView\nkey Escape");
    d.Run();
    EXPECT_TRUE(d.player->failures.isEmpty()) << d.player->failures.join("; ").toStdString();
    EXPECT_EQ(d.drills, QStringList({"1.1 KEYINTRO", "1.2 WORD2", "1.3 -TEXT", "1.4 FANCYGAME", "2.1 KEY2"}));
    EXPECT_EQ(d.stored, QStringList({"KEYINTRO", "WORD2", "KEY2"}));
    EXPECT_FALSE(form->PreviewRunning());
    EXPECT_EQ(form->Preview()->Book(), nullptr);
    EXPECT_EQ(form->Session()->KeyData, editorKeys);
    EXPECT_EQ(kv::CurrentKeyData(), editorKeys);
    EXPECT_EQ(kv::SystemKeyboard().ActiveLayoutId(), keymap);
}

TEST(Preview, RefusalsWhileRunningAndClosingTheMainWindow)
{
    TestInstall inst;
    ExpectDialogs dlg;
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    form->show();
    kvtest::Node lesson = kvtest::TopLevel(*form, 0)->child(0);
    form->SelectNode(lesson->child(0)->child(0));
    kvtest::Node exercise = lesson->child(0);
    const int drills = exercise->childCount();

    PreviewDriver d(*form, "expect KEYINTRO");
    bool refused = false, stillRunning = false, settingsShown = false;
    ASSERT_NE(kvtest::Ctl<kv::app::TTheSettingsDlg>(*form, "TheSettingsDlg"), nullptr);
    // (A new profile gets the settings once after start; only a showing during the run counts.)
    kvtest::Ctl<kv::app::TTheSettingsDlg>(*form, "TheSettingsDlg")->ExecHook = [&](kv::app::TTheSettingsDlg &) {
        settingsShown = settingsShown || form->PreviewRunning();
        return 0;
    };
    d.duringRun = [&] {
        refused = form->RefusedWhilePreview();
        form->Settings1Click();
        form->DeleteNode();
        dlg.ExpectMessage("Please close the current preview first");
        form->TestDriveBtnClick();
        form->close();  // ends the preview; the close follows it
        stillRunning = form->isVisible();
    };
    d.Run();
    EXPECT_TRUE(refused);
    EXPECT_FALSE(settingsShown);
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(exercise->childCount(), drills);
    EXPECT_FALSE(form->PreviewRunning());
    QEventLoop settle;
    QTimer::singleShot(50, &settle, &QEventLoop::quit);
    settle.exec();
    EXPECT_FALSE(form->isVisible());
}

TEST(Preview, MissingLayoutLeavesTheEditorAlone)
{
    TestInstall inst;
    inst.WriteCourse("nolayout.cnt", "No Layout", QString(), {"keyboard=missing.kbd"});
    ExpectDialogs dlg;
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    const auto editorKeys = form->Session()->KeyData;
    kv::TContents *course = nullptr;
    for (const auto &c : form->ContList())
        if (c->Name == "No Layout")
            course = c.get();
    ASSERT_NE(course, nullptr);
    dlg.ExpectMessage("missing.kbd not found!");
    EXPECT_EQ(form->Preview()->PreviewLesson(*course->Chapters[0], 1), -1);
    EXPECT_FALSE(form->PreviewRunning());
    EXPECT_EQ(form->Preview()->Book(), nullptr);
    EXPECT_EQ(form->Session()->KeyData, editorKeys);
    EXPECT_FALSE(form->QuitRequested());
}

// The question before a preview: No keeps the changed text; Yes saves all changes, the changed
// courses too, as Save All Changes does.
TEST(Preview, SaveQuestionBeforeThePreview)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        TestInstall inst;
        ExpectDialogs dlg;
        auto form = StartEditor(inst.Root());
        ASSERT_FALSE(form->QuitRequested());
        form->SelectNode(kvtest::TopLevel(*form, 0)->child(0));
        kv::TContents *course = form->Current().course;
        ASSERT_NE(course, nullptr);
        form->DocumentOf(course)->SetField(kv::DocField::LessonTitle, {0}, QStringLiteral("Renamed for the preview"));
        form->SetDrillTextFile(course, "alpha1.txt");
        kvtest::Ctl<QPlainTextEdit>(*form, "EditArea")->setPlainText("changed words");
        dlg.ExpectQuestion("Do you want to save the changes?", yes ? kv::DlgYes : kv::DlgNo);
        if (yes)
            dlg.ExpectQuestion("Do you want to save the changes to course: " + course->Name, kv::DlgYes);
        PreviewDriver d(*form, "key Escape");
        d.Run();
        EXPECT_EQ(dlg.Pending(), 0);
        EXPECT_EQ(form->DrillTextChanged(), !yes);
        EXPECT_EQ(course->EditorChanges, !yes);
        EXPECT_EQ(kvtest::ReadBytes(inst.Path("lessons/" + course->PureFileName)).contains("Renamed for the preview"),
                  yes);
    }
}

// A German course on a US desktop types as German; the box switches back to the desktop's keys.
TEST(Preview, CourseLayoutTranslationCanBeSwitchedOff)
{
    TestInstall inst;
    ASSERT_TRUE(QFile::copy(QStringLiteral(KV_DATA_DIR) + "/keyboards/qwertz.kbd", inst.Path("keyboards/qwertz.kbd")));
    inst.WriteCourse("german.cnt", "German Course", QString(), {"keyboard=qwertz.kbd"});
    ExpectDialogs dlg;
    dlg.AllowAnyMessages();  // the editor's own layout differs from this course's
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    kv::TContents *course = nullptr;
    for (const auto &c : form->ContList())
        if (c->Name == "German Course")
            course = c.get();
    ASSERT_NE(course, nullptr);
    QString captionOn, captionOff;
    bool boxFound = false;
    form->Preview()->OnBookShown = [&](kv::TBookFormEx &book) {
        auto *box = book.findChild<QCheckBox *>("CourseLayoutBox");
        boxFound = box != nullptr;
        captionOn = book.windowTitle();
        if (box)
            box->setChecked(false);
        captionOff = book.windowTitle();
        QTimer::singleShot(0, &book, [&book] { book.close(); });
    };
    EXPECT_EQ(form->Preview()->PreviewLesson(*course->Chapters[0], 1), 0);
    EXPECT_TRUE(boxFound);
    EXPECT_TRUE(captionOn.endsWith("layout de")) << captionOn.toStdString();
    EXPECT_TRUE(captionOn.startsWith(u"Preview: German Course \u2014 ")) << captionOn.toStdString();
    EXPECT_TRUE(captionOff.endsWith("desktop layout us")) << captionOff.toStdString();
}

// Closing the book mid-run returns to the editor, and the next preview runs.
TEST(Preview, ClosedMidRunThenPreviewedAgain)
{
    TestInstall inst;
    ExpectDialogs dlg;
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    form->SelectNode(kvtest::TopLevel(*form, 0)->child(0));
    {
        PreviewDriver first(*form, "key Enter\nexpect KEYINTRO\nclose");
        first.Run();
        EXPECT_TRUE(first.player->failures.isEmpty()) << first.player->failures.join("; ").toStdString();
        EXPECT_EQ(first.drills, QStringList({"1.1 KEYINTRO"}));
    }
    EXPECT_FALSE(form->PreviewRunning());
    PreviewDriver second(*form, "expect TChpContentsView\nkey Escape");
    second.Run();
    EXPECT_TRUE(second.player->failures.isEmpty()) << second.player->failures.join("; ").toStdString();
    EXPECT_EQ(second.player->viewsSeen, QStringList({"TChpContentsView"}));
}

// Lesson 1 of the shipped English course from its menu: two numbered HTML pages, the second
// offering to continue, then the welcome page with its text readable.
TEST(Preview, ShippedLessonOnePages)
{
    BundledInstall inst;
    ExpectDialogs dlg;
    auto form = StartEditor(inst.root);
    ASSERT_FALSE(form->QuitRequested());
    form->show();
    kvtest::Node course = CourseNode(*form, "English Touch Typing (US QWERTY)");
    ASSERT_NE(course, nullptr) << kvtest::TopLevelTexts(*form).join(", ").toStdString();
    form->SelectNode(course->child(0));

    PageWatcher watch;
    PreviewDriver d(*form, "expect TChpContentsView\nkey Enter\n"
                           "expect HTMLMESSAGE\nkey Enter\nexpect HTMLMESSAGE\nkey Enter\n"
                           "expect MESSAGE\nkey Enter\nexpect TChpContentsView\nkey Escape");
    d.Run();
    EXPECT_TRUE(d.player->failures.isEmpty()) << d.player->failures.join("; ").toStdString();
    EXPECT_EQ(d.drills, QStringList({"1.1 HTMLMESSAGE", "1.2 HTMLMESSAGE", "1.3 MESSAGE"}));
    ASSERT_EQ(watch.pages.size(), 3u);
    const QString of = kv::T(712);
    ASSERT_FALSE(of.isEmpty());
    const PageShown &first = watch.pages[0], &second = watch.pages[1], &welcome = watch.pages[2];
    EXPECT_EQ(first.view, "HTMLMESSAGE");
    EXPECT_EQ(first.pageLabel, "1" + of + "2");
    EXPECT_TRUE(first.labelVisible);
    EXPECT_EQ(first.nextButton, kv::T(603));
    EXPECT_EQ(second.pageLabel, "2" + of + "2");
    EXPECT_TRUE(second.labelVisible);
    EXPECT_EQ(second.nextButton, kv::T(1692));
    EXPECT_EQ(welcome.view, "MESSAGE");
    EXPECT_TRUE(welcome.textVisible);
    EXPECT_GT(welcome.textWidth, 0);
    EXPECT_FALSE(welcome.text.trimmed().isEmpty());
}

// The shipped course's Bubbles drill previewed on its own: the player plays it to the end, the
// top-ten view takes the name, and the list in the data folder holds it; nothing keeps running.
TEST(Preview, ShippedGameToItsTopTenEntry)
{
    BundledInstall inst;
    ExpectDialogs dlg;
    auto form = StartEditor(inst.root);
    ASSERT_FALSE(form->QuitRequested());
    form->show();
    kvtest::Node course = CourseNode(*form, "English Touch Typing (US QWERTY)");
    ASSERT_NE(course, nullptr);
    kvtest::Node game = course->child(0)->child(5)->child(3);
    ASSERT_NE(game, nullptr);
    form->SelectNode(game);
    {
        PreviewDriver d(*form, "expect BUBBLES\nauto seed=2\nexpect TTopTenView\nkey Backspace\ntype Anna\n"
                               "key Enter\nkey Enter");
        d.Run();
        EXPECT_TRUE(d.player->failures.isEmpty()) << d.player->failures.join("; ").toStdString()
                                                  << d.player->viewsSeen.join(", ").toStdString();
        EXPECT_EQ(d.drills, QStringList({"6.4 BUBBLES"}));
        ASSERT_EQ(d.player->games.size(), 1u);
        EXPECT_EQ(d.player->games[0].endedBy, "time");
        ASSERT_TRUE(d.player->topTen.has_value());
        EXPECT_EQ(d.player->topTen->place, 1);
        EXPECT_TRUE(d.player->topTen->written);
        EXPECT_EQ(d.clock.ActiveTimers(), 0);
    }
    EXPECT_FALSE(form->PreviewRunning());
    EXPECT_EQ(form->Preview()->Book(), nullptr);
    const QByteArray list = kvtest::ReadBytes(inst.root + QStringLiteral("/Bubbles.kvtopten"));
    ASSERT_EQ(list.size(), 2680);
    EXPECT_EQ(list.mid(4, 8), QByteArray("A\0n\0n\0a\0", 8));
}

// The editor's profile as a later start reads it from disk.
std::unique_ptr<kv::TUser> ReadProfile(const QString &root)
{
    kv::TProgramSettings settings(root);
    kv::TUserContext ctx;
    ctx.DataPath = settings.DataPath.isEmpty() ? root + "/data" : settings.DataPath;
    ctx.RootPath = root;
    ctx.MakeResults = [] { return std::make_unique<kv::TResults>(); };
    return kv::TUser::FindUser(ctx, QStringLiteral("KVEditor"), false, -1, kv::TUser::LockReadOnly);
}

// Lesson 16 of the shipped course previewed from its speed paragraphs: they and the final
// exam are typed with a few wrong keys; the profile then holds one entry for each typed
// exercise, the exam's typed words and the time studied, and the editor's keys are its own.
TEST(Preview, ShippedLessonSixteenKeepsItsResults)
{
    BundledInstall inst;
    ExpectDialogs dlg;
    auto form = StartEditor(inst.root);
    ASSERT_FALSE(form->QuitRequested());
    form->show();
    const auto editorKeys = form->Session()->KeyData;
    const QString keymap = kv::SystemKeyboard().ActiveLayoutId();
    kvtest::Node course = CourseNode(*form, "English Touch Typing (US QWERTY)");
    ASSERT_NE(course, nullptr);
    kvtest::Node lesson = course->child(15);
    ASSERT_NE(lesson, nullptr);
    const int studiedBefore = form->Session()->Editor->GetGSettingAny("TimeStudied", 1, 1).toInt();

    // The speed paragraphs; the lesson menu comes back after them.
    form->SelectNode(lesson->child(1));
    {
        PreviewDriver d(*form, "gap 1000\nexpect TChpContentsView\nkey Enter\n"
                               "expect PARAGRAPH2\nauto typo=0.03 seed=7\nauto\n"
                               "expect TEXT\nauto typo=0.03 seed=8\nauto\n"
                               "expect TEXT2\nauto typo=0.03 seed=9\nauto\n"
                               "expect TChpContentsView\nkey Escape");
        d.Run();
        EXPECT_TRUE(d.player->failures.isEmpty()) << d.player->failures.join("; ").toStdString()
                                                  << d.player->viewsSeen.join(", ").toStdString();
        EXPECT_EQ(d.stored, QStringList({"PARAGRAPH2", "TEXT", "TEXT2"})) << d.drills.join(", ").toStdString();
    }
    // The final exam: both exams typed; the final test line runs nothing.
    form->SelectNode(lesson->child(3));
    {
        PreviewDriver d(*form, "gap 1000\nexpect TChpContentsView\nkey Enter\n"
                               "expect EXAM\nauto typo=0.02 seed=3\nauto\n"
                               "expect EXAM\nauto typo=0.02 seed=4\nauto\n"
                               "expect TChpContentsView\nkey Escape");
        d.Run();
        EXPECT_TRUE(d.player->failures.isEmpty()) << d.player->failures.join("; ").toStdString()
                                                  << d.player->viewsSeen.join(", ").toStdString();
        EXPECT_EQ(d.stored, QStringList({"EXAMINTERNAL", "EXAMINTERNAL"})) << d.drills.join(", ").toStdString();
    }
    EXPECT_EQ(form->Session()->KeyData, editorKeys);
    EXPECT_EQ(kv::CurrentKeyData(), editorKeys);
    EXPECT_EQ(kv::SystemKeyboard().ActiveLayoutId(), keymap);
    form.reset();

    auto profile = ReadProfile(inst.root);
    ASSERT_TRUE(profile);
    kv::ProfileRunUser user(*profile);
    const kv::TResults &results = user.Results();
    QStringList seen;
    for (const auto &r : results.ResultList)
        if (r->Lesson == 16)
            seen << QStringLiteral("%1.%2.%3 %4/%5 %6").arg(r->Lesson).arg(r->Exercise).arg(r->Event)
                        .arg(r->DataFormat, r->SubType, r->TestName);
    const QString courseId = QStringLiteral("EN_QWERTY");
    const kv::TResultItem *speed = results.GetResult(courseId, 16, 2);
    ASSERT_NE(speed, nullptr) << seen.join("; ").toStdString();
    EXPECT_EQ(speed->DataFormat, "TEXT");
    EXPECT_EQ(speed->SubType, "CT");
    EXPECT_EQ(speed->Event, 3);
    // The seeded wrong keys are judged.
    EXPECT_GT(speed->Errors, 0);
    const kv::TResultItem *exam = results.GetResult(courseId, 16, 4);
    ASSERT_NE(exam, nullptr) << seen.join("; ").toStdString();
    EXPECT_EQ(exam->DataFormat, "TEST");
    EXPECT_EQ(exam->TestName, "Final exam (16.4)");
    EXPECT_GT(exam->Errors, 0);
    EXPECT_TRUE(QFile::exists(results.TypedTextFileOf(*exam))) << results.TypedTextFileOf(*exam).toStdString();
    EXPECT_EQ(results.GetResult(courseId, 16, 1), nullptr);
    EXPECT_EQ(results.GetResult(courseId, 16, 3), nullptr);
    EXPECT_EQ(seen.size(), 2) << seen.join("; ").toStdString();
    EXPECT_GT(profile->GetGSettingAny("TimeStudied", 1, 1).toInt(), studiedBefore);
}

}  // namespace

// The review drill of lesson 12 previewed: studied keys by a text exercise hand WORD2 the
// material "kvtool review make" gives for the same keys, level and seed.
TEST(Preview, ReviewDrillHandsWord2WhatKvtoolMakes)
{
    BundledInstall inst;
    QString out, err;
    {
        QTextStream os(&out), es(&err);
        ASSERT_EQ(RunReviewCommand({"build", "--home", inst.root, "en_qwerty"}, os, es), 0) << err.toStdString();
    }
    out.clear();
    {
        QTextStream os(&out), es(&err);
        ASSERT_EQ(RunReviewCommand({"make", "--home", inst.root, "en_qwerty", "v7", "n", "40", "--level", "27",
                                    "--seed", "7"},
                                   os, es),
                  0)
            << err.toStdString();
    }
    const QJsonObject made = QJsonDocument::fromJson(out.toUtf8()).object();
    QStringList expected;
    for (const QJsonValue &line : made.value("lines").toArray())
        expected << line.toString();
    ASSERT_GT(made.value("count").toInt(), 0) << out.toStdString();

    ExpectDialogs dlg;
    auto form = StartEditor(inst.root);
    ASSERT_FALSE(form->QuitRequested());
    form->show();
    kvtest::Node course = CourseNode(*form, "English Touch Typing (US QWERTY)");
    ASSERT_NE(course, nullptr);
    kvtest::Node drill = course->child(11)->child(4)->child(0);
    ASSERT_NE(drill, nullptr);
    form->SelectNode(drill);
    QStringList handed;
    {
        PreviewDriver d(*form, "expect TBuilderStg\nclick CurrentKeys\nclick TextRev\nclick OKBtn\nexpect WORD2\nclose");
        auto withDriver = form->Preview()->OnContext;
        form->Preview()->OnContext = [&](kv::RunContext &ctx) {
            withDriver(ctx);
            auto report = ctx.onDrill;
            ctx.onDrill = [&handed, report](const kv::DrillRunReport &r) {
                report(r);
                if (!r.material.isEmpty())
                    handed << r.keyword << r.material;
            };
        };
        kv::SeededRandom seeded(7);
        kv::IRandom *previous = kv::SetRandom(&seeded);
        d.Run();
        kv::SetRandom(previous);
        EXPECT_TRUE(d.player->failures.isEmpty()) << d.player->failures.join("; ").toStdString() << " / "
                                                  << d.player->viewsSeen.join(", ").toStdString();
        EXPECT_TRUE(d.drills.contains("5.1 BUILDER")) << d.drills.join(", ").toStdString();
    }
    ASSERT_EQ(handed.size(), 2);
    EXPECT_EQ(handed[0], "WORD2");
    EXPECT_EQ(handed[1], expected.join("\r\n"));
}
