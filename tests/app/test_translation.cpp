// The editor in German: the captions of its menus, tool bar and dialogs are translated, at the
// start and when the author picks the language in the settings dialog; so are the practice
// window's own.
#include "AboutBox.h"
#include "AppTestSupport.h"
#include "Buildevt.h"
#include "EventRun.h"
#include "Eventstg.h"
#include "EventLdr.h"
#include "Graph.h"
#include "Installation.h"
#include "NewKeysForm.h"
#include "ResultViews.h"
#include "SettingsDlg.h"
#include "TreeBuilder.h"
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
#include <QStackedWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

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

// Controls of the pages that show the course's or the installation's own words, by object
// name: the drill's keys, and the names of the installed layouts and languages.
const QStringList kCourseWords{QStringLiteral("NewKeysLabel"), QStringLiteral("ContentsKeyboardCombo"),
                               QStringLiteral("ContentsLanguageCombo")};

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
        return {{QStringLiteral("main window"), Read(form, true)},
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
            const QStringList left = SameInBoth(captions, german.at(window), kSameWords);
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

// The pages of the main window as the bundled courses show them: a course, a lesson and an
// exercise of each course, and a drill of each type. Only what is visible counts; the course's
// own words (titles, drill texts, key lists) read the same in both languages.
namespace pages {

using Path = std::vector<int>;

kvtest::Node At(TAppForm &form, const Path &path)
{
    kvtest::Node n = kvtest::TopLevel(form, path[0]);
    for (size_t i = 1; i < path.size(); ++i)
        n = n.child(path[i]);
    return n;
}

std::vector<Path> Walk(TAppForm &form)
{
    std::vector<Path> out;
    std::set<QString> types;
    for (int c = 0; c < kvtest::TopLevelCount(form); ++c) {
        const kvtest::Node course = kvtest::TopLevel(form, c);
        out.push_back({c});
        for (int l = 0; l < course.childCount(); ++l) {
            const kvtest::Node lesson = course.child(l);
            if (l == 0)
                out.push_back({c, l});
            for (int e = 0; e < lesson.childCount(); ++e) {
                const kvtest::Node exercise = lesson.child(e);
                if (l == 0 && e == 0)
                    out.push_back({c, l, e});
                for (int d = 0; d < exercise.childCount(); ++d)
                    if (types.insert(kv::app::TreeBuilder::Drill(exercise.child(d))->EventType).second)
                        out.push_back({c, l, e, d});
            }
        }
    }
    return out;
}

// The visible captions of the page the node shows, with the hint below it.
Captions ReadPage(TAppForm &form, const Path &path)
{
    form.SelectNode(At(form, path));
    QWidget *page = kvtest::Ctl<QStackedWidget>(form, "Notebook1")->currentWidget();
    Captions out;
    const auto visible = [page](QWidget *w) { return w->isVisibleTo(page); };
    for (auto *b : page->findChildren<QAbstractButton *>())
        if (visible(b))
            Take(out, PathOf(b, page), b->text());
    for (auto *l : page->findChildren<QLabel *>())
        if (visible(l))
            Take(out, PathOf(l, page), l->text());
    for (auto *g : page->findChildren<QGroupBox *>())
        if (visible(g))
            Take(out, PathOf(g, page), g->title());
    for (auto *c : page->findChildren<QComboBox *>())
        if (visible(c))
            Take(out, PathOf(c, page), c->currentText());
    Take(out, QStringLiteral("DebugLabel"), kvtest::Ctl<QLabel>(form, "DebugLabel")->text());
    Take(out, QStringLiteral("title"), form.windowTitle());
    // Below the course, the tree names the node in the author's language too.
    if (path.size() > 1)
        Take(out, QStringLiteral("node"), kvtest::Current(form).text());
    return out;
}

} // namespace pages

TEST(GermanPages, NoCaptionLeftInEnglish)
{
    struct English {
        ~English() { kv::InstallUiTranslation(QStringLiteral("ENG")); }
    } restore;
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/kestrova");
    QString error;
    ASSERT_TRUE(kv::app::CopyTree(QStringLiteral(KV_DATA_DIR), root, &error)) << error.toStdString();
    ExpectDialogs dlg;
    auto form = StartEditor(root);
    ASSERT_FALSE(form->QuitRequested());
    const std::vector<pages::Path> paths = pages::Walk(*form);
    ASSERT_GT(paths.size(), 12u);
    std::vector<Captions> english;
    for (const auto &path : paths)
        english.push_back(pages::ReadPage(*form, path));

    ASSERT_EQ(kv::InstallUiTranslation(QStringLiteral("GER")), QStringLiteral("de"));
    for (size_t i = 0; i < paths.size(); ++i) {
        const Captions german = pages::ReadPage(*form, paths[i]);
        const QStringList left = SameInBoth(english[i], german, kSameWords + kCourseWords);
        QStringList where;
        for (int row : paths[i])
            where << QString::number(row);
        EXPECT_TRUE(left.isEmpty()) << "node " << where.join(u'/').toStdString() << ":\n"
                                    << left.join(u'\n').toStdString();
    }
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
