// The editor in German: the captions of its menus, tool bar and dialogs are translated, at the
// start and when the author picks the language in the settings dialog; so are the practice
// window's own.
#include "AboutBox.h"
#include "AppTestSupport.h"
#include "Buildevt.h"
#include "EventRun.h"
#include "Eventstg.h"
#include "Graph.h"
#include "NewKeysForm.h"
#include "ResultViews.h"
#include "SettingsDlg.h"
#include "TestSupport.h"
#include "UBookForm.h"
#include "UiTranslation.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using kv::app::TAppForm;
using kvtest::ExpectDialogs;
using kvtest::StartEditor;
using kvtest::TestInstall;

namespace {

// Captions by where they are: the object names from the window down, and the kind of caption.
using Captions = std::map<QString, QString>;

QString PathOf(const QObject *o, const QObject *root)
{
    QStringList names;
    for (; o && o != root; o = o->parent())
        names.prepend(o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName());
    return names.join(u'/');
}

void Take(Captions &out, const QString &where, const QString &text)
{
    // Several unnamed labels of one kind in one place are told apart by their order.
    QString key = where;
    for (int n = 2; out.count(key); ++n)
        key = where + u'#' + QString::number(n);
    out[key] = text;
}

// What the author reads in window: its title, buttons, labels, group titles, and the menus
// and actions it owns (menu bar, tool bar and pop-up menus alike). Only the menus and actions
// when onlyCommands.
Captions Read(QWidget &window, bool onlyCommands = false)
{
    Captions out;
    if (!onlyCommands) {
        Take(out, QStringLiteral("title"), window.windowTitle());
        for (auto *b : window.findChildren<QAbstractButton *>())
            Take(out, PathOf(b, &window), b->text());
        for (auto *l : window.findChildren<QLabel *>())
            Take(out, PathOf(l, &window), l->text());
        for (auto *g : window.findChildren<QGroupBox *>())
            Take(out, PathOf(g, &window), g->title());
    }
    for (auto *m : window.findChildren<QMenu *>())
        Take(out, PathOf(m, &window), m->title());
    for (auto *a : window.findChildren<QAction *>())
        if (!a->isSeparator())
            Take(out, PathOf(a, &window), a->text());
    return out;
}

// Captions that read the same in both languages although they are words: left in English.
QStringList SameInBoth(const Captions &english, const Captions &german, const QStringList &allowed)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QStringList same;
    for (const auto &[where, text] : english) {
        const auto g = german.find(where);
        if (g == german.end() || g->second != text || !text.contains(word) || allowed.contains(text))
            continue;
        if (std::any_of(allowed.begin(), allowed.end(), [&](const QString &a) { return where.endsWith(a); }))
            continue;
        same << where + QStringLiteral(": ") + text;
    }
    return same;
}

// Words that are the same in German, and captions that are not the editor's own words.
const QStringList kSameWords{QStringLiteral("OK"), QStringLiteral("Pause"), QStringLiteral("Version")};

// The main window's commands that the structure commands make or name by the selected node:
// they are translated in a later pass, with the pages.
const QStringList kMainWindowLater{QStringLiteral("FileNew1"), QStringLiteral("FileNew2"), QStringLiteral("PopNew1"),
                                   QStringLiteral("PopNew2"),  QStringLiteral("ArrowUp"),  QStringLiteral("ArrowDown"),
                                   QStringLiteral("Undo1"),    QStringLiteral("Redo1")};

class GermanCaptions : public ::testing::Test {
protected:
    ~GermanCaptions() override { kv::InstallUiTranslation(QStringLiteral("ENG")); }

    void SetUp() override
    {
        inst.Write(QStringLiteral("language.GER"),
                   {QStringLiteral("0=LANGUAGE"), QStringLiteral("1=Kestrova"), QStringLiteral("124=Lektion ")});
    }

    // Every window of the editor whose captions are its own, by name.
    static std::map<QString, Captions> Windows(TAppForm &form)
    {
        return {// The pages of the main window follow in a later pass.
                {QStringLiteral("main window"), Read(form, true)},
                {QStringLiteral("settings"), Read(*kvtest::Ctl<kv::app::TTheSettingsDlg>(form, "TheSettingsDlg"))},
                {QStringLiteral("about"), Read(*kvtest::Ctl<kv::app::TAboutBox>(form, "AboutBox"))},
                {QStringLiteral("new keys"), Read(*kvtest::Ctl<kv::app::TNewKeysForm1>(form, "NewKeysForm1"))}};
    }

    static void ChooseGerman(TAppForm &form)
    {
        kvtest::Ctl<kv::app::TTheSettingsDlg>(form, "TheSettingsDlg")->ExecHook = [](kv::app::TTheSettingsDlg &d) {
            const int i = d.UILanguage->findText(QStringLiteral("Deutsch"));
            d.UILanguage->setCurrentIndex(i);
            emit d.UILanguage->activated(i);
            return int(QDialog::Accepted);
        };
        kvtest::Act(form, "Settings1")->trigger();
    }

    TestInstall inst;
    ExpectDialogs dlg;
};

TEST_F(GermanCaptions, ChosenInTheSettingsAndAtTheNextStart)
{
    auto form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    const auto english = Windows(*form);
    ASSERT_GT(english.at(QStringLiteral("main window")).size(), 20u);
    const auto expectGerman = [&english](TAppForm &f) {
        const auto german = Windows(f);
        for (const auto &[window, captions] : english) {
            const QStringList allowed =
                window == QLatin1String("main window") ? kMainWindowLater + kSameWords : kSameWords;
            const QStringList left = SameInBoth(captions, german.at(window), allowed);
            EXPECT_TRUE(left.isEmpty()) << window.toStdString() << ":\n" << left.join(u'\n').toStdString();
        }
        EXPECT_EQ(kvtest::Ctl<QMenu>(f, "File1")->title(), QStringLiteral("&Datei"));
        EXPECT_EQ(kvtest::Ctl<kv::app::TTheSettingsDlg>(f, "TheSettingsDlg")->AutoDetect->text(),
                  QStringLiteral("Tastatur automatisch erkennen (empfohlen)"));
    };

    // At once, in the windows that are open.
    ChooseGerman(*form);
    expectGerman(*form);

    // And from the start, in windows made before the profile was read.
    form.reset();
    form = StartEditor(inst.Root());
    ASSERT_FALSE(form->QuitRequested());
    expectGerman(*form);
    // Standard dialogs speak German too.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}

// The practice window's own captions: the book's buttons, the drill and result stages, the
// review page and the page of a drill that cannot run, each made in English and then in German
// (what they show of the course and the language file is not made here).
TEST(GermanPracticeWindow, StagesSpeakGerman)
{
    struct English {
        ~English() { kv::InstallUiTranslation(QStringLiteral("ENG")); }
    } restore;
    const auto read = [] {
        std::map<QString, Captions> out;
        kv::TBookFormEx book;
        out[QStringLiteral("book")] = Read(book);
        kv::TEventsStg drill;
        out[QStringLiteral("drill")] = Read(drill);
        kv::TTextResultStg result;
        out[QStringLiteral("result")] = Read(result);
        kv::TBuilderView review(&book);
        out[QStringLiteral("review")] = Read(*review.TBuilderStg);
        kv::TUnavailableDrillView unavailable(&book, QStringLiteral("NOSUCHDRILL"),
                                              QStringLiteral("Event;NOSUCHDRILL"));
        out[QStringLiteral("unavailable")] = Read(*unavailable.Stage);
        return out;
    };
    const auto english = read();
    ASSERT_EQ(kv::InstallUiTranslation(QStringLiteral("GER")), QStringLiteral("de"));
    const auto german = read();
    for (const auto &[stage, captions] : english) {
        EXPECT_GT(captions.size(), 2u) << stage.toStdString();
        // The drill line and its type name are the course's.
        const QStringList left =
            SameInBoth(captions, german.at(stage),
                       kSameWords + QStringList{QStringLiteral("CaptionLbl"), QStringLiteral("KeywordLbl"),
                                                QStringLiteral("LineLbl")});
        EXPECT_TRUE(left.isEmpty()) << stage.toStdString() << ":\n" << left.join(u'\n').toStdString();
    }
}

} // namespace
