// The review drill's page and what its run answers, over a fake run that records the
// practice drills it is asked to run.
#include "Builder.h"
#include "Buildevt.h"
#include "Contents.h"
#include "ReviewDb.h"
#include "EngineTestSupport.h"
#include "KeyDataExt.h"
#include "Services.h"
#include "TestSupport.h"
#include "UBookForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>

namespace {

using kv::TBuilderView;

// A fake environment for a learner at key level 2. Level n's new keys are entry n of levels, and
// the studied keys at level n join the first n entries, so level 2 studies "fjdk". Each practice
// drill the review would run is recorded here instead of being shown.
class ReviewEnv : public kvtest::FakeDrillEnv {
public:
    int KeyLevelInProgress() const override { return 2; }
    // levels.value answers an empty string past the end of the list, so level 3 has no new keys
    // here.
    QString LevelNewKeys(int level) const override { return levels.value(level - 1); }
    QString StudiedKeysAt(int level) const override { return levels.mid(0, level).join(QString()); }
    QString DifficultKeys(int) const override { return difficult; }
    // Counts every call in the mutable reloads, since the method is const. It hands back whatever
    // the test put in reloaded, and a null pointer plays the failed read.
    std::shared_ptr<kv::TKeyDataExt> ReloadKeyData() const override
    {
        ++reloads;
        return reloaded;
    }
    // builtOn keeps the key data the builder was made on, so a test can tell the page's layout
    // from a reloaded one by address. The studied-keys lambda captures its own copy of levels.
    std::unique_ptr<kv::TRevisionBuilder> MakeRevisionBuilder(const kv::TKeyDataExt *keys) override
    {
        builtOn = keys;
        kv::TRevisionSource src;
        src.keyData = keys;
        src.courseFolder = folder;
        // "none" is the wizard name under which the game test writes its review database files
        // into folder.
        src.courseWizard = QStringLiteral("none");
        const QStringList l = levels;
        src.studiedKeys = [l](int level) { return l.mid(0, level).join(QString()); };
        return std::make_unique<kv::TRevisionBuilder>(src);
    }
    QString LanguageCode() const override { return language; }
    // Each sub-drill line is recorded twice: run keeps its first two ';'-fields, for example
    // "Event;KEY2", and lines keeps it whole. Answers are taken from the front of answers in
    // order. Once they run out, every later drill answers 1.
    int RunSubDrill(const QString &line, const QStringList &, int, int) override
    {
        run << line.section(u';', 0, 1);
        lines << line;
        if (answers.empty())
            return 1;
        const int r = answers.front();
        answers.pop_front();
        return r;
    }
    QStringList levels{QStringLiteral("fj"), QStringLiteral("dk")};
    QString difficult;
    QString folder;
    QStringList run, lines;
    QString language;
    std::deque<int> answers;
    mutable int reloads = 0;
    std::shared_ptr<kv::TKeyDataExt> reloaded;
    const kv::TKeyDataExt *builtOn = nullptr;
};

// Each test gets the qwerty layout in layout, a fresh temporary folder as the course folder, and
// an error reporter that only hands the code back. TearDown restores the reporter.
class ReviewDrill : public ::testing::Test {
protected:
    void SetUp() override
    {
        // LoadFromFile answers 1 when the layout was read; any other answer stops the test in
        // SetUp.
        ASSERT_EQ(layout.LoadFromFile(kvtest::DataPath(QStringLiteral("keyboards/qwerty.kbd"))), 1);
        env.keyData = &layout;
        env.folder = dir.path();
        // The previous hooks are kept so TearDown can put them back; otherwise the silent reporter
        // would stay in force for later tests.
        old = kv::CurrentErrorReporter();
        // A missing database is reported; the review goes on without words.
        kv::SetErrorReporter([](int code, const QString &) { return code; }, [](int code, int) { return code; });
    }
    void TearDown() override { kv::SetErrorReporter(old.report, old.reportCode); }
    // Runs the drill; page (when given) works the question page while it shows.
    int Execute(const std::function<void(TBuilderView &)> &page)
    {
        kv::TBuilderEvent drill(&book, env, measure);
        drill.CreateEvent(QStringLiteral("EVENT=BUILDER;4;FIXED"));
        QTimer::singleShot(0, &book, [page] {
            if (auto *view = dynamic_cast<TBuilderView *>(kv::TFormView::CurrentView()))
                page(*view);
        });
        return drill.Execute();
    }

    QTemporaryDir dir;
    kv::TKeyDataExt layout;
    kv::TBookFormEx book;
    ReviewEnv env;
    kvtest::RecordingMeasure measure;
    kv::ErrorReporterHooks old;
};

// Each case builds a fresh page with the given difficult keys and studied keys "dk". It checks
// whether the difficult-key option is enabled and whether Start (OKBtn) is enabled after the
// clicks. The table shows Start needs a method, and with "choose keys" it also needs typed keys
// that are not just blanks.
TEST_F(ReviewDrill, StartNeedsAKeyChoiceKeysAndAMethod)
{
    struct Case {
        const char *difficult;
        const char *choose;  // "D", "S", "C": the key choice clicked; "": the preselected one
        const char *typed;
        const char *method;  // "K", "T", "": none
        bool start;
        bool difficultOn;
    } cases[] = {
        {"gh", "", "", "", false, true},     // no method
        {"gh", "", "", "K", true, true},     // difficult keys, preselected
        {"", "", "", "K", true, false},      // none: studied keys are preselected
        {".,", "", "", "K", true, false},    // only "." and "," are no review
        {"gh", "C", "", "K", false, true},   // chosen, but none typed
        {"gh", "C", "  ", "K", false, true},
        {"gh", "C", "ab", "K", true, true},
    };
    for (const Case &c : cases) {
        TBuilderView view(&book);
        view.DiffKeys = QString::fromUtf8(c.difficult);
        view.StudiedKeys = QStringLiteral("dk");
        view.Load();
        EXPECT_EQ(view.DifficultKeyOpt->isEnabled(), c.difficultOn) << c.difficult;
        const QString choose = QString::fromUtf8(c.choose);
        // Only "C" is acted on; every other value leaves the preselected key choice in place.
        if (choose == u"C")
            view.ChooseKeys->click();
        view.YourKeys->setText(QString::fromUtf8(c.typed));
        const QString method = QString::fromUtf8(c.method);
        if (method == u"K")
            view.KeyboardRev->click();
        EXPECT_EQ(view.OKBtn->isEnabled(), c.start) << c.difficult << " " << c.choose << " " << c.typed << " " << c.method;
        // Unload closes this case's page before the next case builds a new one on the same book.
        view.Unload();
    }
}

// The run's answer depends on what the keyboard drill answered: 1 and 3 both give 8, and 2 gives
// 2. Each case runs exactly one keyboard drill line.
TEST_F(ReviewDrill, WhatTheRunAnswers)
{
    // Cancelled page: nothing runs.
    EXPECT_EQ(Execute([](TBuilderView &v) { v.CancelBtn->click(); }), kv::crCancel);
    EXPECT_TRUE(env.run.isEmpty());

    struct Case {
        int keyDrill;
        int answer;
    } cases[] = {{1, 8}, {3, 8}, {2, 2}};
    for (const Case &c : cases) {
        // run is cleared and answers holds a single value, so each case sees only its own drill
        // and its own answer.
        env.run.clear();
        env.answers = {c.keyDrill};
        const int r = Execute([](TBuilderView &v) {
            v.ChooseKeys->click();
            v.YourKeys->setText(QStringLiteral("fj"));
            v.KeyboardRev->click();
            v.OKBtn->click();
        });
        EXPECT_EQ(r, c.answer) << c.keyDrill;
        EXPECT_EQ(env.run, QStringList{QStringLiteral("Event;KEY2")}) << c.keyDrill;
    }
}

// Keys the layout cannot type: it is read again into a new object, used only when that read
// worked; the layout the page and the run hold is never replaced.
TEST_F(ReviewDrill, LayoutReadAgainOnlyForUntypableKeys)
{
    // choose makes a page action that picks "choose keys", types the given keys, selects keyboard
    // review and presses Start.
    auto choose = [](const QString &keys) {
        return [keys](TBuilderView &v) {
            v.ChooseKeys->click();
            v.YourKeys->setText(keys);
            v.KeyboardRev->click();
            v.OKBtn->click();
        };
    };
    // The reload's object is loaded from the same file, but it is a distinct object, so builtOn
    // shows which one the builder used.
    auto fresh = std::make_shared<kv::TKeyDataExt>();
    ASSERT_EQ(fresh->LoadFromFile(kvtest::DataPath(QStringLiteral("keyboards/qwerty.kbd"))), 1);
    // "fj" is typable and causes no reload. "fß" causes exactly one reload, and the builder uses
    // the reloaded layout only when the reload returned an object; otherwise it falls back to the
    // fixture's layout.
    struct Case {
        const char *keys;
        bool readable;
        int reloads;
        bool onFresh;
    } cases[] = {
        {"fj", true, 0, false},
        {"f\u00df", true, 1, true},
        {"f\u00df", false, 1, false},
    };
    for (const Case &c : cases) {
        env.reloads = 0;
        // A null reloaded plays the read that failed.
        env.reloaded = c.readable ? fresh : nullptr;
        Execute(choose(QString::fromUtf8(c.keys)));
        EXPECT_EQ(env.reloads, c.reloads) << c.keys;
        EXPECT_EQ(env.builtOn, c.onFresh ? fresh.get() : &layout) << c.keys;
    }
}

// The game's word list is named after the active language.
TEST_F(ReviewDrill, GameWordListCarriesTheLanguageCode)
{
    // The review database holds two words, with one group each for 'f' and 'j'. Its files are
    // named after the wizard "none", which the course and the builder both use.
    kv::TReviewDatabase db;
    db.words = QStringList{QStringLiteral("fjord"), QStringLiteral("jiffy")};
    db.groups = {{u'f', 1, kv::kReviewWords, 0, 2}, {u'j', 1, kv::kReviewWords, 0, 2}};
    ASSERT_TRUE(kv::WriteReviewDatabase(dir.filePath("none.hdr"), dir.filePath("none.wzd"), db));
    kv::TContents course(dir.filePath("x.cnt"), 0, 35, true);
    course.vWizardName = QStringLiteral("none");
    // course is handed to the environment so the game review can find the course's wizard name.
    env.course = &course;
    env.language = QStringLiteral("de");
    Execute([](TBuilderView &v) {
        v.ChooseKeys->click();
        v.YourKeys->setText(QStringLiteral("fj"));
        v.GameMethod->click();
        v.OKBtn->click();
    });
    // The game line's word list ends in ".vcb." followed by env.language, here "de".
    EXPECT_EQ(env.lines, QStringList{QStringLiteral("Tris;Tris;0;-none-.vcb.de")});
}

}  // namespace
