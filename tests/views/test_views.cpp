// The book window and its views: modal runs, forced exits, keys, moved controls.
#include "Formview.h"
#include "TestSupport.h"
#include "UBookForm.h"

#include <QApplication>
#include <QGraphicsColorizeEffect>
#include <QImage>
#include <QTemporaryDir>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// A view with one label on its own stage form, recording what reaches it.
class StageView : public TCustomBookView {
public:
    // The label is placed on the view's own Stage form; Load moves it onto the book page.
    explicit StageView(TBookFormEx *book) : TCustomBookView(book)
    {
        Label = new QLabel(QStringLiteral("drill"), &Stage);
        Label->setObjectName(QStringLiteral("Label"));
        Label->move(10, 20);
    }
    // Load runs the base Load, moves the stage's controls onto the page offset by 6 by 6, sends
    // the book's typed characters to KeyPressed, then runs DuringLoad so a test can act while the
    // view is showing.
    void Load() override
    {
        TCustomBookView::Load();
        MoveContents(&Stage, VDestForm->Book, 6, 6);
        VDestForm->OnKeyPress = [this](QChar &c) { KeyPressed(c); };
        if (DuringLoad)
            DuringLoad();
    }
    void Unload() override
    {
        // The key hook is cleared before the base Unload, so no character reaches a view that has
        // left the page.
        VDestForm->OnKeyPress = nullptr;
        TCustomBookView::Unload();
        ++Unloads;
    }
    void KeyPressed(QChar &c) override { Typed += c; }
    // Only key codes are recorded; the modifiers and the third argument are ignored.
    void KeyDown(int &key, Qt::KeyboardModifiers, int) override { KeysDown << key; }

    QWidget Stage;
    QLabel *Label;
    QString Typed;
    QList<int> KeysDown;
    int Unloads = 0;
    std::function<void()> DuringLoad;
};

void SendKey(QWidget *to, int key, const QString &text)
{
    // sendEvent delivers at once, so the press and release have been handled when SendKey returns.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &release);
}

// Runs f from the running event loop, after ms.
void Later(int ms, QObject *context, std::function<void()> f)
{
    // With a context object, Qt drops the call if the context is destroyed before the timer fires.
    QTimer::singleShot(ms, context, std::move(f));
}

}  // namespace

TEST(BookWindow, ForcedExitOnApplicationQuitSkipsACancellingCloseQuery)
{
    kvtest::ExpectDialogs dialogs;
    TBookFormEx book;
    StageView view(&book);
    int queries = 0;
    // A query that always refuses: a forced exit must end the run without asking it at all.
    view.OnCloseQuery = [&](TFormView *, bool &cancel) {
        ++queries;
        cancel = true;
    };
    int answer = -1;
    int depthInside = 0;
    // The outer timer starts the modal run from inside the running event loop; the inner one, 20
    // ms later, records the depth, 1, and quits the application.
    Later(0, &book, [&] {
        Later(20, &book, [&] {
            depthInside = book.ModalDepth();
            qApp->quit();
        });
        answer = view.ShowModal();
    });
    QApplication::exec();
    // A run ended by a forced exit answers 0.
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(depthInside, 1);
    EXPECT_EQ(queries, 0);
    EXPECT_EQ(book.ModalDepth(), 0);
    EXPECT_FALSE(view.Active);
    EXPECT_EQ(TFormView::CurrentView(), nullptr);
    // The exit stays: a later run on this window answers 0 without showing.
    EXPECT_EQ(view.ShowModal(), 0);
    // The second ShowModal did not load the view again, so it was unloaded only once.
    EXPECT_EQ(view.Unloads, 1);
}

// The book's Exit and the lesson menu's Exit leave as the close box does.
TEST(BookWindow, ExitButtonsEndTheRunAsTheCloseBoxDoes)
{
    kvtest::ExpectDialogs dialogs;
    // The same check for the page's Exit (CloseBtn2) and the menu column's Exit (CloseBtn), each
    // found by object name on a fresh book.
    for (const char *name : {"CloseBtn2", "CloseBtn"}) {
        SCOPED_TRACE(name);
        TBookFormEx book;
        book.show();
        book.SetMenuVisible(true);
        StageView view(&book);
        auto *exit = book.findChild<QPushButton *>(QLatin1String(name));
        ASSERT_NE(exit, nullptr);
        // The click is queued so that it comes after the modal run has started.
        Later(0, &book, [&] { exit->click(); });
        EXPECT_EQ(view.ShowModal(), 0);
        EXPECT_TRUE(book.ForcedExit());
        EXPECT_FALSE(book.isVisible());
    }
}

TEST(BookWindow, ClosingTheWindowDuringShowEndsTheRunWithZero)
{
    kvtest::ExpectDialogs dialogs;
    TBookFormEx book;
    book.show();
    StageView view(&book);
    // Closes the window in the middle of showing, before the modal loop starts.
    view.DuringLoad = [&] { book.close(); };
    EXPECT_EQ(view.ShowModal(), 0);
    EXPECT_FALSE(book.isVisible());
    EXPECT_TRUE(book.ForcedExit());
    EXPECT_FALSE(view.Active);
    // After the forced exit the label is back on its stage.
    EXPECT_EQ(view.Label->parentWidget(), &view.Stage);
    StageView next(&book);
    // The book stays in its forced exit: a new view's run answers 0 without loading, so it is
    // never unloaded.
    EXPECT_EQ(next.ShowModal(), 0);
    EXPECT_EQ(next.Unloads, 0);
}

TEST(BookWindow, ClosingTheWindowEndsNestedRunsInnermostFirst)
{
    kvtest::ExpectDialogs dialogs;
    TBookFormEx book;
    book.show();
    StageView outer(&book), inner(&book);
    int innerAnswer = -1, outerAnswer = -1;
    QStringList order;
    inner.OnClose = [&](TFormView *) { order << "inner"; };
    outer.OnClose = [&](TFormView *) { order << "outer"; };
    // The inner run starts from within the outer one's loop, and the close is queued from within
    // the inner one's.
    Later(0, &book, [&] {
        Later(0, &book, [&] { book.close(); });
        innerAnswer = inner.ShowModal();
    });
    outerAnswer = outer.ShowModal();
    EXPECT_EQ(innerAnswer, 0);
    EXPECT_EQ(outerAnswer, 0);
    // The inner view's OnClose ran before the outer one's.
    EXPECT_EQ(order, QStringList({"inner", "outer"}));
    EXPECT_EQ(book.ModalDepth(), 0);
}

TEST(BookWindow, EscapeWithACancellingQueryKeepsTheViewUntilTheQueryAllows)
{
    kvtest::ExpectDialogs dialogs;
    TBookFormEx book;
    book.show();
    StageView view(&book);
    int queries = 0;
    // The first query refuses (1 < 2) and the second allows (2 < 2 is false).
    view.OnCloseQuery = [&](TFormView *, bool &cancel) { cancel = ++queries < 2; };
    Later(0, &book, [&] {
        // Escape's text does not count as typing: Typed stays empty.
        SendKey(book.Book, Qt::Key_Escape, "\x1b");
        Later(0, &book, [&] {
            EXPECT_TRUE(view.Active);
            SendKey(book.Book, Qt::Key_Escape, "\x1b");
        });
    });
    // An allowed Escape ends the run with 2.
    EXPECT_EQ(view.ShowModal(), 2);
    EXPECT_EQ(queries, 2);
    EXPECT_TRUE(view.Typed.isEmpty());
}

TEST(BookWindow, ASecondModalRunOfAViewIsRefused)
{
    TBookFormEx book;
    StageView view(&book);
    int nested = -1;
    Later(0, &book, [&] {
        // A second run of an active view answers 0 at once; SetCloseResult(1) then ends the outer
        // run with 1.
        nested = view.ShowModal();
        view.SetCloseResult(1);
    });
    EXPECT_EQ(view.ShowModal(), 1);
    EXPECT_EQ(nested, 0);
}

TEST(BookWindow, DestroyingAnActiveViewPutsItsControlsBackWithoutABox)
{
    kvtest::ExpectDialogs dialogs;  // fails on any box
    TBookFormEx book;
    QWidget stage;
    auto *label = new QLabel(&stage);
    {
        TCustomBookView view(&book);
        view.Show();
        // The label moves from its stage onto the page, offset by 6 by 6.
        view.MoveControl(label, book.Book, 6, 6);
        ASSERT_EQ(label->parentWidget(), book.Book);
        ASSERT_EQ(TFormView::CurrentView(), &view);
    }
    EXPECT_EQ(label->parentWidget(), &stage);
    // The label goes back to its place on the stage, (0, 0), without the 6 by 6 offset.
    EXPECT_EQ(label->pos(), QPoint(0, 0));
    EXPECT_EQ(TFormView::CurrentView(), nullptr);
}

TEST(BookWindow, AControlWhoseStageIsGoneIsHiddenNotMadeAWindow)
{
    TBookFormEx book;
    TFormView view(&book);
    auto stage = std::make_unique<QWidget>();
    QPointer<QLabel> label = new QLabel(stage.get());
    view.MoveControl(label, book.Book, 0, 0);
    // Destroying the stage leaves the label on the page with no stage to return to.
    stage.reset();
    view.RestoreControls();
    ASSERT_TRUE(label);
    EXPECT_FALSE(label->isWindow() && label->isVisible());
    EXPECT_TRUE(label->isHidden());
    // Running the deferred deletions deletes the hidden label, and the QPointer then reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(label);
}

TEST(BookWindow, CloseClearsTheCurrentViewOnlyWhenItIsThisOne)
{
    TBookFormEx book;
    TCustomBookView a(&book), b(&book);
    a.Show();
    b.Show();
    bool cancel = false;
    // Closing a, which is not the current view, leaves b current.
    a.Close(cancel);
    EXPECT_EQ(TFormView::CurrentView(), &b);
    b.Close(cancel);
    EXPECT_EQ(TFormView::CurrentView(), nullptr);
}

TEST(BookWindow, ShortCutKeys)
{
    struct Case {
        const char *name;
        bool handleSpace, handleEnter, showOK;
        int key;
        const char *text;
        int result;
        const char *clicked;
    };
    // Columns: the view's HandleSpace, HandleEnter and VShowOK, the key and its text, the expected
    // close result and the button the view saw clicked.
    const Case cases[] = {
        {"Space with OK and Next clicks OK", true, true, true, Qt::Key_Space, " ", 1, "OKBtn"},
        {"Space with Next clicks Next", true, true, false, Qt::Key_Space, " ", 1, "NextBtn"},
        {"Space unhandled is typed", false, true, false, Qt::Key_Space, " ", 0, ""},
        {"Enter", false, true, false, Qt::Key_Return, "\r", 1, ""},
        {"keypad Enter", false, true, false, Qt::Key_Enter, "\r", 1, ""},
        {"Enter unhandled is typed", false, false, false, Qt::Key_Return, "\r", 0, ""},
        {"Escape", false, true, false, Qt::Key_Escape, "\x1b", 2, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TBookFormEx book;
        book.show();
        struct ClickView : StageView {
            using StageView::StageView;
            void ButtonClick(QObject *s) override
            {
                Clicked = s->objectName();
                StageView::ButtonClick(s);
            }
            QString Clicked;
        } view(&book);
        view.HandleSpace = c.handleSpace;
        view.HandleEnter = c.handleEnter;
        view.VShowOK = c.showOK;
        view.Show();
        // With OK shown, Next is added as well, so Space has both buttons and OK wins.
        if (c.showOK)
            book.SetButtons(book.Buttons() | bbNext);
        SendKey(book.Book, c.key, QString::fromLatin1(c.text));
        EXPECT_EQ(view.CloseResult(), c.result);
        EXPECT_EQ(view.Clicked, QLatin1String(c.clicked));
        // A handled key ends the view with a result and types nothing; an unhandled one is typed.
        EXPECT_EQ(view.Typed.isEmpty(), c.result != 0);
        bool cancel = false;
        // Closing the view clears the current view, which TFormView keeps beyond this book.
        view.Close(cancel);
    }
}

TEST(BookWindow, KeysReachTheViewOnceAsKeyDownAndCharacters)
{
    TBookFormEx book;
    book.show();
    StageView view(&book);
    view.Show();
    // Delivered to a child of the page: the filter takes it at the first delivery only.
    SendKey(view.Label, Qt::Key_A, "a");
    SendKey(book.Book, Qt::Key_Backspace, "\b");
    // A dead key types nothing and does not appear among the keys down.
    SendKey(book.Book, Qt::Key_Dead_Circumflex, "");
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\u00EA\u00F1"));
    QApplication::sendEvent(book.Book, &commit);
    SendKey(book.Book, Qt::Key_Control, "\x01");  // control characters other than 8, 9, 13 drop
    EXPECT_EQ(view.Typed, QStringLiteral("a\b\u00EA\u00F1"));
    // Key_Control arrives as key down 17 even though its text is dropped.
    EXPECT_EQ(view.KeysDown, QList<int>({'A', 8, 17}));
    // The page accepts input method events, so committed text reaches the view.
    EXPECT_TRUE(book.Book->testAttribute(Qt::WA_InputMethodEnabled));
    bool cancel = false;
    view.Close(cancel);
}

TEST(BookWindow, KeysOfOtherWindowsAreLeftAlone)
{
    TBookFormEx book;
    StageView view(&book);
    view.Show();
    QWidget other;
    // A key sent to an unrelated widget never reaches the view.
    SendKey(&other, Qt::Key_A, "a");
    EXPECT_TRUE(view.Typed.isEmpty());
    bool cancel = false;
    view.Close(cancel);
}

TEST(BookWindow, FrozenPageBetweenViews)
{
    TBookFormEx book;
    book.show();
    // With capturing on, Show takes a picture of the page; after Close that picture stands in for
    // the page until the next view shows.
    book.EnableCapturing = true;
    TCustomBookView first(&book), second(&book);
    first.Show();
    EXPECT_TRUE(book.CaptureTaken);
    bool cancel = false;
    first.Close(cancel);
    EXPECT_TRUE(book.frozenbook->isVisible());
    EXPECT_FALSE(book.Book->isVisible());
    EXPECT_FALSE(book.FrozenImage->pixmap().isNull());
    second.Show();
    EXPECT_TRUE(book.Book->isVisible());
    EXPECT_FALSE(book.frozenbook->isVisible());
    second.Close(cancel);
}

TEST(BookWindow, GeometryTitleAndMenu)
{
    TBookFormEx book;
    book.show();
    book.resize(400, 300);
    // Resizing below the minimum is held at the minimum client size.
    EXPECT_GE(book.width(), TBookFormEx::MinClientWidth);
    EXPECT_GE(book.height(), TBookFormEx::MinClientHeight);
    book.resize(1000, 700);
    // At 1000 by 700 the 790 by 540 page is centred: (1000 − 790) / 2 = 105 on each side and (700
    // − 540) / 2 = 80 above and below.
    EXPECT_EQ(book.Book->geometry(), QRect(105, 80, 790, 540));

    book.SetTitle(QStringLiteral("Short"));
    // A short title is drawn at 20 points; limited to 100 pixels, a long one drops to 14.
    EXPECT_EQ(book.TitlePointSize(), 20);
    EXPECT_TRUE(book.TitleShadingPic->isVisibleTo(&book));
    book.MaxTitleWidth = 100;
    book.SetTitle(QStringLiteral("A title much wider than one hundred pixels"));
    EXPECT_EQ(book.TitlePointSize(), 14);
    // An empty title hides the shading behind it.
    book.SetTitle(QString());
    EXPECT_FALSE(book.TitleShadingPic->isVisibleTo(&book));

    book.AddMenuItem("Lesson", "Lesson 1");
    book.AddMenuItem("Results", "Results");
    // Adding a name that exists replaces its caption, so there are still two items.
    book.AddMenuItem("Lesson", "Lesson 2");
    EXPECT_EQ(book.MenuItemCount(), 2);
    auto *lesson = book.MenuPanel->findChild<QPushButton *>("Lesson");
    auto *results = book.MenuPanel->findChild<QPushButton *>("Results");
    EXPECT_EQ(lesson->text(), "Lesson 2");
    // Items stand 39 + 12 pixels apart.
    EXPECT_EQ(results->y(), lesson->y() + 39 + 12);
    // The active item is disabled and the others stay enabled.
    book.ActiveMenuItem("Results");
    EXPECT_FALSE(results->isEnabled());
    EXPECT_TRUE(lesson->isEnabled());
}

TEST(BookWindow, LogoOpensTheAddressOrReportsTheShellFailure)
{
    // The shell refuses to open, and the message numbered #-8001 is expected for it.
    struct RefusingShell : kvtest::ExpectDialogs {
        bool ShellOpen(const QString &target) override
        {
            kvtest::ExpectDialogs::ShellOpen(target);
            return false;
        }
    } dialogs;
    dialogs.ExpectMessage("#-8001");
    TBookFormEx book;
    book.LogoClick(false);
    book.LogoClick(true);
    // Of the two logo clicks only one reaches the shell.
    EXPECT_EQ(dialogs.CountShown(ScriptedDialogs::Box::Shell), 1);
}

TEST(BookWindow, DarkModeColours)
{
    // Input and output pairs for GetDarkModeColor: the light greys and white here map to the dark
    // face 0x1E1E1E, except 0xF0F0F0, which gives 0x2D2D2D.
    const std::pair<quint32, quint32> cases[] = {
        {0xFFFFFF, 0x1E1E1E}, {0xF0F0F0, 0x2D2D2D}, {0xD0E0F0, 0x1E1E1E},
        {0x00A0FF, 0x00283F}, {0x102030, 0x384858}, {0x30C8F0, 0x0C323C}, {0xE0E0E0, 0x1E1E1E},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(GetDarkModeColor(in), out) << std::hex << in;
}

TEST(BookWindow, BackgroundIsFlushWithThePage)
{
    TBookFormEx book;
    book.show();
    book.resize(1000, 700);
    // The four background pieces frame the page exactly: 105-pixel columns the full height, and
    // 80-pixel strips as wide as the page.
    EXPECT_EQ(book.BackPicLeft->geometry(), QRect(0, 0, 105, 700));
    EXPECT_EQ(book.BackPicRight->geometry(), QRect(895, 0, 105, 700));
    EXPECT_EQ(book.BackPicTop->geometry(), QRect(105, 0, 790, 80));
    EXPECT_EQ(book.BackPicBottom->geometry(), QRect(105, 620, 790, 80));
}

TEST(BookWindow, DarkModeOfTheWindowAndOfViewControls)
{
    TBookFormEx book;
    book.show();
    book.SetDarkMode(true);
    EXPECT_EQ(book.BackColor(), BgrColor(0x1E1E1E));
    EXPECT_FALSE(book.BackPicTop->isVisible());
    // In dark mode the menu logo and the menu panel are not both visible.
    EXPECT_FALSE(book.MenuLogo->isVisibleTo(&book) && book.MenuPanel->isVisible());
    book.SetDarkMode(false);
    EXPECT_EQ(book.BackColor(), QColor(Qt::white));
    EXPECT_TRUE(book.BackPicTop->isVisible());

    TFormView view(&book);
    QWidget panel;
    // The panel, the label and the Exit button each get their own palette, so each can be mapped
    // on its own.
    panel.setPalette(QPalette(BgrColor(0xF0F0F0)));
    auto *exit = new QPushButton(&panel);
    exit->setObjectName("CloseBtn2");
    QPalette exitPalette;
    exitPalette.setColor(QPalette::ButtonText, Qt::black);
    exit->setPalette(exitPalette);
    auto *label = new QLabel(&panel);
    label->setPalette(QPalette(BgrColor(0xFFFFFF)));
    view.ApplyDarkModeToControl(&panel, true);
    EXPECT_EQ(panel.palette().color(QPalette::Window), BgrColor(0x2D2D2D));
    EXPECT_EQ(label->palette().color(QPalette::Window), BgrColor(0x1E1E1E));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), BgrColor(0xDADADA));
    // The button named CloseBtn2 keeps its text colour in dark mode.
    EXPECT_EQ(exit->palette().color(QPalette::ButtonText), QColor(Qt::black));
    // Turning dark mode off gives back the colours the controls had before.
    view.ApplyDarkModeToControl(&panel, false);
    EXPECT_EQ(panel.palette().color(QPalette::Window), BgrColor(0xF0F0F0));
    EXPECT_EQ(label->palette().color(QPalette::Window), BgrColor(0xFFFFFF));
}

TEST(BookWindow, ColourPropertiesOnlyWhereTheyExist)
{
    QGraphicsColorizeEffect effect;
    QLabel label;
    QColor c;
    // Only an existing property of colour type counts: the effect's "color" does, a QLabel has
    // none, and a null object gives false.
    EXPECT_TRUE(TFormView::ApplyColorIfExists(&effect, "color", QColor(Qt::red)));
    EXPECT_TRUE(TFormView::GetColorIfExists(&effect, "color", c));
    EXPECT_EQ(c, QColor(Qt::red));
    EXPECT_FALSE(TFormView::ApplyColorIfExists(&label, "color", QColor(Qt::red)));
    EXPECT_FALSE(TFormView::GetColorIfExists(&effect, "strength", c));  // not a colour
    EXPECT_FALSE(TFormView::ApplyColorIfExists(nullptr, "color", QColor(Qt::red)));
}

TEST(BookWindow, BookPictureFromTheInstallation)
{
    QTemporaryDir dir;
    // An empty folder has no book picture.
    EXPECT_FALSE(TBookFormEx::LoadBookPicture(dir.path()));
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(dir.filePath("bookimg.pic"), "BMP"));
    EXPECT_TRUE(TBookFormEx::LoadBookPicture(dir.path()));
    EXPECT_TRUE(TCustomBookView::BookPictureLoaded);
    // BookPictureLoaded is static, so it is reset for the tests that follow.
    TCustomBookView::BookPictureLoaded = false;
}

TEST(BookWindow, DrawnPageIsNotFlatAndFollowsDarkMode)
{
    TBookFormEx book;
    book.resize(900, 640);
    book.show();
    book.SetTitle(QStringLiteral("Lesson 3: the home row"));
    book.SetButtons(bbNext | bbCancel);
    book.SetCloseEnabled(true);
    book.AddMenuItem("Lessons", "Lessons");
    book.AddMenuItem("Results", "Results");
    book.ActiveMenuItem("Lessons");
    book.SetMenuVisible(true);
    // Grabs the whole window and crops it to the page's rectangle.
    const auto pageOf = [&book] { return book.grab().toImage().copy(book.Book->geometry()); };
    const QImage light = pageOf();
    // When the variable is set, the window is saved there as a picture for a person to look at.
    if (const QString shot = qEnvironmentVariable("KV_BOOK_SCREENSHOT"); !shot.isEmpty())
        book.grab().save(shot);

    QSet<QRgb> colours;
    // Samples every seventh pixel along row 300 of the page; more than five colours means it is
    // not flat.
    for (int x = 0; x < light.width(); x += 7)
        colours.insert(light.pixel(x, 300));
    EXPECT_GT(colours.size(), 5) << "the page is one flat colour";

    const QPoint paper(150, 250);  // on the left page, clear of spine, edges and controls
    EXPECT_EQ(light.pixelColor(paper), QColor(Qt::white));
    book.SetDarkMode(true);
    const QImage dark = pageOf();
    if (const QString shot = qEnvironmentVariable("KV_BOOK_SCREENSHOT_DARK"); !shot.isEmpty())
        book.grab().save(shot);
    // In dark mode the paper is the dark face colour, and it turns white again when dark mode is
    // switched off.
    EXPECT_EQ(dark.pixelColor(paper), BgrColor(0x1E1E1E));
    book.SetDarkMode(false);
    EXPECT_EQ(pageOf().pixelColor(paper), QColor(Qt::white));
}

TEST(BookWindow, PageButtonsClickOnlyWhenSoundsAreOnAndTheFileExists)
{
    QTemporaryDir dir;
    kvtest::ExpectDialogs dialogs;
    TBookFormEx book;
    TCustomBookView view(&book);
    // Sets the static sound switch and folder, creates an empty click.wav or removes it, and
    // returns how many sound boxes one click on Next showed.
    const auto clicks = [&](bool on, bool withFile) {
        BookSounds::On = on;
        BookSounds::Folder = dir.path();
        QFile file(dir.filePath("click.wav"));
        if (withFile)
            file.open(QIODevice::WriteOnly);
        else
            file.remove();
        const int before = dialogs.CountShown(ScriptedDialogs::Box::Sound);
        view.ButtonClick(book.NextBtn);
        return dialogs.CountShown(ScriptedDialogs::Box::Sound) - before;
    };
    EXPECT_EQ(clicks(true, true), 1);
    // The sound shown is the click file in the chosen folder.
    EXPECT_EQ(dialogs.Shown().back().text, dir.filePath("click.wav"));
    EXPECT_EQ(clicks(false, true), 0);
    EXPECT_EQ(clicks(true, false), 0);
    // Clicking Next sets the view's close result to 1.
    EXPECT_EQ(view.CloseResult(), 1);
    // The sound settings are static, so they are reset for the tests that follow.
    BookSounds::On = false;
    BookSounds::Folder.clear();
}
